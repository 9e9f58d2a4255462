#include "db/DbConnection.h"

#include <QDate>
#include <QFileInfo>
#include <QSqlError>
#include <atomic>

#include "db/Schema.h"

namespace {

QString nextConnectionName() {
    static std::atomic<quint64> counter{0};
    return QStringLiteral("kestrovan-%1").arg(++counter);
}

QString engineText(const QSqlError& error) {
    QString text = error.databaseText();
    if (text.isEmpty()) {
        text = error.text();
    }
    if (!error.driverText().isEmpty() && error.driverText() != text) {
        text = error.driverText() + QStringLiteral(": ") + text;
    }
    return text;
}

}  // namespace

DbConnection::DbConnection(const QString& path) : path_(path), name_(nextConnectionName()) {
    if (path.isEmpty()) {
        throw DbError(QStringLiteral("Es ist keine Datenbank angegeben."));
    }
    const bool existed = QFileInfo::exists(path);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(path);
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db_.open()) {
        const QString text = engineText(db_.lastError());
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw DbError(
            QStringLiteral("Die Datenbank %1 kann nicht geöffnet werden: %2").arg(path, text));
    }
    try {
        // The first statement reads the file header, so a file that is not a
        // database fails here.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        if (!existed) {
            Schema::create(*this);
            created_ = true;
        }
    } catch (const DbError& error) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw DbError(QStringLiteral("Die Datenbank %1 kann nicht geöffnet werden: %2")
                          .arg(path, error.text()));
    }
}

DbConnection::~DbConnection() {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

QSqlQuery DbConnection::exec(const QString& sql, const QVariantList& values) {
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        throw DbError(engineText(query.lastError()));
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        throw DbError(engineText(query.lastError()));
    }
    return query;
}

QVariant DbConnection::scalar(const QString& sql, const QVariantList& values) {
    QSqlQuery query = exec(sql, values);
    if (query.next()) {
        return query.value(0);
    }
    return QVariant();
}

qint64 DbConnection::lastInsertId() {
    return scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

Transaction::Transaction(DbConnection& connection) : connection_(connection) {
    connection_.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            connection_.exec(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
            // The engine already rolled back after the failure.
        }
    }
}

void Transaction::commit() {
    connection_.exec(QStringLiteral("COMMIT"));
    done_ = true;
}

QVariant sqlDate(const QDate& date) {
    if (!date.isValid()) {
        return QVariant(QMetaType(QMetaType::QString));
    }
    return date.toString(Qt::ISODate);
}

QDate dateFromSql(const QVariant& value) {
    if (value.isNull()) {
        return QDate();
    }
    const QString text = value.toString();
    QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    return date;
}
