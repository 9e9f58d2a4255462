// The commands of the batch front end that look after the workspace:
// config, db migrate, check and init.
#include <QDir>
#include <QFileInfo>

#include "app/ConfigFiles.h"
#include "common/NumberText.h"
#include "db/DbConnection.h"
#include "db/Migration.h"
#include "db/Schema.h"
#include "main/cli_commands.h"
#include "setup/WorkspaceSetup.h"

// Returns true when the workspace folder is a directory; otherwise it prints the error with the
// matching init command to stderr and returns false.
bool CliContext::workspaceExists() const {
    if (QFileInfo(workspace.folder()).isDir()) {
        return true;
    }
    printError(QStringLiteral("Der Arbeitsordner %1 existiert nicht (anlegen mit: kestrovan-cli "
                              "init %1).")
                   .arg(workspace.folder()));
    return false;
}

void CliContext::loadConfiguration() {
    loadConfiguration(prompts);
}

// Rebuilds the settings from the workspace on every call, so values read earlier are dropped. A
// missing Konfig is created only when mayCreate is set. The read result and whether Formulare was
// found stay in konfig and formulareRead, which runCheck reads afterwards.
void CliContext::loadConfiguration(UserPrompts& messages) {
    config = ConfigStore(workspace);
    konfig = ConfigFiles::readKonfig(
        config, messages,
        mayCreate ? ConfigFiles::WhenMissing::Create : ConfigFiles::WhenMissing::Leave);
    formulareRead = ConfigFiles::readFormulare(config, messages);
}

namespace {

// A setting as the program uses it: switches as 0 or 1, rates with a point.
QString shownValue(const ConfigStore& config, ConfigKey key) {
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // Keys not named here are shown as stored. For example, a discount of 5 prints as 5.00 because
    // QString::number always writes a point.
    switch (key) {
        case ConfigKey::MWST:
            return config.mwst();
        case ConfigKey::MWSTAlternativ:
            return config.mwstAlternativ();
        case ConfigKey::Ausfuellpruefung:
            return flag(config.ausfuellpruefung());
        case ConfigKey::FortlaufendeNummerVorschlagen:
            return flag(config.fortlaufendeNummerVorschlagen());
        case ConfigKey::AutomatischeUpdates:
            return flag(config.automatischeUpdates());
        case ConfigKey::DTPickerAktivieren:
            return flag(config.dtPickerAktivieren());
        case ConfigKey::AutomatischerRabatt:
            return QString::number(config.automatischerRabatt(), 'f', 2);
        default:
            return config.value(key);
    }
}

}  // namespace

// Writes one NAME=value line per Konfig key in ConfigStore's order, then one per form key, and
// always ends with 0.
int runConfig(CliContext& context) {
    context.loadConfiguration();
    const ConfigStore& config = context.config;
    for (const ConfigStore::KeyDefault& key : ConfigStore::konfigKeys()) {
        printLine(QString::fromLatin1(key.name) + QLatin1Char('=') + shownValue(config, key.key));
    }
    for (FormKey key : ConfigStore::formKeys()) {
        printLine(ConfigStore::formKeyName(key) + QLatin1Char('=') + config.formular(key));
    }
    return 0;
}

// The schema statements are printed only when opening the connection created the file. The
// migration's executed statements follow. Any DbError is printed to stderr and gives exit code 1.
int runDbMigrate(CliContext& context) {
    context.loadConfiguration();
    const QString path = context.config.databasePath();
    try {
        DbConnection connection(path);
        if (connection.created()) {
            for (const QString& statement : Schema::statements(connection.dialect())) {
                printLine(statement);
            }
        }
        const QStringList executed =
            Migration::run(connection, {Migration::Kind::Full, context.workspace.ordersFolder()});
        for (const QString& statement : executed) {
            printLine(statement);
        }
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    return 0;
}

namespace {

QString formLabel(FormKey key) {
    // Only the four form kinds have labels; any other value gives an empty string.
    switch (key) {
        case FormKey::RechnungNormal:
            return QStringLiteral("Formular Rechnung");
        case FormKey::RechnungAlternativ:
            return QStringLiteral("Formular Rechnung Dudivo Zadira");
        case FormKey::AnbotNormal:
            return QStringLiteral("Formular Anbot");
        case FormKey::AnbotAlternativ:
            return QStringLiteral("Formular Anbot Dudivo Zadira");
    }
    return QString();
}

// The database's findings: empty when it opens, reads and is whole.
QString databaseProblem(const QString& path, QStringList& pending) {
    try {
        DbConnection connection(path);
        // At most the first five integrity findings are joined into the message. Pending steps are
        // looked up only for a file that passed the check.
        const QStringList damage = connection.integrityProblems();
        if (!damage.isEmpty()) {
            return QStringLiteral("die Datei ist beschädigt: %1")
                .arg(damage.mid(0, 5).join(QStringLiteral("; ")));
        }
        pending = Migration::pendingSteps(connection, Migration::Kind::Full);
    } catch (const DbError& error) {
        return error.text();
    }
    return QString();
}

}  // namespace

// The checks run in order: folder, configuration, database, then each form file. Every problem
// goes to stderr and is counted, and any count above zero gives exit code 1. A missing folder
// stops at once, because nothing after it can be read.
int runCheck(CliContext& context) {
    int problems = 0;
    // Findings go to stdout, problems to stderr.
    const auto problem = [&problems](const QString& line) {
        printError(line);
        ++problems;
    };
    const Workspace& ws = context.workspace;
    printLine(QStringLiteral("Arbeitsordner: %1").arg(ws.folder()));
    if (!QFileInfo(ws.folder()).isDir()) {
        problem(QStringLiteral(
                    "  FEHLER: der Ordner existiert nicht (anlegen mit: kestrovan-cli init %1)")
                    .arg(ws.folder()));
        return 1;
    }

    // check reports every finding itself.
    FixedPrompts silent;
    // Loading with fixed prompts keeps the configuration readers from asking or telling anything
    // themselves.
    context.loadConfiguration(silent);
    switch (context.konfig) {
        case ConfigFiles::KonfigResult::Read:
        // A Konfig created during this load counts as read.
        case ConfigFiles::KonfigResult::Created:
            printLine(QStringLiteral("Konfiguration: %1 gelesen").arg(ws.konfigFile()));
            break;
        case ConfigFiles::KonfigResult::Missing:
            printLine(QStringLiteral("Konfiguration: %1 fehlt; es gelten die Standardwerte (das "
                                     "Programm legt die Datei bei seinem Start an)")
                          .arg(ws.konfigFile()));
            break;
        case ConfigFiles::KonfigResult::Unreadable:
            problem(QStringLiteral("Konfiguration: FEHLER, %1 kann nicht gelesen werden")
                        .arg(ws.konfigFile()));
            break;
    }
    if (context.formulareRead) {
        printLine(QStringLiteral("Formularzuordnung: %1 gelesen").arg(ws.formulareFile()));
    } else {
        printLine(QStringLiteral("Formularzuordnung: %1 fehlt, es sind keine Formulare eingetragen")
                      .arg(ws.formulareFile()));
    }

    const QString dbPath = context.config.databasePath();
    printLine(QStringLiteral("Datenbank: %1").arg(dbPath));
    // A warning, not a problem: one workstation may use a file on a share.
    const QString shareWarning = DbConnection::networkShareWarning(dbPath);
    if (!shareWarning.isEmpty()) {
        printLine(QStringLiteral("  WARNUNG: %1").arg(shareWarning));
    }
    // A missing database file is fine as long as its folder exists, since the file appears on
    // first use. A missing folder counts as a problem.
    if (!DbConnection::isThere(dbPath)) {
        if (QFileInfo(QFileInfo(dbPath).absolutePath()).isDir()) {
            printLine(QStringLiteral(
                "  fehlt noch; sie wird beim ersten Öffnen eines Dokuments angelegt"));
        } else {
            problem(QStringLiteral("  FEHLER: der Ordner %1 existiert nicht")
                        .arg(QFileInfo(dbPath).absolutePath()));
        }
    } else {
        QStringList pending;
        const QString error = databaseProblem(dbPath, pending);
        if (!error.isEmpty()) {
            problem(QStringLiteral("  FEHLER: %1").arg(error));
        } else if (pending.isEmpty()) {
            printLine(QStringLiteral("  öffnet, Schema aktuell"));
        } else {
            printLine(
                QStringLiteral("  öffnet, Schema veraltet; beim nächsten Öffnen eines Dokuments "
                               "(oder mit \"kestrovan-cli db migrate\") wird ausgeführt:"));
            for (const QString& step : pending) {
                printLine(QStringLiteral("    - %1").arg(step));
            }
        }
    }

    // Each form name is resolved against the workspace. A missing name is only noted, but a named
    // file that is not there is a problem.
    for (FormKey key : ConfigStore::formKeys()) {
        const QString name = context.config.formular(key);
        const QString label =
            QStringLiteral("%1 (%2)").arg(formLabel(key), ConfigStore::formKeyName(key));
        if (name.isEmpty()) {
            printLine(QStringLiteral("%1: nicht eingetragen").arg(label));
            continue;
        }
        const QString path = ws.resolve(name);
        if (QFileInfo(path).isFile()) {
            printLine(QStringLiteral("%1: %2 vorhanden").arg(label, path));
        } else {
            problem(QStringLiteral("%1: FEHLER, %2 fehlt").arg(label, path));
        }
    }

    // For example, one unreadable Konfig plus one missing form file prints "2 Problem(e)" and
    // returns 1.
    if (problems == 0) {
        printLine(QStringLiteral("Ergebnis: alles in Ordnung"));
        return 0;
    }
    printLine(QStringLiteral("Ergebnis: %1 Problem(e) gefunden").arg(problems));
    return 1;
}

int runInit(const QString& folder, bool demo) {
    // The report's lines are printed even when it also carries an error, so the steps done before
    // the failure stay visible.
    const WorkspaceSetup::Report report = WorkspaceSetup::init(Workspace(folder), demo);
    for (const QString& line : report.lines) {
        printLine(line);
    }
    if (!report.error.isEmpty()) {
        printError(report.error);
        return 1;
    }
    return 0;
}
