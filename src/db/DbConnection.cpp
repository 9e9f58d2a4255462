#include "db/DbConnection.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>

#include <sqlite3.h>
#include <sys/vfs.h>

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
    // SQLite's busy and locked; the server's lock time-out and deadlock.
    return code == QLatin1String("5") || code == QLatin1String("6") ||
           code == QLatin1String("55P03") || code == QLatin1String("40P01") ||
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

// The server, port, database and user of a connection URI; what follows
// "?" goes to the connection as options (sslmode, service, a socket folder
// as host, ...).
struct ServerLocation {
    QString host;
    int port = -1;
    QString database;
    QString user;
    QStringList options;
};

ServerLocation serverLocation(const QString& uri) {
    const QUrl url(uri.trimmed(), QUrl::StrictMode);
    if (!url.isValid()) {
        throw DbError(QStringLiteral("Die Adresse %1 ist keine gültige PostgreSQL-Adresse "
                                     "(postgresql://benutzer@server:5432/datenbank).")
                          .arg(uri));
    }
    if (!url.password().isEmpty()) {
        throw DbError(QStringLiteral(
            "Das Passwort gehört nicht in die Adresse der Datenbank. Bitte tragen Sie es in "
            "~/.pgpass ein (oder setzen Sie PGPASSWORD)."));
    }
    ServerLocation location;
    location.host = url.host();
    location.port = url.port(-1);
    location.database = url.path().mid(1);
    location.user = url.userName();
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        const QString k = key.trimmed().toLower();
        if (k == QLatin1String("password")) {
            throw DbError(QStringLiteral(
                "Das Passwort gehört nicht in die Adresse der Datenbank. Bitte tragen Sie es in "
                "~/.pgpass ein (oder setzen Sie PGPASSWORD)."));
        }
        if (k == QLatin1String("host")) {
            location.host = value;
        } else if (k == QLatin1String("port")) {
            location.port = value.toInt();
        } else if (k == QLatin1String("dbname")) {
            location.database = value;
        } else if (k == QLatin1String("user")) {
            location.user = value;
        } else if (!k.isEmpty() && !k.contains(QLatin1Char(';')) && !value.contains(u';') &&
                   !value.contains(u' ')) {
            location.options.append(k + QLatin1Char('=') + value);
        }
    }
    return location;
}

// The server connections of one thread that are open but not in use, by
// location. Opening one costs a new server process and several round trips,
// far more than most operations themselves; an operation takes an idle one
// and gives it back. Closed when the thread ends.
class IdleServerConnections {
  public:
    ~IdleServerConnections() {
        for (const QString& name : std::as_const(names_)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }

    // The name of an idle connection to the location, taken out; empty for none.
    QString take(const QString& location) { return names_.take(location); }
    void give(const QString& location, const QString& name) {
        // One idle connection per location is enough for a thread's
        // operations, which run one after the other.
        const QString earlier = names_.take(location);
        if (!earlier.isEmpty()) {
            QSqlDatabase::database(earlier, false).close();
            QSqlDatabase::removeDatabase(earlier);
        }
        names_.insert(location, name);
    }

  private:
    QHash<QString, QString> names_;
};

IdleServerConnections& idleServerConnections() {
    static thread_local IdleServerConnections idle;
    return idle;
}

// Whether a statement starts or ends a transaction ("ROLLBACK TO" a
// savepoint does not end it).
bool startsTransaction(const QString& sql) {
    return sql.startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive);
}
bool endsTransaction(const QString& sql) {
    return (sql.startsWith(QLatin1String("COMMIT"), Qt::CaseInsensitive) ||
            sql.startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive)) &&
           !sql.contains(QLatin1String(" TO "), Qt::CaseInsensitive);
}

}  // namespace

DbConnection::DbConnection(const QString& path)
    : path_(path), name_(nextConnectionName()), dialect_(SqlDialect::engineOf(path)) {
    if (path.trimmed().isEmpty()) {
        throw DbError(QStringLiteral("Es ist keine Datenbank angegeben."));
    }
    if (dialect_.isPostgres()) {
        if (reuseServerConnection()) {
            return;
        }
        openServer();
    } else {
        openSqlite();
    }
    try {
        // A new database, and one without any table of the schema (0 bytes,
        // or left by a crash during its first creation), gets the whole
        // schema. One with some of the tables is the migration's to complete.
        created_ = Schema::createWhereNone(*this);
    } catch (const DbError& error) {
        discard();
        throw DbError(QStringLiteral("Die Datenbank %1 kann nicht geöffnet werden: %2")
                          .arg(path, error.text()));
    }
}

void DbConnection::openSqlite() {
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(path_);
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db_.open()) {
        const QString text = engineText(db_.lastError());
        discard();
        throw DbError(
            QStringLiteral("Die Datenbank %1 kann nicht geöffnet werden: %2").arg(path_, text));
    }
    try {
        registerFunctions(db_);
        // The first statement reads the file header, so a file that is not a
        // database fails here. On a network share the rollback journal
        // replaces the log, which needs memory shared between the programs.
        exec(onNetworkShare(path_) ? QStringLiteral("PRAGMA journal_mode=DELETE")
                                   : QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    } catch (const DbError& error) {
        discard();
        throw DbError(QStringLiteral("Die Datenbank %1 kann nicht geöffnet werden: %2")
                          .arg(path_, error.text()));
    }
}

void DbConnection::openServer() {
    const QString failed = QStringLiteral("Die Datenbank %1 kann nicht geöffnet werden: %2");
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        throw DbError(failed.arg(
            path_, QStringLiteral("Der PostgreSQL-Treiber von Qt fehlt (Paket libqt6sql6-psql).")));
    }
    ServerLocation location;
    try {
        location = serverLocation(path_);
    } catch (const DbError& error) {
        throw DbError(failed.arg(path_, error.text()));
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
    db_.setHostName(location.host);
    if (location.port > 0) {
        db_.setPort(location.port);
    }
    db_.setDatabaseName(location.database);
    db_.setUserName(location.user);
    QStringList options = location.options;
    options.append(QStringLiteral("connect_timeout=10"));
    options.append(QStringLiteral("application_name=Kestrovan"));
    db_.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db_.open()) {
        const QString text = engineText(db_.lastError());
        discard();
        throw DbError(failed.arg(path_, text));
    }
    try {
        exec(QStringLiteral("SET client_min_messages = warning"));
        // A statement waiting for what another workstation holds (its save,
        // its import of the same catalog) gives up after a minute, with the
        // message of a busy database file.
        exec(QStringLiteral("SET lock_timeout = '60s'"));
    } catch (const DbError& error) {
        discard();
        throw DbError(failed.arg(path_, error.text()));
    }
}

DbConnection::~DbConnection() {
    // A server connection goes back to the thread's idle ones, unless it
    // is still within a transaction (left by a failure) or broken.
    if (dialect_.isPostgres() && db_.isOpen() && !inTransaction_ &&
        db_.lastError().type() != QSqlError::ConnectionError) {
        db_ = QSqlDatabase();
        idleServerConnections().give(path_, name_);
        return;
    }
    discard();
}

void DbConnection::discard() {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

bool DbConnection::reuseServerConnection() {
    const QString name = idleServerConnections().take(path_);
    if (name.isEmpty()) {
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(name, false);
    // The server may have ended it meanwhile (a restart, an idle time-out).
    QSqlQuery probe(db);
    if (!db.isOpen() || !probe.exec(QStringLiteral("SELECT 1"))) {
        probe = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return false;
    }
    name_ = name;
    db_ = db;
    return true;
}

bool DbConnection::isThere(const QString& path) {
    if (SqlDialect::isServerLocation(path)) {
        return true;
    }
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool DbConnection::onNetworkShare(const QString& path) {
    if (path.isEmpty() || SqlDialect::isServerLocation(path)) {
        return false;
    }
    // The folder decides: the file itself may not be there yet.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct statfs info {};
    if (statfs(folder.constData(), &info) != 0) {
        return false;
    }
    constexpr unsigned long kNfs = 0x6969;
    constexpr unsigned long kSmb = 0x517B;
    constexpr unsigned long kCifs = 0xFF534D42;
    constexpr unsigned long kSmb2 = 0xFE534D42;
    const auto type = static_cast<unsigned long>(info.f_type);
    return type == kNfs || type == kSmb || type == kCifs || type == kSmb2;
}

QString DbConnection::networkShareWarning(const QString& path) {
    if (!onNetworkShare(path)) {
        return QString();
    }
    return QStringLiteral(
               "Die Datenbank %1 liegt auf einem Netzlaufwerk. Eine SQLite-Datei darf nicht von "
               "mehreren Arbeitsplätzen zugleich benutzt werden; für gemeinsame Arbeit richten "
               "Sie bitte eine PostgreSQL-Datenbank ein (Datenbank=postgresql://…).")
        .arg(path);
}

QString DbConnection::errorText(const QSqlError& error) {
    return engineText(error);
}

QStringList DbConnection::integrityProblems() {
    QStringList problems;
    if (dialect_.isPostgres()) {
        // The server keeps its files whole itself.
        return problems;
    }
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
    QSqlQuery query = exec(dialect_.tableNamesQuery());
    while (query.next()) {
        names.append(query.value(0).toString());
    }
    return names;
}

QSqlQuery DbConnection::exec(const QString& sql, const QVariantList& values) {
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    const QString statement = dialect_.statement(sql);
    if (startsTransaction(statement)) {
        inTransaction_ = true;
    } else if (endsTransaction(statement)) {
        inTransaction_ = false;
    }
    if (values.isEmpty() && dialect_.isPostgres()) {
        // Definitions and transaction statements cannot be prepared on the
        // server; a statement without values needs no preparing.
        if (!query.exec(statement)) {
            throw DbError(engineText(query.lastError()));
        }
        return query;
    }
    if (!query.prepare(statement)) {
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

QSqlQuery DbConnection::prepared(const QString& sql) {
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    if (!query.prepare(dialect_.statement(sql))) {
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
    return scalar(dialect_.lastInsertIdQuery()).toLongLong();
}

void DbConnection::lock(const QString& name) {
    const QString statement = dialect_.lockStatement();
    if (!statement.isEmpty()) {
        exec(statement, {name});
    }
}

Transaction::Transaction(DbConnection& connection) : connection_(connection) {
    connection_.exec(connection_.dialect().beginWrite());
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
