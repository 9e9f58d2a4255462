#pragma once

#include <functional>

#include "gui/TransferDialog.h"
#include "transfer/CatalogImport.h"

// "Datenübertragung": the link to the client's server. Sends the waiting XML
// invoices, fetches and reads in the catalogs, fetches a new program version
// and reads in catalog files by hand. Each runs off the GUI thread; the
// status list grows while it runs, the bar shows the current file, and the
// buttons wait until it has ended.
class XMLUpload : public TransferDialog {
    Q_OBJECT

  public:
    // The connection fields start with the configured values; what the user
    // types is used for this dialog's transfers only.
    XMLUpload(const ConfigStore& config, UserPrompts& prompts, QWidget* parent = nullptr);

    // The list of files to send, to confirm; the list dialog unless a test
    // answers.
    void setConfirmFiles(std::function<bool(const QStringList&)> confirm) {
        confirmFiles_ = std::move(confirm);
    }
    // The running AppImage (tests give one).
    void setAppImage(const QString& path) { appImage_ = path; }

  private:
    void sendInvoices();
    void updateCatalogs();
    void updateProgram();
    void importLocal(CatalogImport::Catalog catalog);

    std::function<bool(const QStringList&)> confirmFiles_;
    QString appImage_;
};
