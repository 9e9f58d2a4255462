/*
 * Sets up a workspace step by step: folders, Konfig.txt, Kombinationen.txt, the sample forms with
 * Formulare.txt, then the database. A step whose file already exists is skipped, so running setup
 * again keeps the firm's own files. Each step appends a German line to the report. The first
 * failure sets report.error and returns at once, keeping the lines of the steps already done. The
 * database path is read back from Konfig.txt, so an existing configuration decides which database
 * is opened, and demo data goes only into a database this call has just created.
 */
#include "setup/WorkspaceSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/ConfigFiles.h"
#include "app/ConfigStore.h"
#include "common/TextFile.h"
#include "db/DbConnection.h"
#include "db/Migration.h"
#include "setup/DemoData.h"

namespace WorkspaceSetup {

namespace {

// The sample form files for plain A4 paper go into the workspace, where the
// firm can adapt them, and Formulare.txt names them.
QString copySampleForms(const Workspace& workspace, ConfigStore& store, Report& report) {
    const struct {
        FormKey key;
        const char* file;
    } forms[] = {{FormKey::RechnungNormal, "Rechnung.txt"},
                 {FormKey::RechnungAlternativ, "Rechnung_WW.txt"},
                 {FormKey::AnbotNormal, "Anbot.txt"},
                 {FormKey::AnbotAlternativ, "Anbot_WW.txt"}};
    const QDir source(QDir(Workspace::shareFolder()).filePath(QStringLiteral("forms")));
    const QDir target(workspace.resolve(QStringLiteral("Formulare")));
    // Only a failure to create the folder stops setup; a missing single form does not.
    if (!QDir().mkpath(target.path())) {
        return QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(target.path());
    }
    for (const auto& form : forms) {
        const QString name = QString::fromLatin1(form.file);
        const QString from = source.filePath(name);
        const QString to = target.filePath(name);
        // An existing target file is kept unchanged and still registered. A missing one is copied,
        // and one that cannot be copied is reported and left out of Formulare.txt.
        if (!QFileInfo::exists(to) && !QFile::copy(from, to)) {
            report.lines.append(
                QStringLiteral(
                    "Musterformular %1 nicht gefunden; bitte in Formulare.txt eintragen.")
                    .arg(from));
            continue;
        }
        // Gives the owner write access to the copy and everyone else read access, so the firm can
        // edit the form.
        QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // Registered relative to the workspace, so FormKey::AnbotNormal becomes
        // "Formulare/Anbot.txt".
        store.setFormular(form.key, QStringLiteral("Formulare/") + name);
    }
    // Appended even when some forms were missing, since only the folder decides success here.
    report.lines.append(QStringLiteral("Musterformulare abgelegt: %1").arg(target.path()));
    return QString();
}

// Demo settings are applied to the store before it is written. A bad demo file returns its text as
// the error, and no Konfig.txt is written.
QString writeDemoSettings(ConfigStore& store) {
    try {
        DemoData::applySettings(store);
    } catch (const DemoData::DemoError& error) {
        return error.text();
    }
    // As elsewhere in this file, an empty string means success.
    return ConfigFiles::writeKonfig(store);
}

}  // namespace

Report init(const Workspace& workspace, bool demo) {
    Report report;
    const QStringList folders = {workspace.folder(), workspace.configFolder(),
                                 workspace.ordersFolder(), workspace.updatesFolder()};
    for (const QString& folder : folders) {
        // mkpath also succeeds for a folder that already exists, so only a folder that cannot be
        // made fails.
        if (!QDir().mkpath(folder)) {
            report.error =
                QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(folder);
            return report;
        }
    }
    report.lines.append(QStringLiteral("Arbeitsordner: %1").arg(workspace.folder()));

    // This store is never loaded from an existing Konfig.txt; below, it also collects the form
    // entries that Formulare.txt is written from.
    ConfigStore store(workspace);
    if (QFileInfo::exists(workspace.konfigFile())) {
        report.lines.append(QStringLiteral("Konfig.txt vorhanden, nicht verändert: %1")
                                .arg(workspace.konfigFile()));
    } else {
        const QString error = demo ? writeDemoSettings(store) : ConfigFiles::writeKonfig(store);
        if (!error.isEmpty()) {
            report.error =
                QStringLiteral("Konfig.txt konnte nicht geschrieben werden: %1").arg(error);
            return report;
        }
        report.lines.append(QStringLiteral("Konfig.txt angelegt: %1").arg(workspace.konfigFile()));
    }
    // The combinations are kept in a file of their own, empty at first (the
    // demo firm has two).
    if (!QFileInfo::exists(workspace.kombinationenFile())) {
        QByteArray initial;
        try {
            initial = demo ? DemoData::file(QStringLiteral("kombinationen.txt")) : QByteArray();
        } catch (const DemoData::DemoError& error) {
            report.error = error.text();
            return report;
        }
        QFile combinations(workspace.kombinationenFile());
        // Opening for writing creates the file. Writing the empty array of the non-demo case
        // returns 0, which counts as success.
        if (!combinations.open(QIODevice::WriteOnly) || combinations.write(initial) < 0) {
            report.error = QStringLiteral("Kombinationen.txt konnte nicht angelegt werden: %1")
                               .arg(combinations.errorString());
            return report;
        }
        report.lines.append(
            QStringLiteral("Kombinationen.txt angelegt: %1").arg(workspace.kombinationenFile()));
    }
    if (demo) {
        for (const char* folder : {"XML", "Protokolle"}) {
            // The result of mkpath is ignored here, so these folders never stop the setup.
            QDir().mkpath(workspace.resolve(QString::fromLatin1(folder)));
        }
    }

    // Checked independently of Konfig.txt, so a workspace that has Konfig.txt but no Formulare.txt
    // still gets the sample forms.
    if (QFileInfo::exists(workspace.formulareFile())) {
        report.lines.append(QStringLiteral("Formulare.txt vorhanden, nicht verändert: %1")
                                .arg(workspace.formulareFile()));
    } else {
        const QString formsError = copySampleForms(workspace, store, report);
        if (!formsError.isEmpty()) {
            report.error = formsError;
            return report;
        }
        // Written only after copySampleForms has put the form entries into the store.
        const QString error = ConfigFiles::writeFormulare(store);
        if (!error.isEmpty()) {
            report.error =
                QStringLiteral("Formulare.txt konnte nicht geschrieben werden: %1").arg(error);
            return report;
        }
        report.lines.append(
            QStringLiteral("Formulare.txt angelegt: %1").arg(workspace.formulareFile()));
    }

    // The database named by an existing Konfig.txt, else the default file.
    ConfigStore current(workspace);
    // If Konfig.txt cannot be read, the store's default database path is used.
    if (const auto lines = TextFile::readLines(workspace.konfigFile())) {
        ConfigFiles::applyKonfigLines(current, *lines);
    }
    const QString databasePath = current.databasePath();
    try {
        DbConnection connection(databasePath);
        // Demo catalogs go only into a database this connection has just created, never into one
        // that already held data.
        if (connection.created()) {
            report.lines.append(QStringLiteral("Datenbank angelegt: %1").arg(databasePath));
            if (demo) {
                DemoData::fillCatalogs(connection);
                report.lines.append(
                    QStringLiteral("Demodaten eingetragen: Kunden, Baustellen, Preisliste, "
                                   "Abschlaggruppen, Baukostenindex, Objektliste, Aufträge"));
            }
        }
        // A new demo database also gets the two example documents, read with the settings from
        // Konfig.txt. A bad demo file throws DemoError, which is caught below.
        if (demo && connection.created()) {
            ConfigStore demoConfig(workspace);
            if (const auto lines = TextFile::readLines(workspace.konfigFile())) {
                ConfigFiles::applyKonfigLines(demoConfig, *lines);
            }
            DemoData::storeDocuments(demoConfig);
            report.lines.append(
                QStringLiteral("Beispieldokumente gespeichert: eine Rechnung an Dudivo Zadira "
                               "und ein Kostenvoranschlag"));
        } else {
            // Every other case runs the full migration with the orders folder, including a
            // database just created without demo data.
            Migration::run(connection, {Migration::Kind::Full, workspace.ordersFolder()});
            report.lines.append(
                QStringLiteral("Datenbank vorhanden, auf aktuellem Stand: %1").arg(databasePath));
        }
    } catch (const DbError& error) {
        // Database and demo failures both end up in report.error. The lines added before the
        // failure remain, so the report shows how far setup got.
        report.error = error.text();
    } catch (const DemoData::DemoError& error) {
        report.error = error.text();
    }
    return report;
}

}  // namespace WorkspaceSetup
