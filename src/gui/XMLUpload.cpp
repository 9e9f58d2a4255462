/*
 * Builds the data transfer dialog on top of TransferDialog: connection fields, the status list,
 * the progress bar, eight action buttons in a grid and a close button. Server actions hand
 * startTransfer a lambda that receives an FtpTransfer and a ConfigStore. The five local catalog
 * imports hand start a lambda that fills a TransferReport instead. Sending invoices first passes
 * the waiting file names to confirmFiles_ and stops on false. The constructor ends by running a
 * Short migration on the configured database, and a failure there is only reported.
 */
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
    : TransferDialog(config, prompts,
                     ConnectionValues{config.value(ConfigKey::FTPServer),
                                      config.value(ConfigKey::Benutzername),
                                      config.value(ConfigKey::Passwort)},
                     NewEntries::AtBottom, parent),
      appImage_(ProgramUpdate::runningAppImage()) {
    setWindowTitle(QStringLiteral("Datenübertragung"));
    confirmFiles_ = [this](const QStringList& names) { return XMLListe::confirm(names, this); };
    statusList()->setObjectName(QStringLiteral("Status"));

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
    QPushButton* close = addButton(QStringLiteral("Schließen"));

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
    auto* actions = new QGridLayout;
    // The grid fills row by row, four to a row: index 5, the Abschlag button, lands at row 5 / 4 =
    // 1, column 5 % 4 = 1, so the eight buttons make two rows of four.
    const QList<QPushButton*> order = {send, update, program, lv, index, abschlag, nkv, objekte};
    for (int i = 0; i < order.size(); ++i) {
        actions->addWidget(order.at(i), i / 4, i % 4);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(connectionFields());
    layout->addWidget(statusList(), 1);
    layout->addWidget(progressBar());
    layout->addLayout(actions);
    layout->addLayout(bottom);
    resize(720, 520);

    // The catalog tables must be there before anything is read into them.
    try {
        Migration::run(config.databasePath(), {Migration::Kind::Short, QString()});
    } catch (const DbError& error) {
        // Only a DbError is caught; its text is shown and the constructor finishes, so the dialog
        // still opens.
        prompts_.message(error.text());
    }
}

void XMLUpload::sendInvoices() {
    // The confirmation is asked even when no files are waiting; false returns before startTransfer
    // is called.
    if (!confirmFiles_(InvoiceUpload::waitingFiles(config_))) {
        return;
    }
    // The lambda captures nothing: startTransfer supplies the transfer and the configuration when
    // the job runs.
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
    // appImage_ comes from ProgramUpdate::runningAppImage() at construction unless setAppImage
    // replaced it. The lambda copies the value at the click, and the configuration argument goes
    // unused.
    startTransfer([appImage = appImage_](FtpTransfer& transfer, const ConfigStore&) {
        ProgramUpdate::run(transfer, appImage);
    });
}

void XMLUpload::importLocal(CatalogImport::Catalog catalog) {
    // The init-capture holds its own copy of config_ rather than a reference, and catalog is held
    // by value. This job gets a TransferReport, not an FtpTransfer.
    start([catalog, config = config_](TransferReport& report) {
        CatalogUpdate::importLocal(config, catalog, report);
    });
}
