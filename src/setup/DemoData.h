#pragma once

#include <QByteArray>
#include <QString>

class ConfigStore;
class DbConnection;

// The demo firm of a new workspace, read from the files of share/demo: its
// settings, its customers and sites, the client's catalogs and two example
// documents. Dates in the files are written relative to the current year:
// "{JAHR}" stands for this year, "{VORJAHR}" for the last.
namespace DemoData {

// The text of a demo file with the year placeholders filled in. Throws
// DemoError when the file cannot be read.
QByteArray file(const QString& name);

// The firm's settings (einstellungen.json) set on the store.
void applySettings(ConfigStore& store);

// Customers with their sites and the client's catalogs (stammdaten.json),
// written into a new database in one transaction.
void fillCatalogs(DbConnection& connection);

// The example documents (rechnung.json, kostenvoranschlag.json), stored as
// "Speichern" stores them: calculated, numbered, the site of the customer kept.
void storeDocuments(const ConfigStore& config);

// A demo file that is missing or not what it should be.
class DemoError {
  public:
    explicit DemoError(QString text) : text_(std::move(text)) {}
    const QString& text() const { return text_; }

  private:
    QString text_;
};

}  // namespace DemoData
