/*
 * Creates a PostgreSQL database per TestDatabase on the tests' local server, or for SQLite only
 * keeps the given file path, and drops every server database it made when destroyed. Server work
 * goes through runOnServer, which opens a short-lived connection to the postgres administration
 * database over the socket folder that testServerFolder() finds.
 */
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {

// Runs one statement on the server's administration database.
QString runOnServer(const QString& sql) {
    static std::atomic<int> counter{0};
    // Qt keeps named connections process-wide, so each call needs its own name; the atomic counter
    // keeps names unique across threads.
    const QString name = QStringLiteral("test-admin-%1").arg(++counter);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(testServerFolder());
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(QStringLiteral("kestrovan"));
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (!query.exec(sql)) {
                error = query.lastError().text();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

}  // namespace

// Names the cases of a test parameterized by engine, e.g. a suffix Postgres or Sqlite.
std::string engineName(const ::testing::TestParamInfo<DbEngine>& info) {
    return info.param == DbEngine::Postgres ? "Postgres" : "Sqlite";
}

QString testServerFolder() {
    // The environment variable wins over the state file; an empty result means no server.
    const QString fromEnvironment = qEnvironmentVariable("KESTROVAN_TEST_PG_DIR");
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    QFile state(QStringLiteral(KESTROVAN_TEST_PG_STATE));
    if (!state.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromLocal8Bit(state.readAll()).trimmed();
}

TestDatabase::TestDatabase(DbEngine engine, const QString& sqliteFile) : engine_(engine) {
    location_ = engine == DbEngine::Postgres ? createServerDatabase() : sqliteFile;
}

TestDatabase::~TestDatabase() {
    for (const QString& database : serverDatabases_) {
        // IF EXISTS covers names whose creation failed; WITH (FORCE) drops a database even while
        // connections to it stay open.
        runOnServer(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database));
    }
}

QString TestDatabase::anotherServerDatabase() {
    return createServerDatabase();
}

QString TestDatabase::createServerDatabase() {
    const QString folder = testServerFolder();
    if (folder.isEmpty()) {
        ADD_FAILURE() << "Der PostgreSQL-Server der Tests läuft nicht (ctest startet ihn, "
                         "sonst: scripts/pg-test-server.sh start DATEI und KESTROVAN_TEST_PG_DIR)";
        // A URI to a socket folder that does not exist, so opening it fails.
        return QStringLiteral("postgresql://kestrovan@/fehlt?host=/nicht-da");
    }
    static std::atomic<int> counter{0};
    // Process ID and counter keep names apart between test programs using the server at once, e.g.
    // kt_4711_3.
    const QString name =
        QStringLiteral("kt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    // Sorted as an Austrian office's server sorts texts (a, Ä, b, B), not
    // by code as SQLite does: an order that depends on the engine shows.
    const QString error =
        runOnServer(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 LOCALE_PROVIDER icu "
                                   "ICU_LOCALE 'de-AT'")
                        .arg(name));
    if (!error.isEmpty()) {
        ADD_FAILURE() << "CREATE DATABASE: " << error.toStdString();
    }
    serverDatabases_.append(name);
    return QStringLiteral("postgresql://kestrovan@/%1?host=%2").arg(name, folder);
}
