/*
 * Copies every schema table from one database to another of either engine. run checks both ends
 * and opens a snapshot read on the source and one write transaction on the target. It then clears
 * the target, copies table by table, compares row counts and amount sums, and only then moves the
 * target's counters and commits. Each helper reports failure by throwing DbError, and the target
 * transaction then rolls back in its destructor.
 */
#include "db/DatabaseCopy.h"

#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>
#include <utility>

#include "db/DbConnection.h"
#include "db/Migration.h"
#include "db/Schema.h"

namespace {

// Wraps a name in double quotes so the engines take it as an identifier, with its case as written.
QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The columns whose sums the comparison checks: the amounts and the other
// numbers with decimals.
bool isAmount(const Schema::Column& column) {
    // The type is trimmed and upper-cased first, so " currency" counts; every other type, integers
    // included, is left out of the sums.
    const QString type = column.type.trimmed().toUpper();
    return type == QLatin1String("CURRENCY") || type == QLatin1String("DOUBLE") ||
           type == QLatin1String("SINGLE");
}

// Server, port and database of a connection URI, the parts that name the
// database whoever connects.
QString serverDatabase(const QString& uri) {
    const QUrl url(uri.trimmed());
    QString host = url.host().toLower();
    int port = url.port(5432);
    QString database = url.path().mid(1);
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        const QString k = key.trimmed().toLower();
        if (k == QLatin1String("host")) {
            host = value.toLower();
        } else if (k == QLatin1String("port")) {
            port = value.toInt();
        } else if (k == QLatin1String("dbname")) {
            database = value;
        }
    }
    return host + QLatin1Char('\n') + QString::number(port) + QLatin1Char('\n') + database;
}

QString filePath(const QString& path) {
    const QFileInfo info(path.trimmed());
    // canonicalFilePath resolves links and ".." but is empty for a file that does not exist yet,
    // and then the plain absolute path is used instead.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Reads the source within one transaction that sees one state of the
// database throughout, so that what the copy reads and what the comparison
// reads agree, whatever other workstations write meanwhile; it only reads and
// ends with a rollback.
class ReadTransaction {
  public:
    explicit ReadTransaction(DbConnection& connection) : connection_(connection) {
        // Beginning here and rolling back in the destructor ties the snapshot to the object's
        // scope, so every exit from run ends it.
        connection_.exec(connection_.dialect().beginSnapshotRead());
    }
    ~ReadTransaction() {
        try {
            connection_.exec(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
            // Nothing was written.
        }
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

  private:
    DbConnection& connection_;
};

// The row count and the sums of the amount columns of a table.
struct TableTotals {
    qint64 rows = 0;
    QList<double> sums;
};

TableTotals totals(DbConnection& connection, const Schema::Table& table,
                   const QStringList& amounts) {
    // One statement reads the count and every sum, so all come from the same row; column i+1 holds
    // the sum of amounts[i].
    QStringList columns{QStringLiteral("count(*)")};
    for (const QString& amount : amounts) {
        columns.append(QStringLiteral("sum(%1)").arg(quoted(amount)));
    }
    QSqlQuery query =
        connection.exec(QStringLiteral("SELECT %1 FROM %2")
                            .arg(columns.join(QStringLiteral(", ")), quoted(table.name)));
    TableTotals result;
    if (query.next()) {
        result.rows = query.value(0).toLongLong();
        for (int i = 0; i < amounts.size(); ++i) {
            result.sums.append(query.value(i + 1).toDouble());
        }
    }
    return result;
}

QString refusal(const QString& text) {
    return QStringLiteral("Die Datenbank wurde nicht kopiert: %1").arg(text);
}

// Copies the rows of one table with one prepared insert; the number of rows.
qint64 copyRows(DbConnection& source, DbConnection& target, const Schema::Table& table) {
    // columns and marks are built in the same loop, so the i-th selected value binds to the i-th
    // placeholder of the insert.
    QStringList columns;
    QStringList marks;
    for (const Schema::Column& column : table.columns) {
        columns.append(quoted(column.name));
        marks.append(QStringLiteral("?"));
    }
    const QString key = Schema::counterColumn(table);
    QSqlQuery rows = source.exec(
        QStringLiteral("SELECT %1 FROM %2%3")
            .arg(columns.join(QStringLiteral(", ")), quoted(table.name),
                 key.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + quoted(key)));
    QSqlQuery insert =
        target.prepared(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoted(table.name), columns.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", "))));
    const int count = static_cast<int>(table.columns.size());
    qint64 copied = 0;
    while (rows.next()) {
        for (int i = 0; i < count; ++i) {
            insert.bindValue(i, rows.value(i));
        }
        // The first failing row aborts the whole copy, and the message names its position or key
        // value; rows inserted before it are undone with the target transaction.
        if (!insert.exec()) {
            const QString row =
                key.isEmpty()
                    ? QStringLiteral("Zeile %1").arg(copied + 1)
                    : QStringLiteral("Zeile mit %1 %2").arg(key, rows.value(0).toString());
            throw DbError(
                refusal(QStringLiteral("Tabelle %1, %2 kann nicht übernommen werden: %3")
                            .arg(table.name, row, DbConnection::errorText(insert.lastError()))));
        }
        ++copied;
    }
    // next() also returns false on a read error, so lastError tells a finished table from one cut
    // short.
    if (!rows.lastError().isValid()) {
        return copied;
    }
    throw DbError(refusal(QStringLiteral("Tabelle %1 kann nicht gelesen werden: %2")
                              .arg(table.name, DbConnection::errorText(rows.lastError()))));
}

// Compares the row counts and the sums of the amount columns (to the cent);
// empty when they agree, else the first difference.
QString difference(DbConnection& source, DbConnection& target, const Schema::Table& table) {
    QStringList amounts;
    for (const Schema::Column& column : table.columns) {
        if (isAmount(column)) {
            amounts.append(column.name);
        }
    }
    const TableTotals expected = totals(source, table, amounts);
    const TableTotals actual = totals(target, table, amounts);
    if (expected.rows != actual.rows) {
        return QStringLiteral("Tabelle %1: die Quelle hat %2 Zeilen, das Ziel %3.")
            .arg(table.name)
            .arg(expected.rows)
            .arg(actual.rows);
    }
    for (int i = 0; i < amounts.size(); ++i) {
        // Sums count as equal when they differ by less than half a cent: 100.004 against 100.000
        // passes, while 100.01 against 100.00 fails.
        if (qAbs(expected.sums.at(i) - actual.sums.at(i)) >= 0.005) {
            return QStringLiteral(
                       "Tabelle %1, Spalte %2: die Summe der Quelle ist %3, die des Ziels %4.")
                .arg(table.name, amounts.at(i), QString::number(expected.sums.at(i), 'f', 2),
                     QString::number(actual.sums.at(i), 'f', 2));
        }
    }
    return QString();
}

// Sets the target's counter above every copied key and to at least the
// source's counter; checks that it got there.
void carryCounter(DbConnection& source, DbConnection& target, const Schema::Table& table) {
    const QString key = Schema::counterColumn(table);
    if (key.isEmpty()) {
        return;
    }
    const qint64 sourceCounter =
        source.scalar(source.dialect().counterValueQuery(table.name, key)).toLongLong();
    for (const QString& statement :
         target.dialect().setCounterStatements(table.name, key, sourceCounter)) {
        target.exec(statement);
    }
    // The result is checked, not assumed: the target's counter must reach both the source's
    // counter and the highest copied key. With a source counter of 120 and a highest key of 118,
    // anything below 120 is refused.
    const qint64 highestKey =
        target.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(quoted(key), quoted(table.name)))
            .toLongLong();
    const qint64 targetCounter =
        target.scalar(target.dialect().counterValueQuery(table.name, key)).toLongLong();
    if (targetCounter < sourceCounter || targetCounter < highestKey) {
        throw DbError(
            refusal(QStringLiteral("Tabelle %1: der Zähler des Ziels steht auf %2, nötig sind %3.")
                        .arg(table.name)
                        .arg(targetCounter)
                        .arg(qMax(sourceCounter, highestKey))));
    }
}

}  // namespace

DatabaseCopy::DatabaseCopy(QString from, QString to, Options options)
    : from_(std::move(from)), to_(std::move(to)), options_(options) {}

bool DatabaseCopy::sameLocation(const QString& a, const QString& b) {
    // A file and a server URI never name the same database, so the mixed case returns false before
    // either is parsed.
    const bool aServer = SqlDialect::isServerLocation(a);
    if (aServer != SqlDialect::isServerLocation(b)) {
        return false;
    }
    return aServer ? serverDatabase(a) == serverDatabase(b) : filePath(a) == filePath(b);
}

void DatabaseCopy::run(const Progress& progress) const {
    // These checks come before any connection opens, so an empty location, two equal locations or
    // a missing source touch neither end.
    if (from_.trimmed().isEmpty() || to_.trimmed().isEmpty()) {
        throw DbError(refusal(QStringLiteral("Quelle und Ziel müssen angegeben sein.")));
    }
    if (sameLocation(from_, to_)) {
        throw DbError(
            refusal(QStringLiteral("Quelle und Ziel sind dieselbe Datenbank (%1).").arg(from_)));
    }
    if (!DbConnection::isThere(from_)) {
        throw DbError(refusal(QStringLiteral("Die Datenbank %1 gibt es nicht.").arg(from_)));
    }
    DbConnection source(from_);
    // created() means the constructor found no schema table and just made them, so the source held
    // nothing to copy.
    if (source.created()) {
        throw DbError(refusal(
            QStringLiteral("Die Datenbank %1 enthielt keine Tabellen; es gibt nichts zu kopieren.")
                .arg(from_)));
    }
    // Both ends must hold the current schema: the copy names every column.
    const auto requireCurrent = [](DbConnection& connection, const QString& text) {
        const QStringList pending = Migration::pendingSteps(connection, Migration::Kind::Full);
        if (!pending.isEmpty()) {
            throw DbError(refusal(text.arg(connection.path(), pending.join(QStringLiteral("; ")))));
        }
    };
    requireCurrent(source, QStringLiteral("Die Datenbank %1 ist nicht auf dem aktuellen Stand. "
                                          "Bitte zuerst „kestrovan-cli db migrate“ mit dieser "
                                          "Datenbank ausführen. Ausstehend: %2"));
    DbConnection target(to_);
    requireCurrent(target, QStringLiteral("Die Zieldatenbank %1 ist nicht auf dem aktuellen "
                                          "Stand. Bitte zuerst „kestrovan-cli db migrate“ mit "
                                          "ihr ausführen. Ausstehend: %2"));

    // The snapshot starts before the write transaction, and destructors run in reverse order, so
    // on any throw the target rolls back first.
    ReadTransaction reading(source);
    Transaction writing(target);
    target.lock(QStringLiteral("Datenbankkopie"));

    QStringList filled;
    for (const Schema::Table& table : Schema::tables()) {
        const qint64 rows =
            target.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table.name)))
                .toLongLong();
        if (rows > 0) {
            filled.append(QStringLiteral("%1: %2 Zeilen").arg(table.name).arg(rows));
        }
    }
    // Every table is counted before anything is deleted, so the refusal lists all tables that hold
    // rows.
    if (!filled.isEmpty() && !options_.replace) {
        throw DbError(refusal(QStringLiteral("Die Zieldatenbank %1 enthält schon Daten (%2). Mit "
                                             "--replace werden sie durch die Kopie ersetzt.")
                                  .arg(to_, filled.join(QStringLiteral(", ")))));
    }
    for (const Schema::Table& table : Schema::tables()) {
        // The delete runs inside the write transaction, so a failure later in the copy restores
        // the target's former rows.
        target.exec(QStringLiteral("DELETE FROM %1").arg(quoted(table.name)));
    }

    for (const Schema::Table& table : Schema::tables()) {
        const qint64 copied = copyRows(source, target, table);
        if (progress) {
            progress(QStringLiteral("%1: %2 Zeilen").arg(table.name).arg(copied));
        }
    }
    // The comparison starts only after every table is copied, and the first difference aborts;
    // thanks to the snapshot, the source side reads the same rows the copy read.
    for (const Schema::Table& table : Schema::tables()) {
        const QString problem = difference(source, target, table);
        if (!problem.isEmpty()) {
            throw DbError(QStringLiteral("Die Kopie stimmt nicht mit der Quelle überein und wurde "
                                         "zurückgenommen. %1")
                              .arg(problem));
        }
    }
    // The server's counters do not roll back: they move only once
    // everything agrees.
    for (const Schema::Table& table : Schema::tables()) {
        carryCounter(source, target, table);
    }
    // The commit comes after the counters, so a throw from carryCounter still rolls back every
    // copied row.
    writing.commit();
    if (progress) {
        progress(QStringLiteral("Vergleich: alle %1 Tabellen stimmen mit der Quelle überein "
                                "(Zeilenzahl und Summen der Beträge)")
                     .arg(Schema::tables().size()));
    }
}
