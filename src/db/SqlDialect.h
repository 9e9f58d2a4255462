#pragma once

#include <QString>
#include <QStringList>

// The two database engines the program works with: SQLite for one PC (a
// file), PostgreSQL for an office whose workstations share one server.
enum class DbEngine { Sqlite, Postgres };

// Where the two engines need different SQL, and only there. Every other
// statement of the program is written once, for both: identifiers in double
// quotes, dates as ISO text, values bound as parameters.
class SqlDialect {
  public:
    explicit SqlDialect(DbEngine engine) : engine_(engine) {}

    // A PostgreSQL connection URI ("postgresql://user@host:5432/kestrovan")
    // rather than a file path.
    static bool isServerLocation(const QString& location);
    static DbEngine engineOf(const QString& location) {
        return isServerLocation(location) ? DbEngine::Postgres : DbEngine::Sqlite;
    }

    DbEngine engine() const { return engine_; }
    bool isPostgres() const { return engine_ == DbEngine::Postgres; }

    // The statement as the engine is given it. PostgreSQL folds names
    // without quotes to lower case, while SQLite compares every name without
    // regard to case; so on PostgreSQL the names in double quotes are folded
    // too, and "Index", "INDEX" and Index all name the one column index.
    QString statement(const QString& sql) const;

    // The definition of a column of the schema ("Kunde" TEXT(255)) for a
    // declared type of the Windows database format; COUNTER is the key that
    // counts up.
    QString columnDefinition(const QString& name, const QString& declaredType) const;
    // The engine's type for a declared type (MEMO, CURRENCY, DATE, ...).
    QString columnType(const QString& declaredType) const;

    // Starts a transaction that writes: on SQLite it takes the write lock at
    // once, so that what it reads stays true until it commits.
    QString beginWrite() const;
    // Serialises the transactions that take the lock of the same name until
    // they end. Empty on SQLite, where beginWrite() already holds the lock.
    QString lockStatement() const;

    // The id that the last insert into a table with a counter assigned.
    QString lastInsertIdQuery() const;

    // The tables of the database (one column: the name).
    QString tableNamesQuery() const;
    // Every column: table, column, type, not null (0/1), default, place in
    // the primary key (0 = none), ordered by table and place.
    QString columnsQuery() const;
    // The names of the indexes (one column).
    QString indexNamesQuery() const;

    // Sets the counter of a table's key to at least its highest key, so a
    // key given out once is never given again. Values: table name, then (on
    // SQLite) the lowest counter to keep.
    QString counterValueQuery(const QString& table, const QString& column) const;
    QStringList setCounterStatements(const QString& table, const QString& column,
                                     qint64 atLeast) const;

    // Statements that a new database needs besides its tables: the search
    // function instr() on PostgreSQL (SQLite's connection brings its own).
    QStringList functionStatements() const;
    // Whether the database lacks a function of functionStatements(); the
    // query gives the count of those present.
    QString functionCountQuery() const;
    int functionCount() const;

    // A text expression to order by, so that both engines order alike: by
    // the characters' code points, as SQLite's BINARY does, whatever the
    // server's locale (ucs_basic; a name that the folding of statement()
    // leaves as it is).
    QString textOrder(const QString& expression) const;

    // The engine's version (one row, one column).
    QString versionQuery() const;
    // Starts a transaction that only reads and sees one state of the
    // database until it ends, whatever others write meanwhile.
    QString beginSnapshotRead() const;

  private:
    DbEngine engine_;
};
