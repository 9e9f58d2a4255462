#pragma once

#include <gtest/gtest.h>
#include <QString>
#include <ostream>
#include <string>

#include "db/SqlDialect.h"

// Database tests run on both engines: SQLite in a file of the test's
// workspace, PostgreSQL in a database of its own on the tests' throw-away
// server (started by ctest, see scripts/pg-test-server.sh).
inline const auto kBothEngines = ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres);

// How a test's parameter is shown.
inline void PrintTo(DbEngine engine, std::ostream* out) {
    *out << (engine == DbEngine::Postgres ? "PostgreSQL" : "SQLite");
}

// "Sqlite" or "Postgres", for the names of parameterised tests.
std::string engineName(const ::testing::TestParamInfo<DbEngine>& info);

// The folder of the test server's socket: KESTROVAN_TEST_PG_DIR, else the
// one the server's start wrote down. Empty when no server runs.
QString testServerFolder();

// A new, empty database of the engine, gone again with the object. For
// SQLite it is the file at sqliteFile (not created here).
class TestDatabase {
  public:
    TestDatabase(DbEngine engine, const QString& sqliteFile);
    ~TestDatabase();

    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    DbEngine engine() const { return engine_; }
    // The location as Konfig.txt holds it: a file path or a connection URI.
    const QString& location() const { return location_; }

    // A further empty server database (for copies between databases),
    // dropped with this object.
    QString anotherServerDatabase();

  private:
    QString createServerDatabase();

    DbEngine engine_;
    QString location_;
    QStringList serverDatabases_;
};
