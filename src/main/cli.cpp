// kestrovan-cli: the batch front end. Works on a workspace like the program,
// without a window.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>

#include "main/cli_commands.h"

namespace {

// Printed to stdout with exit code 0 for --help or -h, and to stderr after the problem line of
// every usageError, which exits with 2.
const char* kUsage =
    "Aufruf: kestrovan-cli [--home ORDNER] BEFEHL [ARGUMENTE]\n"
    "\n"
    "Befehle:\n"
    "  config              zeigt die Einstellungen, wie das Programm sie verwendet\n"
    "  db migrate          bringt die Datenbank auf den aktuellen Stand\n"
    "  db copy VON NACH [--replace]\n"
    "                      kopiert alle Tabellen von einer Datenbank in eine andere (Datei\n"
    "                      oder postgresql://benutzer@server/datenbank), in einer\n"
    "                      Transaktion mit Vergleich am Ende; mit --replace werden die\n"
    "                      Daten des Ziels ersetzt\n"
    "  check               prüft Arbeitsordner, Konfiguration, Datenbank und Formulare\n"
    "  recalc DATEI.json [--json]\n"
    "                      rechnet ein Dokument (JSON) wie ein Fenster nach einer Änderung\n"
    "  list                zeigt die gespeicherten Dokumente, die neuesten zuerst\n"
    "  show NR [--json]    zeigt das gespeicherte Dokument NR wie nach dem Laden\n"
    "  xml NR [--out DATEI]\n"
    "                      schreibt die XML-Rechnung des Dokuments NR (ins XML-Verzeichnis)\n"
    "  pdf DATEI.json|NR AUSGABE.pdf [--facturx]\n"
    "                      druckt ein Dokument (JSON oder gespeichert) in eine PDF-Datei;\n"
    "                      mit --facturx als E-Rechnung (PDF/A-3 mit der CII-XML darin)\n"
    "  einvoice DATEI.json|NR AUSGABE.xml\n"
    "                      schreibt die E-Rechnung (EN 16931, CII-XML) eines Dokuments\n"
    "  save DATEI.json [--new] [--xml]\n"
    "                      speichert ein Dokument (JSON) wie \"Speichern\" und zeigt seine\n"
    "                      Nummer; ein gespeichertes wird überschrieben, mit --new neu\n"
    "                      angelegt; mit --xml auch die XML-Rechnung\n"
    "  customers [SUCHTEXT]\n"
    "                      zeigt die Kunden (deren Name den Text enthält): Index, Nummer,\n"
    "                      Name, Adresse, PLZ und Ort, UID\n"
    "  customer add --name NAME [--anrede A] [--adresse A] [--plz P] [--uid U] [--land L]\n"
    "                      speichert einen neuen Kunden wie \"Speichern\" und zeigt Index\n"
    "                      und Kundennummer\n"
    "  sites KUNDENINDEX   zeigt die Baustellen eines Kunden: Index, Kennzahl, Name\n"
    "  site add KUNDENINDEX NAME\n"
    "                      speichert eine Baustelle des Kunden und zeigt ihre Kennzahl\n"
    "  config set SCHLUESSEL WERT\n"
    "                      ändert einen Eintrag von Konfig.txt wie der Dialog \"Konfiguration\"\n"
    "  send                sendet die XML-Rechnungen des XML-Verzeichnisses an den Server\n"
    "  update              holt neuere Kataloge vom Server und liest sie ein\n"
    "  import lv|nkv|index|abschlag|objekte DATEI\n"
    "                      liest eine Katalogdatei ein\n"
    "  updates             zeigt, welche Updates auf dem Server liegen\n"
    "  orders fetch        holt neue Aufträge vom Server und liest sie ein\n"
    "  orders import [--all | DATEI...]\n"
    "                      liest Auftragsdateien ein (ohne Dateien: alle im Ordner\n"
    "                      Auftraege)\n"
    "  orders list [--unbilled] [--unfinished] [--max N]\n"
    "                      zeigt die Aufträge, die neuesten zuerst: Auftragsnummer,\n"
    "                      Adresse, Datum, fertig am, Rechnung, Nettobetrag, Storno\n"
    "  orders finish DATUM AUFTRAGSNR...\n"
    "                      markiert Aufträge als fertig (Datum TT.MM.JJJJ oder JJJJ-MM-TT)\n"
    "  orders report AUFTRAGSNR...\n"
    "                      zeigt die Fertigstellungsmeldung der Aufträge\n"
    "  orders invoice AUFTRAGSNR AUSGABE.json\n"
    "                      schreibt die Rechnung zum Auftrag wie \"Rechnung schreiben\"\n"
    "                      als JSON-Dokument\n"
    "  stats turnover|articles [--from DATUM] [--to DATUM] [--month] [--kd] [--gt]\n"
    "        [--ref] [--csv]\n"
    "                      zeigt die Umsatz- oder Artikelstatistik für Dudivo Zadira,\n"
    "                      gruppiert nach Jahr und wahlweise Monat, KD, GT und Int.Ref.\n"
    "                      (Datum TT.MM.JJJJ oder JJJJ-MM-TT; mit --csv als CSV-Datei)\n"
    "  combinations        zeigt die Kombinationen mit ihrem Preis\n"
    "  combination NAME AUSGABE.json [--factor F]\n"
    "                      schreibt die Zeilen, die die Kombination in einer neuen\n"
    "                      Rechnung ergibt, als JSON-Dokument (F: Anzahl, Komma erlaubt)\n"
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
    // Only critical and fatal messages reach stderr; the three lower levels are dropped. The
    // handler is installed only while KESTROVAN_DEBUG is empty, so setting it leaves Qt's default
    // output in place.
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) {
        return;
    }
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

// Exit code 2 marks a command line that was not understood. It is kept apart from 1, which the
// workspace check returns, and from the codes of the run functions.
int usageError(const QString& problem) {
    printError(problem);
    std::fputs(kUsage, stderr);
    return 2;
}

// The orders commands: fetch, import, list, finish, report, invoice.
template <typename InWorkspace>
int runOrders(CliContext& context, QStringList words, const InWorkspace& inWorkspace) {
    // words is a copy taken by value, so taking the subcommand off leaves the caller's list alone;
    // the caller passes only a non-empty list, so takeFirst always has an element.
    const QString sub = words.takeFirst();
    if (sub == QLatin1String("fetch") && words.isEmpty()) {
        return inWorkspace([&] { return runOrdersFetch(context); });
    }
    if (sub == QLatin1String("import")) {
        // Exactly one --all becomes an empty file list, which runOrdersImport gets just as when no
        // files are named. --all beside any file name, or given twice, is refused.
        if (words == QStringList{QStringLiteral("--all")}) {
            words.clear();
        } else if (words.contains(QStringLiteral("--all"))) {
            return usageError(QStringLiteral("orders import: --all oder Dateien, nicht beides."));
        }
        return inWorkspace([&] { return runOrdersImport(context, words); });
    }
    if (sub == QLatin1String("list")) {
        OrderFilter filter;
        // Flags may come in any order and repeat. --max needs a following word that parses as an
        // integer of 1 or more, so "--max 0" and "--max x" are refused. A trailing --max without a
        // value falls to the unknown-argument branch.
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (words.at(i) == QLatin1String("--unbilled")) {
                filter.onlyUnbilled = true;
            } else if (words.at(i) == QLatin1String("--unfinished")) {
                filter.onlyUnfinished = true;
            } else if (words.at(i) == QLatin1String("--max") && i + 1 < words.size()) {
                bool ok = false;
                filter.maximum = words.at(++i).toInt(&ok);
                if (!ok || filter.maximum < 1) {
                    return usageError(QStringLiteral("--max verlangt eine ganze Zahl ab 1."));
                }
            } else {
                return usageError(
                    QStringLiteral("orders list: unbekanntes Argument %1").arg(words.at(i)));
            }
        }
        return inWorkspace([&] { return runOrdersList(context, filter); });
    }
    // The first word is the date, passed on as typed; every further word is an order number, so at
    // least one is needed.
    if (sub == QLatin1String("finish") && words.size() >= 2) {
        return inWorkspace([&] { return runOrdersFinish(context, words.first(), words.mid(1)); });
    }
    if (sub == QLatin1String("report") && !words.isEmpty()) {
        return inWorkspace([&] { return runOrdersReport(context, words); });
    }
    if (sub == QLatin1String("invoice") && words.size() == 2) {
        return inWorkspace([&] { return runOrdersInvoice(context, words.at(0), words.at(1)); });
    }
    // Subcommands whose argument count does not fit land here too, such as fetch with an extra
    // word or invoice with only one.
    return usageError(
        QStringLiteral("orders: unbekannter oder unvollständiger Befehl %1").arg(sub));
}

}  // namespace

// printLine and printError have external linkage, unlike the helpers in the anonymous namespace;
// each writes the text as UTF-8 and adds the newline itself.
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
        // Only an empty or unset QT_QPA_PLATFORM is replaced, so a platform the caller chose stays
        // in effect.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("KESTROVAN_DEBUG")) {
        qInstallMessageHandler(quietMessages);
    }
    // Created after the platform variable and the message handler are set, since the platform
    // plugin is chosen when QGuiApplication is constructed and its startup warnings should already
    // be filtered.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrovan-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTROVAN_VERSION));

    // mid(1) drops the program name. Only --help, -h, --version and --home are taken out; every
    // other word, including command options like --json, stays in words in its order.
    QStringList args = QCoreApplication::arguments().mid(1);
    QString home;
    QStringList words;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // These are checked wherever they appear and end the run at once, so "save x.json --help"
        // prints the help and saves nothing. A word right after --home is always taken as its
        // folder, even "--help".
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
        // The joined form: mid(7) drops the seven characters of "--home=". A later --home in
        // either form replaces an earlier one.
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
    // init runs before any workspace is located. One positional folder is allowed; a second one or
    // any other dash word is refused. Without a positional folder, --home supplies it: "--home D
    // init --demo" sets up D with demo data.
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

    // Workspace::locate gets the --home value, possibly empty, and the program's folder; the
    // configuration is built on the workspace found.
    CliContext context;
    context.workspace = Workspace::locate(home, QCoreApplication::applicationDirPath());
    context.config = ConfigStore(context.workspace);
    // Only commands that store something may create files in the workspace;
    // none but init creates the workspace itself.
    const QString subcommand = words.value(0);
    // words.value(0) gives an empty string when no words are left. "orders list" and "orders
    // report" give false and "orders fetch" gives true; plain "config" gives false while "config
    // set" gives true.
    context.mayCreate =
        command == QLatin1String("save") || command == QLatin1String("db") ||
        command == QLatin1String("send") || command == QLatin1String("update") ||
        command == QLatin1String("import") ||
        (command == QLatin1String("orders") && subcommand != QLatin1String("list") &&
         subcommand != QLatin1String("report")) ||
        (command == QLatin1String("customer") && subcommand == QLatin1String("add")) ||
        (command == QLatin1String("site") && subcommand == QLatin1String("add")) ||
        (command == QLatin1String("config") && subcommand == QLatin1String("set"));
    // Every command that needs an existing workspace runs through this: when workspaceExists() is
    // false the run function is never called and the exit code is 1. The run lambdas capture by
    // reference, which holds because they are called before inWorkspace returns.
    const auto inWorkspace = [&context](const auto& run) {
        return context.workspaceExists() ? run() : 1;
    };

    // Branches below that check only the command and an argument count fall through when the count
    // is wrong. Such a line ends at the final "Unbekannter Befehl" error rather than at an error
    // of its own.
    if (command == QLatin1String("config") && words.isEmpty()) {
        return inWorkspace([&] { return runConfig(context); });
    }
    if (command == QLatin1String("config") && subcommand == QLatin1String("set")) {
        if (words.size() != 3) {
            return usageError(
                QStringLiteral("config set verlangt einen Schlüssel und einen Wert."));
        }
        // The key is checked before the workspace, so an unknown key is a usage error with code 2
        // even where no workspace exists.
        const std::optional<ConfigKey> key = ConfigStore::keyNamed(words.at(1));
        if (!key) {
            return usageError(
                QStringLiteral("Konfig.txt kennt den Schlüssel \"%1\" nicht.").arg(words.at(1)));
        }
        return inWorkspace([&] { return runConfigSet(context, *key, words.at(2)); });
    }
    if (command == QLatin1String("customers") && words.size() <= 1) {
        return inWorkspace([&] { return runCustomers(context, words.value(0)); });
    }
    if (command == QLatin1String("customer") && subcommand == QLatin1String("add")) {
        CustomerFields fields;
        const QList<std::pair<const char*, QString*>> options = {
            {"--name", &fields.kunde},      {"--anrede", &fields.anrede},
            {"--adresse", &fields.adresse}, {"--plz", &fields.postleitzahl},
            {"--uid", &fields.uid},         {"--land", &fields.land},
        };
        bool named = false;
        // Options are read as pairs from index 1, after "add": in "add --name X --plz", the pair
        // at index 3 has no value and is refused. A repeated option keeps its last value.
        for (qsizetype i = 1; i < words.size(); i += 2) {
            const auto option = std::find_if(options.cbegin(), options.cend(), [&](const auto& o) {
                return words.at(i) == QLatin1String(o.first);
            });
            if (option == options.cend() || i + 1 >= words.size()) {
                return usageError(QStringLiteral("customer add: unbekanntes oder unvollständiges "
                                                 "Argument %1")
                                      .arg(words.at(i)));
            }
            *option->second = words.at(i + 1);
            // named turns true once a pair writes into fields.kunde, compared by address; an empty
            // value after --name still counts.
            named = named || option->second == &fields.kunde;
        }
        if (!named) {
            return usageError(QStringLiteral("customer add verlangt --name."));
        }
        return inWorkspace([&] { return runCustomerAdd(context, fields); });
    }
    if (command == QLatin1String("sites") && words.size() == 1) {
        return inWorkspace([&] { return runSites(context, words.first()); });
    }
    if (command == QLatin1String("site") && subcommand == QLatin1String("add") &&
        words.size() == 3) {
        return inWorkspace([&] { return runSiteAdd(context, words.at(1), words.at(2)); });
    }
    if (command == QLatin1String("send") && words.isEmpty()) {
        return inWorkspace([&] { return runSend(context); });
    }
    if (command == QLatin1String("update") && words.isEmpty()) {
        return inWorkspace([&] { return runUpdate(context); });
    }
    if (command == QLatin1String("updates") && words.isEmpty()) {
        return inWorkspace([&] { return runUpdates(context); });
    }
    // The catalog kind and the file are handed to runImport without being checked here.
    if (command == QLatin1String("import") && words.size() == 2) {
        return inWorkspace([&] { return runImport(context, words.at(0), words.at(1)); });
    }
    if (command == QLatin1String("stats")) {
        StatisticsRequest request;
        bool csv = false;
        // A missing first word gives an empty string, which is neither articles nor turnover and
        // so is refused; turnover leaves request.mode as StatisticsRequest sets it.
        if (words.value(0) == QLatin1String("articles")) {
            request.mode = StatisticsMode::Articles;
        } else if (words.value(0) != QLatin1String("turnover")) {
            return usageError(QStringLiteral("stats verlangt turnover oder articles."));
        }
        const QList<std::pair<const char*, bool*>> switches = {
            {"--month", &request.month}, {"--kd", &request.kd}, {"--gt", &request.gt},
            {"--ref", &request.ref},     {"--csv", &csv},
        };
        // From index 1 on, switches and dates may come in any order. The word after --from or --to
        // is always taken as a date, so in "--from --kd" the --kd goes to parseDate, not to the
        // switches. A --from or --to at the end falls to the unknown-argument branch.
        for (qsizetype i = 1; i < words.size(); ++i) {
            const QString& word = words.at(i);
            const auto on = std::find_if(switches.cbegin(), switches.cend(), [&](const auto& s) {
                return word == QLatin1String(s.first);
            });
            if (on != switches.cend()) {
                *on->second = true;
            } else if ((word == QLatin1String("--from") || word == QLatin1String("--to")) &&
                       i + 1 < words.size()) {
                const std::optional<QDate> date = Statistics::parseDate(words.at(++i));
                // A date that does not parse prints only the message from Statistics, without the
                // usage text, and still exits with 2.
                if (!date) {
                    printError(Statistics::invalidDateMessage());
                    return 2;
                }
                (word == QLatin1String("--from") ? request.von : request.bis) = *date;
            } else {
                return usageError(
                    QStringLiteral("stats: unbekanntes oder unvollständiges Argument %1")
                        .arg(word));
            }
        }
        return inWorkspace([&] { return runStats(context, request, csv); });
    }
    // orders gets its own dispatcher. The !words.isEmpty() guard keeps its takeFirst from running
    // on an empty list, so a bare "orders" reaches the final error.
    if (command == QLatin1String("orders") && !words.isEmpty()) {
        return runOrders(context, words, inWorkspace);
    }
    if (command == QLatin1String("combinations") && words.isEmpty()) {
        return inWorkspace([&] { return runCombinations(context); });
    }
    if (command == QLatin1String("combination")) {
        QString factor = QStringLiteral("1");
        // --factor may stand anywhere, and it and its value are removed. "Bad out.json --factor
        // 1,5" leaves the two words Bad and out.json with factor "1,5", passed on as text. Without
        // --factor the factor is "1"; a trailing --factor stays in words and the count check
        // fails.
        const qsizetype at = words.indexOf(QStringLiteral("--factor"));
        if (at >= 0 && at + 1 < words.size()) {
            factor = words.at(at + 1);
            words.remove(at, 2);
        }
        // A wrong count gives no error here; control goes on to the final catch-all.
        if (words.size() == 2) {
            return inWorkspace(
                [&] { return runCombination(context, words.at(0), factor, words.at(1)); });
        }
    }
    if (command == QLatin1String("db") && words == QStringList{QStringLiteral("migrate")}) {
        return inWorkspace([&] { return runDbMigrate(context); });
    }
    if (command == QLatin1String("db") && subcommand == QLatin1String("copy")) {
        // --replace is removed wherever it stands, and then words must be copy, source and target.
        // A leftover dash word in either place, such as an unknown option, is refused rather than
        // taken as a database.
        const bool replace = words.removeAll(QStringLiteral("--replace")) > 0;
        if (words.size() != 3 || words.at(1).startsWith(QLatin1Char('-')) ||
            words.at(2).startsWith(QLatin1Char('-'))) {
            return usageError(QStringLiteral("db copy verlangt eine Quelle und ein Ziel."));
        }
        // Not wrapped in inWorkspace: both databases are named on the command line, so it runs
        // without a workspace.
        return runDbCopy(words.at(1), words.at(2), replace);
    }
    if (command == QLatin1String("check") && words.isEmpty()) {
        // runCheck is also called without the workspace check, as the workspace folder is one of
        // the things it examines.
        return runCheck(context);
    }
    if (command == QLatin1String("list") && words.isEmpty()) {
        return inWorkspace([&] { return runList(context); });
    }
    if (command == QLatin1String("show")) {
        // --json is removed wherever it stands, and repeats count once; what is left must be the
        // one document number.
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
            // --out needs a following non-empty word, and both are removed so only the number
            // remains. Without --out, out stays empty and runXml gets it that way.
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
    if (command == QLatin1String("einvoice")) {
        if (words.size() == 2 && !words.first().startsWith(QLatin1Char('-'))) {
            return inWorkspace(
                [&] { return runEInvoice(context, words.at(0), words.at(1), false); });
        }
        return usageError(QStringLiteral(
            "einvoice verlangt ein Dokument (JSON-Datei oder Nummer) und eine XML-Datei."));
    }
    if (command == QLatin1String("pdf")) {
        // With --facturx the same two words go to runEInvoice with its last argument true instead
        // of to runPdf. The einvoice branch above passes false.
        const bool facturX = words.removeAll(QStringLiteral("--facturx")) > 0;
        if (words.size() == 2 && !words.first().startsWith(QLatin1Char('-'))) {
            return inWorkspace([&] {
                return facturX ? runEInvoice(context, words.at(0), words.at(1), true)
                               : runPdf(context, words.at(0), words.at(1));
            });
        }
        return usageError(QStringLiteral(
            "pdf verlangt ein Dokument (JSON-Datei oder Nummer) und eine PDF-Datei."));
    }
    if (command == QLatin1String("save")) {
        // --new and --xml are removed wherever they stand; one JSON file must remain, and it must
        // not begin with a dash.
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
    // The catch-all names the command with the words left at this point. "sites" with no index
    // prints "Unbekannter Befehl: sites", and options removed by an earlier branch, such as
    // --factor, no longer appear.
    return usageError(QStringLiteral("Unbekannter Befehl: %1")
                          .arg((QStringList{command} + words).join(QLatin1Char(' '))));
}
