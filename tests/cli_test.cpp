#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

#include "app/ConfigStore.h"
#include "db/DbConnection.h"
#include "support/TempWorkspace.h"

namespace {

TEST(Cli, ConfigPrintsTheStoreAsTheProgramUsesIt) {
    TempWorkspace ws;
    ws.writeFile(
        QStringLiteral("Konfigurationen/Konfig.txt"),
        "MWST=20,5;\r\nAutomatischerRabatt=3;\r\nAusfuellpruefung=7;\r\nFirmenname=Bau \xe4;\r\n");
    ws.writeFile(QStringLiteral("Konfigurationen/Formulare.txt"),
                 "FormularAnbotNormal=anbot.txt;\r\n");
    const CliResult r =
        runCli({QStringLiteral("--home"), ws.workspace().folder(), QStringLiteral("config")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), ConfigStore::konfigKeys().size() + 4);
    EXPECT_EQ(lines.at(0), QStringLiteral("Datenbank="));
    EXPECT_TRUE(lines.contains(QStringLiteral("MWST=20.5")));
    EXPECT_TRUE(lines.contains(QStringLiteral("AutomatischerRabatt=3.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Ausfuellpruefung=1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("FortlaufendeNummerVorschlagen=0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("AutomatischeUpdates=1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Firmenname=Bau ä")));
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("FormularAnbotNormal=anbot.txt"));
    EXPECT_EQ(lines.last(), QStringLiteral("FormularAnbotAlternativ="));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST(Cli, ConfigCreatesAMissingKonfigWithTheMessageOnStderr) {
    TempWorkspace ws;
    const CliResult r =
        runCli({QStringLiteral("--home"), ws.workspace().folder(), QStringLiteral("config")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(
        r.err.contains(QStringLiteral("Konfigfile wurde nicht gefunden und daher neu erstellt.")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("Formulare.txt konnte nicht gefunden werden!")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("MWST=20\n")));
    EXPECT_TRUE(QFileInfo::exists(ws.workspace().konfigFile()));
}

TEST(Cli, InitDemoThenCheckAndMigrate) {
    TempWorkspace ws;
    const QString folder = ws.path(QStringLiteral("neu"));
    const CliResult init = runCli({QStringLiteral("init"), folder, QStringLiteral("--demo")});
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    for (const char* sub : {"Konfigurationen/Konfig.txt", "Konfigurationen/Formulare.txt",
                            "Konfigurationen/Kombinationen.txt", "Auftraege", "Updates",
                            "Kestrovan.sqlite", "XML", "Protokolle"}) {
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(sub)))) << sub;
    }
    {
        DbConnection c(QDir(folder).filePath(QStringLiteral("Kestrovan.sqlite")));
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
    EXPECT_TRUE(migrate.out.isEmpty()) << migrate.out.toStdString();

    EXPECT_EQ(ws.readFile(QStringLiteral("neu/Konfigurationen/Kombinationen.txt")), QByteArray());

    // A second init changes nothing that exists.
    const QByteArray konfig = ws.readFile(QStringLiteral("neu/Konfigurationen/Konfig.txt"));
    ws.writeFile(QStringLiteral("neu/Konfigurationen/Kombinationen.txt"), "Mauer\r\n");
    EXPECT_EQ(runCli({QStringLiteral("init"), folder}).exitCode, 0);
    EXPECT_EQ(ws.readFile(QStringLiteral("neu/Konfigurationen/Konfig.txt")), konfig);
    EXPECT_EQ(ws.readFile(QStringLiteral("neu/Konfigurationen/Kombinationen.txt")),
              QByteArray("Mauer\r\n"));
}

TEST(Cli, BrokenDatabaseAndMissingFormFileFailTheCheck) {
    TempWorkspace ws;
    ws.writeFile(QStringLiteral("Konfigurationen/Konfig.txt"), "Datenbank=kaputt.sqlite;\r\n");
    ws.writeFile(QStringLiteral("Konfigurationen/Formulare.txt"),
                 "FormularRechungNormal=fehlt.txt;\r\n");
    ws.writeFile(QStringLiteral("kaputt.sqlite"), QByteArray("kein SQLite").repeated(100));
    const CliResult check =
        runCli({QStringLiteral("--home"), ws.workspace().folder(), QStringLiteral("check")});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.out.contains(QStringLiteral("fehlt.txt fehlt")));
    EXPECT_TRUE(check.out.contains(QStringLiteral("2 Problem(e)")));

    const CliResult migrate = runCli({QStringLiteral("--home"), ws.workspace().folder(),
                                      QStringLiteral("db"), QStringLiteral("migrate")});
    EXPECT_EQ(migrate.exitCode, 1);
    EXPECT_TRUE(migrate.err.contains(QStringLiteral("not a database")))
        << migrate.err.toStdString();
}

TEST(Cli, MigrateCreatesAMissingDatabaseAndPrintsItsStatements) {
    TempWorkspace ws;
    ws.writeFile(QStringLiteral("Konfigurationen/Konfig.txt"), "Datenbank=daten/firma.sqlite;\r\n");
    QDir().mkpath(ws.path(QStringLiteral("daten")));
    const CliResult r = runCli({QStringLiteral("--home"), ws.workspace().folder(),
                                QStringLiteral("db"), QStringLiteral("migrate")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("CREATE TABLE [Dokumente]")));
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
