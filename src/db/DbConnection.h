#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "db/DbError.h"
#include "db/SqlDialect.h"

// One connection to the database for the length of one operation: opened by
// the constructor, closed by the destructor (a server connection is kept open
// for the thread's next operation on the same database). The location is a file path
// (SQLite) or a PostgreSQL connection URI; the password of a server comes
// from PostgreSQL's own places (~/.pgpass, PGPASSWORD, a service file),
// never from the URI. A database that does not exist yet, or holds none of
// the schema's tables, gets the complete current schema. Every statement
// takes its values as bound parameters; a failing statement throws DbError.
class DbConnection {
  public:
    explicit DbConnection(const QString& path);
    ~DbConnection();

    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    const QString& path() const { return path_; }
    const SqlDialect& dialect() const { return dialect_; }
    // True when this connection created the schema.
    bool created() const { return created_; }

    // Runs one statement with its values bound in order and returns the
    // query positioned before the first row.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});

    // A statement prepared once, to be bound and run many times.
    QSqlQuery prepared(const QString& sql);

    // The first column of the first row, or an invalid QVariant without rows.
    QVariant scalar(const QString& sql, const QVariantList& values = {});

    // The id that the last insert of this connection assigned.
    qint64 lastInsertId();

    // Within a transaction: waits until no other transaction holds the lock
    // of this name, and holds it until the transaction ends. Transactions of
    // other workstations that take it run one after the other.
    void lock(const QString& name);

    // What the engine's own check of the file finds wrong: empty when the
    // file is whole.
    QStringList integrityProblems();

    // The tables the file holds, as the engine spells them.
    QStringList tableNames();

    QSqlDatabase& database() { return db_; }

    // Whether the database is there. Readers that find none see no rows
    // rather than create one; only what stores something creates it. A
    // server's database is always there.
    static bool isThere(const QString& path);

    // Whether the folder of a database file lies on a network file system
    // (NFS, SMB/CIFS), where SQLite's locks cannot be trusted and its
    // write-ahead log does not work.
    static bool onNetworkShare(const QString& path);
    // The German warning for such a file, empty for any other location.
    static QString networkShareWarning(const QString& path);

    // The text of a failing statement: the engine's words, a file locked by
    // another program in German.
    static QString errorText(const QSqlError& error);

  private:
    void openSqlite();
    void openServer();
    // Takes an idle connection of this thread to the same server database;
    // false when there is none that still works.
    bool reuseServerConnection();
    // Closes the connection and forgets it.
    void discard();

    QString path_;
    QString name_;
    SqlDialect dialect_;
    QSqlDatabase db_;
    bool created_ = false;
    bool inTransaction_ = false;
};

// Runs the statements of one operation as a whole: rolls back in the
// destructor unless commit() was called.
class Transaction {
  public:
    explicit Transaction(DbConnection& connection);
    ~Transaction();

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

  private:
    DbConnection& connection_;
    bool done_ = false;
};

// Reads with a connection of its own: read(connection) gives the result. A
// database that is not there yet holds nothing (Result{}), and reading does
// not create it. A failing read comes with leadIn, what was being read, first.
template <typename Result, typename Read>
Result readDatabase(const QString& path, const QString& leadIn, Read&& read) {
    if (!DbConnection::isThere(path)) {
        return Result{};
    }
    return withLeadIn(leadIn, [&] {
        DbConnection connection(path);
        return Result(read(connection));
    });
}

// Dates are stored as ISO text yyyy-MM-dd.
QVariant sqlDate(const QDate& date);
QDate dateFromSql(const QVariant& value);
