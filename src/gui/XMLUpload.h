#pragma once

#include <QDialog>
#include <functional>

#include "transfer/CatalogImport.h"
#include "transfer/FtpTransfer.h"

class ConfigStore;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class TransferRunner;
class UserPrompts;

// "Datenübertragung": the link to the client's server. Sends the waiting XML
// invoices, fetches and reads in the catalogs, fetches a new program version
// and reads in catalog files by hand. Each runs off the GUI thread; the
// status list grows while it runs, the bar shows the current file, and the
// buttons wait until it has ended.
class XMLUpload : public QDialog {
    Q_OBJECT

  public:
    // The connection fields start with the configured values; what the user
    // types is used for this dialog's transfers only.
    XMLUpload(const ConfigStore& config, UserPrompts& prompts, QWidget* parent = nullptr);
    ~XMLUpload() override;

    // The list of files to send, to confirm; the list dialog unless a test
    // answers.
    void setConfirmFiles(std::function<bool(const QStringList&)> confirm) {
        confirmFiles_ = std::move(confirm);
    }
    // The running AppImage (tests give one) and shorter limits for a test's
    // server.
    void setAppImage(const QString& path) { appImage_ = path; }
    void setTimeouts(int connectSeconds, int stallSeconds);

    bool isRunning() const;
    // Waits until the running transfer has ended.
    void waitForTransfer();

  protected:
    void reject() override;

  private:
    QPushButton* addButton(const QString& caption, const QString& tip);
    ConnectionValues values() const;
    void start(std::function<void(TransferReport&)> work);
    // One transfer with the typed connection values.
    void startTransfer(std::function<void(FtpTransfer&, const ConfigStore&)> operation);
    void transferEnded();
    void sendInvoices();
    void updateCatalogs();
    void updateProgram();
    void importLocal(CatalogImport::Catalog catalog);

    const ConfigStore& config_;
    UserPrompts& prompts_;
    TransferRunner* runner_;
    std::function<bool(const QStringList&)> confirmFiles_;
    QString appImage_;
    int connectTimeout_ = 15;
    int stallTimeout_ = 20;
    QLineEdit* server_;
    QLineEdit* user_;
    QLineEdit* password_;
    QListWidget* status_;
    QProgressBar* progress_;
    QList<QPushButton*> buttons_;
};
