#include <gtest/gtest.h>

#include <QFileInfo>

#include "db/ConnectionCheck.h"
#include "db/DbConnection.h"
#include "support/TempWorkspace.h"

namespace {

class ConnectionCheckTest : public ::testing::TestWithParam<DbEngine> {};

// A working database reports its engine and version, and whether its
// schema is current or what the migration would do.
TEST_P(ConnectionCheckTest, WorkingDatabaseReportsEngineVersionAndSchema) {
    TempWorkspace ws(GetParam());
    { DbConnection create(ws.database()); }

    ConnectionCheck::Result current = ConnectionCheck::run(ws.database());
    ASSERT_TRUE(current.ok) << current.error.toStdString();
    EXPECT_EQ(current.engine, GetParam());
    EXPECT_FALSE(current.version.isEmpty());
    EXPECT_TRUE(current.version.front().isDigit()) << current.version.toStdString();
    EXPECT_TRUE(current.pending.isEmpty());
    EXPECT_FALSE(current.created);
    EXPECT_TRUE(current.text().contains(GetParam() == DbEngine::Postgres
                                            ? QStringLiteral("PostgreSQL ")
                                            : QStringLiteral("SQLite ")))
        << current.text().toStdString();
    EXPECT_TRUE(current.text().contains(QStringLiteral("aktuell")));

    {
        DbConnection c(ws.database());
        c.exec(QStringLiteral("DROP INDEX \"Dokumente_Datum\""));
    }
    ConnectionCheck::Result stale = ConnectionCheck::run(ws.database());
    ASSERT_TRUE(stale.ok) << stale.error.toStdString();
    EXPECT_EQ(stale.pending, QStringList{QStringLiteral("fehlende Indizes anlegen")});
    EXPECT_TRUE(stale.text().contains(QStringLiteral("- fehlende Indizes anlegen")));
}

INSTANTIATE_TEST_SUITE_P(Engines, ConnectionCheckTest, kBothEngines, engineName);

TEST(ConnectionCheck, EmptyServerDatabaseGetsTheSchema) {
    TempWorkspace ws(DbEngine::Postgres);
    const ConnectionCheck::Result result = ConnectionCheck::run(ws.database());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.created);
    EXPECT_TRUE(result.text().contains(QStringLiteral("angelegt")));
}

// What fails says why in German, and a test never creates a file.
TEST(ConnectionCheck, FailuresAndMissingFileAreReported) {
    TempWorkspace ws;
    const struct {
        const char* what;
        QString location;
        bool ok;
        const char* reported;
    } cases[] = {
        {"wrong socket folder", QStringLiteral("postgresql://kestrovan@/kestrovan?host=/nicht-da"),
         false, "kann nicht geöffnet werden"},
        {"password in the address", QStringLiteral("postgresql://kestrovan:geheim@localhost/k"),
         false, "~/.pgpass"},
        {"password as option", QStringLiteral("postgresql://kestrovan@localhost/k?password=geheim"),
         false, "~/.pgpass"},
        {"folder missing", ws.path(QStringLiteral("fehlt/db.sqlite")), false, "existiert nicht"},
        {"not a database", ws.path(QStringLiteral("Konfigurationen")), false,
         "kann nicht geöffnet werden"},
        {"file not there yet", ws.path(QStringLiteral("neu.sqlite")), true, "gibt es noch nicht"},
        {"nothing given", QString(), false, "keine Datenbank"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ConnectionCheck::Result result = ConnectionCheck::run(c.location);
        EXPECT_EQ(result.ok, c.ok) << result.error.toStdString();
        EXPECT_TRUE(result.text().contains(QString::fromUtf8(c.reported)))
            << result.text().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(ws.path(QStringLiteral("neu.sqlite"))));
    EXPECT_TRUE(
        ConnectionCheck::refusal(QStringLiteral("postgresql://kestrovan@localhost/k")).isEmpty());
}

// No NFS or SMB mount here: a database in an ordinary folder gives no warning
// in the check, while the check still reports it.
TEST(NetworkShareWarning, OrdinaryFolderGivesNone) {
    TempWorkspace ws;
    ws.writeKonfigWithDatabase();
    { DbConnection create(ws.database()); }
    EXPECT_EQ(DbConnection::networkShareWarning(ws.database()), QString());
    EXPECT_TRUE(ConnectionCheck::run(ws.database()).warning.isEmpty());
    const CliResult check =
        runCli({QStringLiteral("--home"), ws.workspace().folder(), QStringLiteral("check")});
    EXPECT_TRUE(check.out.contains(QStringLiteral("Datenbank: ") + ws.database()))
        << check.out.toStdString();
    EXPECT_FALSE(check.out.contains(QStringLiteral("WARNUNG"))) << check.out.toStdString();
    EXPECT_FALSE(check.out.contains(QStringLiteral("Netzlaufwerk")));
}

}  // namespace
