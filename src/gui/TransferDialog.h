#pragma once

#include <QDialog>
#include <functional>

#include "app/ConfigStore.h"
#include "transfer/FtpTransfer.h"

class QFormLayout;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class TransferRunner;
class UserPrompts;

// What the dialogs that talk to the client's server share: the connection
// fields, the status list, the progress bar of the current file, and the
// runner that does the work off the GUI thread. While work runs every
// button waits and the dialog does not close.
class TransferDialog : public QDialog {
    Q_OBJECT

  public:
    // Where a new status entry goes.
    enum class NewEntries { AtBottom, AtTop };

    // The connection fields start with the given values; what the user
    // types is used for this dialog's transfers only.
    TransferDialog(const ConfigStore& config, UserPrompts& prompts, const ConnectionValues& initial,
                   NewEntries newEntries, QWidget* parent);
    ~TransferDialog() override;

    // Shorter limits for a test's server.
    void setTimeouts(int connectSeconds, int stallSeconds);
    bool isRunning() const;
    // Waits until the running work has ended.
    void waitForTransfer();
    QListWidget* statusList() const { return status_; }

  protected:
    void reject() override;

    // A button that waits while work runs; never the default button.
    QPushButton* addButton(const QString& caption, const QString& tip = QString());
    // Runs the work off the GUI thread unless other work runs.
    void start(std::function<void(TransferReport&)> work);
    // One transfer with the typed connection values and a copy of the
    // settings (they may change while it runs).
    void startTransfer(std::function<void(FtpTransfer&, const ConfigStore&)> operation,
                       bool errorInStatus = false);
    // After the work: the buttons are free again.
    virtual void transferEnded();

    QFormLayout* connectionFields() const { return fields_; }
    QProgressBar* progressBar() const { return progress_; }

    const ConfigStore& config_;
    UserPrompts& prompts_;

  private:
    TransferRunner* runner_;
    int connectTimeout_ = 15;
    int stallTimeout_ = 20;
    QLineEdit* server_;
    QLineEdit* user_;
    QLineEdit* password_;
    QFormLayout* fields_;
    QListWidget* status_;
    QProgressBar* progress_;
    QList<QPushButton*> buttons_;
};
