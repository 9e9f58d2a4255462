#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "db/DbError.h"

// One connection to the database file for the length of one operation: opened
// by the constructor, closed by the destructor. A file that does not exist
// yet is created with the complete current schema. Every statement takes its
// values as bound parameters; a failing statement throws DbError.
class DbConnection {
  public:
    explicit DbConnection(const QString& path);
    ~DbConnection();

    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    const QString& path() const { return path_; }
    // True when this connection created the file and its schema.
    bool created() const { return created_; }

    // Runs one statement with its values bound in order and returns the
    // query positioned before the first row.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});

    // The first column of the first row, or an invalid QVariant without rows.
    QVariant scalar(const QString& sql, const QVariantList& values = {});

    // The id that the last insert of this connection assigned.
    qint64 lastInsertId();

    QSqlDatabase& database() { return db_; }

  private:
    QString path_;
    QString name_;
    QSqlDatabase db_;
    bool created_ = false;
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

// Dates are stored as ISO text yyyy-MM-dd.
QVariant sqlDate(const QDate& date);
QDate dateFromSql(const QVariant& value);
