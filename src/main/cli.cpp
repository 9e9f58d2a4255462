// kestrovan-cli: the batch front end. Works on a workspace like the program,
// without a window.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "main/cli_commands.h"

namespace {

const char* kUsage =
    "Aufruf: kestrovan-cli [--home ORDNER] BEFEHL [ARGUMENTE]\n"
    "\n"
    "Befehle:\n"
    "  config              zeigt die Einstellungen, wie das Programm sie verwendet\n"
    "  db migrate          bringt die Datenbank auf den aktuellen Stand\n"
    "  check               prüft Arbeitsordner, Konfiguration, Datenbank und Formulare\n"
    "  recalc DATEI.json [--json]\n"
    "                      rechnet ein Dokument (JSON) wie ein Fenster nach einer Änderung\n"
    "  list                zeigt die gespeicherten Dokumente, die neuesten zuerst\n"
    "  show NR [--json]    zeigt das gespeicherte Dokument NR wie nach dem Laden\n"
    "  xml NR [--out DATEI]\n"
    "                      schreibt die XML-Rechnung des Dokuments NR (ins XML-Verzeichnis)\n"
    "  pdf DATEI.json|NR AUSGABE.pdf\n"
    "                      druckt ein Dokument (JSON oder gespeichert) in eine PDF-Datei\n"
    "  save DATEI.json [--new] [--xml]\n"
    "                      speichert ein Dokument (JSON) wie \"Speichern\" und zeigt seine\n"
    "                      Nummer; ein gespeichertes wird überschrieben, mit --new neu\n"
    "                      angelegt; mit --xml auch die XML-Rechnung\n"
    "  init ORDNER [--demo]\n"
    "                      legt einen neuen Arbeitsordner an (mit --demo samt Demodaten)\n"
    "\n"
    "Optionen:\n"
    "  --home ORDNER       Arbeitsordner (sonst KESTROVAN_HOME, der Programmordner\n"
    "                      oder ~/.local/share/kestrovan)\n"
    "  --help              zeigt diese Hilfe\n"
    "  --version           zeigt die Version\n";

// Qt's own warnings (such as a missing runtime folder under the offscreen
// platform) are noise for a batch user; KESTROVAN_DEBUG=1 shows them.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) {
        return;
    }
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

int usageError(const QString& problem) {
    printError(problem);
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

void printLine(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

void printError(const QString& text) {
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

int main(int argc, char* argv[]) {
    // Fonts and painting work without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("KESTROVAN_DEBUG")) {
        qInstallMessageHandler(quietMessages);
    }
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrovan-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTROVAN_VERSION));

    QStringList args = QCoreApplication::arguments().mid(1);
    QString home;
    QStringList words;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == QLatin1String("--version")) {
            printLine(QStringLiteral("kestrovan-cli %1").arg(QStringLiteral(KESTROVAN_VERSION)));
            return 0;
        }
        if (arg == QLatin1String("--home")) {
            if (i + 1 >= args.size()) {
                return usageError(QStringLiteral("--home verlangt einen Ordner."));
            }
            home = args.at(++i);
            continue;
        }
        if (arg.startsWith(QLatin1String("--home="))) {
            home = arg.mid(7);
            continue;
        }
        words.append(arg);
    }
    if (words.isEmpty()) {
        return usageError(QStringLiteral("Es wurde kein Befehl angegeben."));
    }

    const QString command = words.takeFirst();
    if (command == QLatin1String("init")) {
        bool demo = false;
        QString folder;
        for (const QString& word : words) {
            if (word == QLatin1String("--demo")) {
                demo = true;
            } else if (word.startsWith(QLatin1String("-")) || !folder.isEmpty()) {
                return usageError(QStringLiteral("Unbekanntes Argument: %1").arg(word));
            } else {
                folder = word;
            }
        }
        if (folder.isEmpty()) {
            folder = home;
        }
        if (folder.isEmpty()) {
            return usageError(QStringLiteral("init verlangt einen Ordner."));
        }
        return runInit(folder, demo);
    }

    CliContext context;
    context.workspace = Workspace::locate(home, QCoreApplication::applicationDirPath());
    context.config = ConfigStore(context.workspace);
    // Only commands that store something may create files in the workspace;
    // none but init creates the workspace itself.
    context.mayCreate = command == QLatin1String("save") || command == QLatin1String("db");
    const auto inWorkspace = [&context](const auto& run) {
        return context.workspaceExists() ? run() : 1;
    };

    if (command == QLatin1String("config") && words.isEmpty()) {
        return inWorkspace([&] { return runConfig(context); });
    }
    if (command == QLatin1String("db") && words == QStringList{QStringLiteral("migrate")}) {
        return inWorkspace([&] { return runDbMigrate(context); });
    }
    if (command == QLatin1String("check") && words.isEmpty()) {
        return runCheck(context);
    }
    if (command == QLatin1String("list") && words.isEmpty()) {
        return inWorkspace([&] { return runList(context); });
    }
    if (command == QLatin1String("show")) {
        const bool asJson = words.removeAll(QStringLiteral("--json")) > 0;
        if (words.size() == 1) {
            return inWorkspace([&] { return runShow(context, words.first(), asJson); });
        }
        return usageError(QStringLiteral("show verlangt die Nummer eines Dokuments."));
    }
    if (command == QLatin1String("xml")) {
        QString out;
        const qsizetype outAt = words.indexOf(QStringLiteral("--out"));
        if (outAt >= 0) {
            if (outAt + 1 >= words.size() || words.at(outAt + 1).isEmpty()) {
                return usageError(QStringLiteral("--out verlangt einen Dateinamen."));
            }
            out = words.at(outAt + 1);
            words.remove(outAt, 2);
        }
        if (words.size() == 1) {
            return inWorkspace([&] { return runXml(context, words.first(), out); });
        }
        return usageError(QStringLiteral("xml verlangt die Nummer eines Dokuments."));
    }
    if (command == QLatin1String("pdf")) {
        if (words.size() == 2 && !words.first().startsWith(QLatin1Char('-'))) {
            return inWorkspace([&] { return runPdf(context, words.at(0), words.at(1)); });
        }
        return usageError(QStringLiteral(
            "pdf verlangt ein Dokument (JSON-Datei oder Nummer) und eine PDF-Datei."));
    }
    if (command == QLatin1String("save")) {
        const bool asNew = words.removeAll(QStringLiteral("--new")) > 0;
        const bool withXml = words.removeAll(QStringLiteral("--xml")) > 0;
        if (words.size() == 1 && !words.first().startsWith(QLatin1Char('-'))) {
            return inWorkspace([&] { return runSave(context, words.first(), asNew, withXml); });
        }
        return usageError(QStringLiteral("save verlangt genau eine JSON-Datei."));
    }
    if (command == QLatin1String("recalc")) {
        const bool asJson = words.removeAll(QStringLiteral("--json")) > 0;
        if (words.size() == 1 && !words.first().startsWith(QLatin1Char('-'))) {
            return inWorkspace([&] { return runRecalc(context, words.first(), asJson); });
        }
        return usageError(QStringLiteral("recalc verlangt genau eine JSON-Datei."));
    }
    return usageError(QStringLiteral("Unbekannter Befehl: %1")
                          .arg((QStringList{command} + words).join(QLatin1Char(' '))));
}
