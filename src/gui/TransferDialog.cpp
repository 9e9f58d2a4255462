/*
 * Base for dialogs that run a transfer in the background. Subclasses add buttons through addButton
 * and start work with start or startTransfer. The runner's status, progress and finished signals
 * feed the status list, the progress bar and transferEnded. Buttons stay disabled from a
 * successful start until transferEnded, and reject is ignored meanwhile.
 */
#include "gui/TransferDialog.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "gui/DialogButtons.h"
#include "gui/ToolTips.h"
#include "gui/TransferRunner.h"

TransferDialog::TransferDialog(const ConfigStore& config, UserPrompts& prompts,
                               const ConnectionValues& initial, NewEntries newEntries,
                               QWidget* parent)
    : QDialog(parent),
      config_(config),
      prompts_(prompts),
      runner_(new TransferRunner(prompts, this)) {
    server_ = new QLineEdit(initial.server, this);
    server_->setObjectName(QStringLiteral("Server"));
    user_ = new QLineEdit(initial.user, this);
    user_->setObjectName(QStringLiteral("Benutzername"));
    password_ = new QLineEdit(initial.password, this);
    password_->setObjectName(QStringLiteral("Passwort"));
    password_->setEchoMode(QLineEdit::Password);
    fields_ = new QFormLayout;
    fields_->addRow(QStringLiteral("Server"), server_);
    fields_->addRow(QStringLiteral("Benutzername"), user_);
    fields_->addRow(QStringLiteral("Passwort"), password_);

    status_ = new QListWidget(this);
    // Long entries (paths, reasons) wrap instead of hiding behind a scroll bar.
    status_->setWordWrap(true);
    status_->setResizeMode(QListView::Adjust);
    status_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("Fortschritt"));
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setTextVisible(false);

    connect(runner_, &TransferRunner::status, this, [this, newEntries](const QString& text) {
        if (newEntries == NewEntries::AtTop) {
            status_->insertItem(0, text);
            status_->scrollToTop();
        } else {
            status_->addItem(text);
            status_->scrollToBottom();
        }
    });
    connect(runner_, &TransferRunner::progress, this, [this](qint64 done, qint64 total) {
        // Scaled to what the bar holds; an unknown total keeps it moving.
        const qint64 scale = total > 0 ? std::max<qint64>(1, total / 1000000 + 1) : 1;
        progress_->setRange(0, total > 0 ? static_cast<int>(total / scale) : 0);
        progress_->setValue(static_cast<int>(done / scale));
    });
    connect(runner_, &TransferRunner::finished, this, &TransferDialog::transferEnded);
}

TransferDialog::~TransferDialog() {
    // TransferRunner::wait keeps processing events while it waits, so the dialog is not destroyed
    // under running work, and a message the work waits for can still be confirmed.
    runner_->wait();
}

void TransferDialog::setTimeouts(int connectSeconds, int stallSeconds) {
    connectTimeout_ = connectSeconds;
    stallTimeout_ = stallSeconds;
}

bool TransferDialog::isRunning() const {
    return runner_->isRunning();
}

void TransferDialog::waitForTransfer() {
    runner_->wait();
}

void TransferDialog::reject() {
    // Running work ends before the dialog closes.
    if (runner_->isRunning()) {
        return;
    }
    QDialog::reject();
}

QPushButton* TransferDialog::addButton(const QString& caption, const QString& tip) {
    QPushButton* button = plainButton(caption, this);
    if (!tip.isEmpty()) {
        giveToolTip(button, tip);
    }
    buttons_.append(button);
    return button;
}

void TransferDialog::start(std::function<void(TransferReport&)> work) {
    // If other work is running, the runner refuses and the buttons and bar stay as they are.
    if (!runner_->start(std::move(work))) {
        return;
    }
    for (QPushButton* button : buttons_) {
        button->setEnabled(false);
    }
    // A 0-to-0 range shows a busy bar until the first progress signal sets real bounds.
    progress_->setRange(0, 0);
}

void TransferDialog::startTransfer(std::function<void(FtpTransfer&, const ConfigStore&)> operation,
                                   bool errorInStatus) {
    const ConnectionValues connection{server_->text(), user_->text(), password_->text()};
    // Everything the work needs is captured by value at start: the typed connection, a copy of the
    // settings and the current timeouts. Later edits or setTimeouts calls therefore do not reach a
    // running transfer, and the FtpTransfer itself is built in the worker thread.
    start([connection, operation = std::move(operation), config = config_, errorInStatus,
           connectTimeout = connectTimeout_, stallTimeout = stallTimeout_](TransferReport& report) {
        FtpTransfer transfer(config, connection, report);
        transfer.setErrorInStatus(errorInStatus);
        transfer.setTimeouts(connectTimeout, stallTimeout);
        operation(transfer, config);
    });
}

void TransferDialog::transferEnded() {
    for (QPushButton* button : buttons_) {
        button->setEnabled(true);
    }
    // A 0-to-1 range at value 0 shows an empty bar again.
    progress_->setRange(0, 1);
    progress_->setValue(0);
}
