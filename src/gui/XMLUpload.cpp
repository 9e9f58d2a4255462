#include "gui/XMLUpload.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ConfigStore.h"
#include "common/UserPrompts.h"
#include "db/DbConnection.h"
#include "db/Migration.h"
#include "gui/DialogButtons.h"
#include "gui/ToolTips.h"
#include "gui/TransferRunner.h"
#include "gui/XMLListe.h"
#include "transfer/CatalogUpdate.h"
#include "transfer/InvoiceUpload.h"
#include "transfer/ProgramUpdate.h"

XMLUpload::XMLUpload(const ConfigStore& config, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent),
      config_(config),
      prompts_(prompts),
      runner_(new TransferRunner(prompts, this)),
      appImage_(ProgramUpdate::runningAppImage()) {
    setWindowTitle(QStringLiteral("Datenübertragung"));
    confirmFiles_ = [this](const QStringList& names) { return XMLListe::confirm(names, this); };

    server_ = new QLineEdit(config.value(ConfigKey::FTPServer), this);
    server_->setObjectName(QStringLiteral("Server"));
    user_ = new QLineEdit(config.value(ConfigKey::Benutzername), this);
    user_->setObjectName(QStringLiteral("Benutzername"));
    password_ = new QLineEdit(config.value(ConfigKey::Passwort), this);
    password_->setObjectName(QStringLiteral("Passwort"));
    password_->setEchoMode(QLineEdit::Password);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Server"), server_);
    fields->addRow(QStringLiteral("Benutzername"), user_);
    fields->addRow(QStringLiteral("Passwort"), password_);

    status_ = new QListWidget(this);
    status_->setObjectName(QStringLiteral("Status"));
    // Long entries (paths, reasons) wrap instead of hiding behind a scroll bar.
    status_->setWordWrap(true);
    status_->setResizeMode(QListView::Adjust);
    status_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("Fortschritt"));
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setTextVisible(false);

    QPushButton* send = addButton(
        QStringLiteral("XML Schicken"),
        QStringLiteral("Sendet alle gespeicherten und noch nicht versendeten XML-Dateien an den "
                       "Server"));
    QPushButton* update =
        addButton(QStringLiteral("Update"),
                  QStringLiteral("Prüft ob neue Daten auf dem Server verfügbar sind, lädt diese "
                                 "gegebenenfalls herunter und liest sie in die Datenbank ein"));
    QPushButton* program = addButton(
        QStringLiteral("Softwareupdate"),
        QStringLiteral("Prüft ob eine neue Softwareversion auf dem Server liegt und lädt diese "
                       "gegebenfalls herunter."));
    QPushButton* lv = addButton(
        QStringLiteral("LV Einlesen"),
        QStringLiteral("Liest die lokal abgelegte Datei mit dem gesamten Leistungsverzeichnis in "
                       "die Datenbank ein."));
    QPushButton* index = addButton(
        QStringLiteral("Index Einlesen"),
        QStringLiteral("Liest die lokal abgelegte Datei mit den jährlichen Indexerhöhungen in "
                       "die Datenbank ein."));
    QPushButton* abschlag = addButton(
        QStringLiteral("Abschlaggr. Einlesen"),
        QStringLiteral("Liest die lokal abgelegte Datei mit KDs, GTs und Abschlaggruppen in die "
                       "Datenbank ein."));
    QPushButton* nkv = addButton(QStringLiteral("NKV Einlesen"), QString());
    QPushButton* objekte = addButton(QStringLiteral("Objektliste Einlesen"), QString());
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setObjectName(QStringLiteral("Schließen"));
    close->setAutoDefault(false);
    buttons_.append(close);

    connect(send, &QPushButton::clicked, this, &XMLUpload::sendInvoices);
    connect(update, &QPushButton::clicked, this, &XMLUpload::updateCatalogs);
    connect(program, &QPushButton::clicked, this, &XMLUpload::updateProgram);
    connect(lv, &QPushButton::clicked, this,
            [this] { importLocal(CatalogImport::Catalog::Preise); });
    connect(index, &QPushButton::clicked, this,
            [this] { importLocal(CatalogImport::Catalog::Index); });
    connect(abschlag, &QPushButton::clicked, this,
            [this] { importLocal(CatalogImport::Catalog::Abschlag); });
    connect(nkv, &QPushButton::clicked, this, [this] { importLocal(CatalogImport::Catalog::NKV); });
    connect(objekte, &QPushButton::clicked, this,
            [this] { importLocal(CatalogImport::Catalog::Objekte); });
    connect(close, &QPushButton::clicked, this, &XMLUpload::reject);
    connect(runner_, &TransferRunner::status, this, [this](const QString& text) {
        status_->addItem(text);
        status_->scrollToBottom();
    });
    connect(runner_, &TransferRunner::progress, this, [this](qint64 done, qint64 total) {
        // Scaled to what the bar holds; an unknown total keeps it moving.
        const qint64 scale = total > 0 ? std::max<qint64>(1, total / 1000000 + 1) : 1;
        progress_->setRange(0, total > 0 ? static_cast<int>(total / scale) : 0);
        progress_->setValue(static_cast<int>(done / scale));
    });
    connect(runner_, &TransferRunner::finished, this, &XMLUpload::transferEnded);

    auto* actions = new QGridLayout;
    const QList<QPushButton*> order = {send, update, program, lv, index, abschlag, nkv, objekte};
    for (int i = 0; i < order.size(); ++i) {
        actions->addWidget(order.at(i), i / 4, i % 4);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(status_, 1);
    layout->addWidget(progress_);
    layout->addLayout(actions);
    layout->addLayout(bottom);
    resize(720, 520);

    // The catalog tables must be there before anything is read into them.
    try {
        Migration::run(config.databasePath(), {Migration::Kind::Short, QString()});
    } catch (const DbError& error) {
        prompts_.message(error.text());
    }
}

XMLUpload::~XMLUpload() {
    runner_->wait();
}

QPushButton* XMLUpload::addButton(const QString& caption, const QString& tip) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(caption);
    button->setAutoDefault(false);
    if (!tip.isEmpty()) {
        giveToolTip(button, tip);
    }
    buttons_.append(button);
    return button;
}

void XMLUpload::setTimeouts(int connectSeconds, int stallSeconds) {
    connectTimeout_ = connectSeconds;
    stallTimeout_ = stallSeconds;
}

bool XMLUpload::isRunning() const {
    return runner_->isRunning();
}

void XMLUpload::waitForTransfer() {
    runner_->wait();
}

void XMLUpload::reject() {
    // A running transfer ends before the dialog closes.
    if (runner_->isRunning()) {
        return;
    }
    QDialog::reject();
}

ConnectionValues XMLUpload::values() const {
    return ConnectionValues{server_->text(), user_->text(), password_->text()};
}

void XMLUpload::start(std::function<void(TransferReport&)> work) {
    if (!runner_->start(std::move(work))) {
        return;
    }
    for (QPushButton* button : buttons_) {
        button->setEnabled(false);
    }
    progress_->setRange(0, 0);
}

void XMLUpload::startTransfer(std::function<void(FtpTransfer&, const ConfigStore&)> operation) {
    const ConnectionValues connection = values();
    // The transfer works on a copy: the settings may change while it runs.
    start([this, connection, operation = std::move(operation),
           config = config_](TransferReport& report) {
        FtpTransfer transfer(config, connection, report);
        transfer.setTimeouts(connectTimeout_, stallTimeout_);
        operation(transfer, config);
    });
}

void XMLUpload::transferEnded() {
    for (QPushButton* button : buttons_) {
        button->setEnabled(true);
    }
    progress_->setRange(0, 1);
    progress_->setValue(0);
}

void XMLUpload::sendInvoices() {
    if (!confirmFiles_(InvoiceUpload::waitingFiles(config_))) {
        return;
    }
    startTransfer([](FtpTransfer& transfer, const ConfigStore& config) {
        InvoiceUpload::run(transfer, config);
    });
}

void XMLUpload::updateCatalogs() {
    startTransfer([](FtpTransfer& transfer, const ConfigStore& config) {
        CatalogUpdate::run(transfer, config);
    });
}

void XMLUpload::updateProgram() {
    startTransfer([appImage = appImage_](FtpTransfer& transfer, const ConfigStore&) {
        ProgramUpdate::run(transfer, appImage);
    });
}

void XMLUpload::importLocal(CatalogImport::Catalog catalog) {
    start([catalog, config = config_](TransferReport& report) {
        CatalogUpdate::importLocal(config, catalog, report);
    });
}
