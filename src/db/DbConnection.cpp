#include "db/DbConnection.h"

#include <QDate>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <atomic>

#include <sqlite3.h>

#include "db/Schema.h"

namespace {

QString nextConnectionName() {
    static std::atomic<quint64> counter{0};
    return QStringLiteral("kestrovan-%1").arg(++counter);
}

// The engine's codes for a file another program holds locked beyond the
// busy timeout.
bool isLocked(const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6") ||
           error.databaseText().contains(QLatin1String("is locked"));
}

QString engineText(const QSqlError& error) {
    if (isLocked(error)) {
        return QStringLiteral(
                   "Die Datenbank wird gerade von einem anderen Programm benutzt. Bitte "
                   "versuchen Sie es in einem Augenblick noch einmal. (%1)")
            .arg(error.databaseText());
    }
    QString text = error.databaseText();
    if (text.isEmpty()) {
        text = error.text();
    }
    if (!error.driverText().isEmpty() && error.driverText() != text) {
        text = error.driverText() + QStringLiteral(": ") + text;
    }
    return text;
}

// instr(text, part) for the searches of the lists: without regard to case,
// umlauts included; the 1-based position or 0.
void caseInsensitiveInstr(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL ||
        sqlite3_value_type(values[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(values[0])),
                          sqlite3_value_bytes(values[0]));
    const QString part =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(values[1])),
                          sqlite3_value_bytes(values[1]));
    sqlite3_result_int64(context, text.indexOf(part, 0, Qt::CaseInsensitive) + 1);
}

// A search that silently compared case would find less than the user
// expects, so a connection without the function is refused.
void registerFunctions(QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    sqlite3* sqlite = qstrcmp(handle.typeName(), "sqlite3*") == 0
                          ? *static_cast<sqlite3* const*>(handle.data())
                          : nullptr;
    const int result =
        sqlite ? sqlite3_create_function(sqlite, "instr", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                         nullptr, caseInsensitiveInstr, nullptr, nullptr)
               : SQLITE_MISUSE;
    if (result != SQLITE_OK) {
        throw DbError(QStringLiteral("Die Suchfunktion der Datenbank kann nicht eingerichtet "
                                     "werden (Fehler %1).")
                          .arg(result));
    }
}

}  // namespace

DbConnection::DbConnection(const QString& path) : path_(path), name_(nextConnectionName()) {
    if (path.isEmpty()) {
        throw DbError(QStringLiteral("Es ist keine Datenbank angegeben."));
    }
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
        registerFunctions(db_);
        // The first statement reads the file header, so a file that is not a
        // database fails here.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        // A new file, and one without any table of the schema (0 bytes, or
        // left by a crash during its first creation), gets the whole schema.
        // A file with some of the tables is the migration's to complete.
        created_ = Schema::createWhereNone(*this);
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

bool DbConnection::isThere(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString DbConnection::errorText(const QSqlError& error) {
    return engineText(error);
}

QStringList DbConnection::integrityProblems() {
    QStringList problems;
    QSqlQuery query = exec(QStringLiteral("PRAGMA quick_check"));
    while (query.next()) {
        const QString line = query.value(0).toString();
        if (line != QLatin1String("ok")) {
            problems.append(line);
        }
    }
    return problems;
}

QStringList DbConnection::tableNames() {
    QStringList names;
    QSqlQuery query = exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (query.next()) {
        names.append(query.value(0).toString());
    }
    return names;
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
