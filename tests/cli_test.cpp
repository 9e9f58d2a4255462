/*
 * Tests the workspace and configuration commands of the command-line program, each run as a
 * separate process through runCli against a TempWorkspace. The tests cover how config prints the
 * settings, that read-only commands create nothing, how a database without tables is repaired,
 * init with demo data, check and db migrate, damaged files, usage errors, and commands for
 * customers, sites and settings. An exit code of 0 means success, 1 means refused or failed, and 2
 * means a wrong call; stdout and stderr are compared as text.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "app/ConfigStore.h"
#include "db/DbConnection.h"
#include "support/TempWorkspace.h"

namespace {

TEST(Cli, ConfigPrintsTheStoreAsTheProgramUsesIt) {
    TempWorkspace ws;
    // Konfig.txt is written as the program's files are: lines ending in ";\r\n", a decimal comma,
    // and a single byte \xe4 for ä.
    ws.writeFile(
        QStringLiteral("Konfigurationen/Konfig.txt"),
        "MWST=20,5;\r\nAutomatischerRabatt=3;\r\nAusfuellpruefung=7;\r\nFirmenname=Bau \xe4;\r\n");
    ws.writeFile(QStringLiteral("Konfigurationen/Formulare.txt"),
                 "FormularAnbotNormal=anbot.txt;\r\n");
    const CliResult r =
        runCli({QStringLiteral("--home"), ws.workspace().folder(), QStringLiteral("config")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The count ties the output to konfigKeys: one line per key plus four more, with Datenbank
    // first and the two Anbot form entries last.
    ASSERT_EQ(lines.size(), ConfigStore::konfigKeys().size() + 4);
    EXPECT_EQ(lines.at(0), QStringLiteral("Datenbank="));
    // The values come back normalized: 20,5 as 20.5, 3 with two decimals, and 7 for
    // Ausfuellpruefung as 1.
    EXPECT_TRUE(lines.contains(QStringLiteral("MWST=20.5")));
    EXPECT_TRUE(lines.contains(QStringLiteral("AutomatischerRabatt=3.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Ausfuellpruefung=1")));
    // Keys missing from Konfig.txt are printed with their default values.
    EXPECT_TRUE(lines.contains(QStringLiteral("FortlaufendeNummerVorschlagen=0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("AutomatischeUpdates=1")));
    // The \xe4 byte read from the file is printed as ä.
    EXPECT_TRUE(lines.contains(QStringLiteral("Firmenname=Bau ä")));
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("FormularAnbotNormal=anbot.txt"));
    EXPECT_EQ(lines.last(), QStringLiteral("FormularAnbotAlternativ="));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

// A mistyped --home finds no workspace: no command but init creates one.
// In a workspace without Konfig.txt and database, the commands that only
// read leave it so.
TEST(Cli, CommandsThatOnlyReadCreateNothing) {
    TempWorkspace ws;
    // A minimal offer document, used as input for recalc and save.
    ws.writeFile(QStringLiteral("dokument.json"),
                 R"({"header": {"Dokumenttyp": "Anbot", "FortlaufendeNummer": "5"}})");
    const QString json = ws.path(QStringLiteral("dokument.json"));
    const QString pdf = ws.path(QStringLiteral("aus.pdf"));
    // The list includes commands that would write, save and db migrate, because even they must not
    // create a mistyped workspace.
    const QList<QStringList> commands = {
        {QStringLiteral("config")},
        {QStringLiteral("check")},
        {QStringLiteral("list")},
        {QStringLiteral("show"), QStringLiteral("1")},
        {QStringLiteral("xml"), QStringLiteral("1")},
        {QStringLiteral("pdf"), QStringLiteral("1"), pdf},
        {QStringLiteral("recalc"), json},
        {QStringLiteral("save"), json},
        {QStringLiteral("db"), QStringLiteral("migrate")},
    };
    // This folder does not exist under the temporary directory and must never be created.
    const QString mistyped = ws.path(QStringLiteral("vertippt"));
    for (const QStringList& command : commands) {
        const CliResult r = runCli(QStringList{QStringLiteral("--home"), mistyped} + command);
        EXPECT_EQ(r.exitCode, 1) << command.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("existiert nicht")))
            << command.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(mistyped)) << command.join(' ').toStdString();
    }

    const QString folder = ws.workspace().folder();
    // Next to each command is its expected exit code; show, xml and pdf of document 1 fail because
    // there is no database, yet they too must create nothing.
    const QList<std::pair<QStringList, int>> reading = {
        {{QStringLiteral("config")}, 0},
        {{QStringLiteral("check")}, 0},
        {{QStringLiteral("list")}, 0},
        {{QStringLiteral("show"), QStringLiteral("1")}, 1},
        {{QStringLiteral("xml"), QStringLiteral("1")}, 1},
        {{QStringLiteral("pdf"), QStringLiteral("1"), pdf}, 1},
        {{QStringLiteral("recalc"), json}, 0},
    };
    for (const auto& [command, exitCode] : reading) {
        const CliResult r = runCli(QStringList{QStringLiteral("--home"), folder} + command);
        EXPECT_EQ(r.exitCode, exitCode) << command.join(' ').toStdString() << r.err.toStdString();
        // Neither Konfig.txt nor the database may appear after any of the reading commands.
        EXPECT_FALSE(QFileInfo::exists(ws.workspace().konfigFile()))
            << command.join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(ws.database())) << command.join(' ').toStdString();
    }
    const CliResult config = runCli({QStringLiteral("--home"), folder, QStringLiteral("config")});
    EXPECT_TRUE(config.err.contains(
        QStringLiteral("Konfig.txt wurde nicht gefunden; es gelten die Standardwerte.")))
        << config.err.toStdString();
    // Without Konfig.txt the defaults apply, for example MWST=20.
    EXPECT_TRUE(config.out.contains(QStringLiteral("MWST=20\n")));

    // Storing creates what it needs, with the message the program gives.
    const CliResult saved =
        runCli({QStringLiteral("--home"), folder, QStringLiteral("save"), json});
    EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_TRUE(saved.err.contains(
        QStringLiteral("Konfigfile wurde nicht gefunden und daher neu erstellt.")));
    EXPECT_TRUE(QFileInfo::exists(ws.workspace().konfigFile()));
    EXPECT_TRUE(QFileInfo::exists(ws.database()));
}

// A file without the tables (0 bytes, or a crash during its first creation)
// gets them from whichever command opens it first.
TEST(Cli, DatabaseWithoutTablesGetsThemFromTheFirstCommand) {
    // Each case turns the database file into one without tables before the workspace is used.
    const QList<std::pair<const char*, std::function<void(const QString&)>>> cases = {
        {"0 bytes",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"tables dropped",
         [](const QString& path) {
             DbConnection c(path);
             for (const QString& table : c.tableNames()) {
                 // Tables whose names begin with "sqlite_" belong to SQLite itself and cannot be
                 // dropped, so only the program's tables are removed.
                 if (!table.startsWith(QLatin1String("sqlite_"))) {
                     c.exec(QStringLiteral("DROP TABLE \"%1\"").arg(table));
                 }
             }
         }},
    };
    for (const auto& [name, makeFile] : cases) {
        // A fresh workspace for each case, so the repair done in the first case does not hide the
        // second.
        TempWorkspace ws;
        ws.writeFile(QStringLiteral("Konfigurationen/Konfig.txt"), "MWST=20;\r\n");
        makeFile(ws.database());
        const QString folder = ws.workspace().folder();
        const CliResult list = runCli({QStringLiteral("--home"), folder, QStringLiteral("list")});
        EXPECT_EQ(list.exitCode, 0) << name << ": " << list.err.toStdString();
        // After the tables are created, list has no documents to print.
        EXPECT_TRUE(list.out.isEmpty()) << name;
        const CliResult check = runCli({QStringLiteral("--home"), folder, QStringLiteral("check")});
        EXPECT_EQ(check.exitCode, 0) << name << ": " << check.err.toStdString();
        // check runs after list has created the tables and must find the schema up to date.
        EXPECT_TRUE(check.out.contains(QStringLiteral("Schema aktuell"))) << name;
    }
}

TEST(Cli, InitDemoThenCheckAndMigrate) {
    TempWorkspace ws;
    const QString folder = ws.path(QStringLiteral("neu"));
    const CliResult init = runCli({QStringLiteral("init"), folder, QStringLiteral("--demo")});
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    // init creates the configuration files, the folders and the database file.
    for (const char* sub : {"Konfigurationen/Konfig.txt", "Konfigurationen/Formulare.txt",
                            "Konfigurationen/Kombinationen.txt", "Auftraege", "Updates",
                            "Kestrovan.sqlite", "XML", "Protokolle"}) {
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(sub)))) << sub;
    }
    {
        DbConnection c(QDir(folder).filePath(QStringLiteral("Kestrovan.sqlite")));
        // Lower bounds only: the demo data must fill these tables, but the exact counts are not
        // fixed.
        EXPECT_GT(c.scalar(QStringLiteral("SELECT count(*) FROM Kunden")).toInt(), 2);
        EXPECT_GT(c.scalar(QStringLiteral("SELECT count(*) FROM PreiseWW")).toInt(), 5);
        EXPECT_GT(c.scalar(QStringLiteral("SELECT count(*) FROM AbschlaggruppenWW")).toInt(), 0);
        EXPECT_GT(c.scalar(QStringLiteral("SELECT count(*) FROM IndexWW")).toInt(), 0);
        // Every site carries its code number.
        EXPECT_EQ(
            c.scalar(QStringLiteral("SELECT count(*) FROM Baustellen WHERE BaustellenKennzahl = "
                                    "Index_Kunde * 10000 + [Index]"))
                .toInt(),
            c.scalar(QStringLiteral("SELECT count(*) FROM Baustellen")).toInt());
    }

    const CliResult check = runCli({QStringLiteral("--home"), folder, QStringLiteral("check")});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    EXPECT_TRUE(check.out.contains(QStringLiteral("Schema aktuell")));

    const CliResult migrate =
        runCli({QStringLiteral("--home"), folder, QStringLiteral("db"), QStringLiteral("migrate")});
    EXPECT_EQ(migrate.exitCode, 0);
    // On a database whose schema is current, migrate has no statements to print.
    EXPECT_TRUE(migrate.out.isEmpty()) << migrate.out.toStdString();

    // The demo firm's two combinations.
    const CliResult combinations =
        runCli({QStringLiteral("--home"), folder, QStringLiteral("combinations")});
    EXPECT_EQ(combinations.out.count(QLatin1Char('\n')), 2) << combinations.err.toStdString();

    // A second init changes nothing that exists.
    const QByteArray konfig = ws.readFile(QStringLiteral("neu/Konfigurationen/Konfig.txt"));
    // Kombinationen.txt is changed by hand; a second init must keep this content and not restore
    // the demo file.
    ws.writeFile(QStringLiteral("neu/Konfigurationen/Kombinationen.txt"), "Mauer\r\n");
    EXPECT_EQ(runCli({QStringLiteral("init"), folder}).exitCode, 0);
    EXPECT_EQ(ws.readFile(QStringLiteral("neu/Konfigurationen/Konfig.txt")), konfig);
    EXPECT_EQ(ws.readFile(QStringLiteral("neu/Konfigurationen/Kombinationen.txt")),
              QByteArray("Mauer\r\n"));
}

TEST(Cli, BrokenDatabaseAndMissingFormFileFailTheCheck) {
    TempWorkspace ws;
    // The database path in Konfig.txt is relative and resolves inside the workspace.
    ws.writeFile(QStringLiteral("Konfigurationen/Konfig.txt"), "Datenbank=kaputt.sqlite;\r\n");
    ws.writeFile(QStringLiteral("Konfigurationen/Formulare.txt"),
                 "FormularRechungNormal=fehlt.txt;\r\n");
    // 1100 bytes of text that is not an SQLite file.
    ws.writeFile(QStringLiteral("kaputt.sqlite"), QByteArray("kein SQLite").repeated(100));
    const CliResult check =
        runCli({QStringLiteral("--home"), ws.workspace().folder(), QStringLiteral("check")});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.err.contains(QStringLiteral("FEHLER, ") + ws.path("fehlt.txt") +
                                   QStringLiteral(" fehlt")))
        << check.err.toStdString();
    // Two problems: the missing form file and the unreadable database.
    EXPECT_TRUE(check.out.contains(QStringLiteral("2 Problem(e)")));

    const CliResult migrate = runCli({QStringLiteral("--home"), ws.workspace().folder(),
                                      QStringLiteral("db"), QStringLiteral("migrate")});
    EXPECT_EQ(migrate.exitCode, 1);
    // migrate passes on SQLite's own message, which is in English.
    EXPECT_TRUE(migrate.err.contains(QStringLiteral("not a database")))
        << migrate.err.toStdString();
}

// A configuration that cannot be read, and a database whose pages are
// damaged, are problems on stderr; the damaged database also stops list,
// which says in German what it was reading.
TEST(Cli, CheckReportsWhatCannotBeRead) {
    TempWorkspace ws;
    const QString folder = ws.path(QStringLiteral("firma"));
    ASSERT_EQ(runCli({QStringLiteral("init"), folder, QStringLiteral("--demo")}).exitCode, 0);
    const auto check = [&] {
        return runCli({QStringLiteral("--home"), folder, QStringLiteral("check")});
    };
    // The untouched demo workspace must pass check, so the failures below come from the damage
    // alone.
    ASSERT_EQ(check().exitCode, 0);

    const QString konfig = QDir(folder).filePath(QStringLiteral("Konfigurationen/Konfig.txt"));
    const QString saved = konfig + QStringLiteral(".bak");
    ASSERT_TRUE(QFile::rename(konfig, saved));
    // A folder in place of Konfig.txt makes the path exist but impossible to read as a file.
    ASSERT_TRUE(QDir().mkpath(konfig));
    CliResult r = check();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Konfiguration: FEHLER, ") + konfig +
                               QStringLiteral(" kann nicht gelesen werden")))
        << r.err.toStdString();
    // Konfig.txt is restored so that the next failure comes only from the database.
    ASSERT_TRUE(QDir(konfig).removeRecursively());
    ASSERT_TRUE(QFile::rename(saved, konfig));

    // Every page after the first one overwritten: the file still opens.
    const QString database = QDir(folder).filePath(QStringLiteral("Kestrovan.sqlite"));
    {
        QFile file(database);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The file must be larger than three 4096-byte blocks, so several blocks are damaged.
        ASSERT_GT(file.size(), 3 * 4096);
        file.seek(4096);
        // Every byte from offset 4096 to the end gets one constant value; the first 4096 bytes
        // stay intact, so the file still opens but its tables cannot be read.
        file.write(QByteArray(file.size() - 4096, '\x5a'));
    }
    r = check();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("  FEHLER: "))) << r.err.toStdString();
    const CliResult list = runCli({QStringLiteral("--home"), folder, QStringLiteral("list")});
    EXPECT_EQ(list.exitCode, 1);
    // list stops with exit 1, and its message says what it was reading.
    EXPECT_TRUE(list.err.startsWith(
        QStringLiteral("Die Liste der gespeicherten Dokumente konnte nicht gelesen werden.\n")))
        << list.err.toStdString();
}

TEST(Cli, MigrateCreatesAMissingDatabaseAndPrintsItsStatements) {
    TempWorkspace ws;
    // The database is configured in a subfolder, which the test creates, because only the database
    // file is expected to be made.
    ws.writeFile(QStringLiteral("Konfigurationen/Konfig.txt"), "Datenbank=daten/firma.sqlite;\r\n");
    QDir().mkpath(ws.path(QStringLiteral("daten")));
    const CliResult r = runCli({QStringLiteral("--home"), ws.workspace().folder(),
                                QStringLiteral("db"), QStringLiteral("migrate")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // For a missing database, migrate creates it and prints the statements it ran, starting with
    // the Dokumente table.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("CREATE TABLE \"Dokumente\"")));
    EXPECT_TRUE(QFileInfo::exists(ws.path(QStringLiteral("daten/firma.sqlite"))));
}

TEST(Cli, UsageErrors) {
    const struct {
        QStringList args;
        int exit;
    } cases[] = {
        {{}, 2},
        {{QStringLiteral("zaubern")}, 2},
        {{QStringLiteral("config"), QStringLiteral("--laut")}, 2},
        {{QStringLiteral("db")}, 2},
        {{QStringLiteral("--home")}, 2},
        {{QStringLiteral("init")}, 2},
        {{QStringLiteral("--help")}, 0},
        {{QStringLiteral("--version")}, 0},
    };
    for (const auto& c : cases) {
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args.join(' ').toStdString();
        if (c.exit == 2) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("Aufruf: kestrovan-cli")))
                << c.args.join(' ').toStdString();
        }
    }
}

}  // namespace

namespace {

TEST(Cli, CustomersSitesAndSettings) {
    TempWorkspace ws;
    const QString folder = ws.workspace().folder();
    const auto cli = [&](QStringList arguments) {
        return runCli(QStringList{QStringLiteral("--home"), folder} + arguments);
    };
    // The name contains double quotes and an apostrophe, which must come back unchanged in the
    // listing below.
    CliResult r = cli({"customer", "add", "--name", "Bau \"Nord\" O'Brien", "--plz", "1010 Wien",
                       "--uid", "ATU1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The output is two tab-separated numbers, both 1 for the first customer.
    EXPECT_EQ(r.out, QStringLiteral("1\t1\n"));
    r = cli({"customer", "add", "--name", "Maria Steindl", "--adresse", "Gartengasse 7"});
    EXPECT_EQ(r.out, QStringLiteral("2\t2\n"));
    // The lower-case query "nord" finds the customer named with "Nord".
    r = cli({"customers", "nord"});
    EXPECT_EQ(r.out, QStringLiteral("1\t1\tBau \"Nord\" O'Brien\t\t1010 Wien\tATU1\n"));
    EXPECT_EQ(cli({"customers"}).out.count(QLatin1Char('\n')), 2);

    r = cli({"site", "add", "2", "Gartengasse 7, Hof"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The printed number is 2 * 10000 + 1 = 20001 for the first site of customer 2.
    EXPECT_EQ(r.out, QStringLiteral("20001\n"));
    EXPECT_EQ(cli({"sites", "2"}).out, QStringLiteral("1\t20001\tGartengasse 7, Hof\n"));
    // Customer 7 does not exist, so the site is refused with exit 1.
    r = cli({"site", "add", "7", "Nirgends"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("keinen Kunden mit dem Index 7")));

    // A new document without a customer gets the default customer.
    EXPECT_EQ(cli({"config", "set", "Standardkunde", "2"}).exitCode, 0);
    ws.writeFile(QStringLiteral("anbot.json"), R"({"header": {"Dokumenttyp": "Anbot"}})");
    r = cli({"recalc", ws.path(QStringLiteral("anbot.json")), "--json"});
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"Kopf\": \";Maria Steindl;Gartengasse 7;;;\"")))
        << r.out.toStdString();

    // Konfig.txt stores one byte per character (Ä as \xc4 below), and Ł has no such byte, so set
    // fails and names the character and its code point.
    r = cli({"config", "set", "Firmenname", "Łódź Bau"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("\"Ł\" (U+0141)"))) << r.err.toStdString();
    EXPECT_EQ(cli({"config", "set", "Firmenname", "Bau Ärger"}).exitCode, 0);
    // A misspelled key is a wrong call, exit 2, not a failure.
    EXPECT_EQ(cli({"config", "set", "Firmename", "x"}).exitCode, 2);
    const QByteArray konfig = ws.readFile(QStringLiteral("Konfigurationen/Konfig.txt"));
    // set rewrites the whole file in a fixed key order, from Datenbank and ANKOE at the start to
    // Zahlungsziel=30 at the end, including keys never set.
    EXPECT_TRUE(konfig.startsWith("Datenbank=;\r\nANKOE=;\r\n"));
    EXPECT_TRUE(konfig.contains("Firmenname=Bau \xc4rger;\r\n"));
    EXPECT_TRUE(konfig.contains("Standardkunde=2;\r\n"));
    EXPECT_TRUE(
        konfig.endsWith("FTPZertifikat=;\r\nWaehrungISO=EUR;\r\nLand=AT;\r\nIBAN=;\r\nBIC=;"
                        "\r\nZahlungsziel=30;\r\n"));
}

}  // namespace
