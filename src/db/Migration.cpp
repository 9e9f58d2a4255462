/*
 * Brings an existing database up to the current schema by walking a fixed list of steps, each with
 * a German description, a check and an action. run reads a Snapshot of the file's tables, columns,
 * indexes and search functions, and asks each step in order whether it is needed. After any step
 * that ran, it reads a new Snapshot before judging the next step, so each check sees the file as
 * the earlier steps left it. Every statement that changes the file goes through an Executor, which
 * records it for the returned list. Type changes go through rebuildWithTypes: the server alters
 * the columns in place, while SQLite rebuilds the whole table.
 */
#include "db/Migration.h"

#include <QDir>
#include <QMap>
#include <QSqlQuery>
#include <functional>
#include <optional>

#include "db/DbConnection.h"
#include "db/Schema.h"

namespace Migration {

namespace {

// One row of the dialect's column query. A primaryKey above zero marks a key column. defaultValue
// is the engine's own text of the default, which a SQLite rebuild writes back unchanged.
struct ColumnInfo {
    QString name;
    QString type;
    bool notNull = false;
    QVariant defaultValue;
    int primaryKey = 0;
};

// The tables and columns of the file as they are now. Table names compare
// without regard to case, as the engine itself treats them.
class Snapshot {
  public:
    // The dialect's column query must return, in this order: table, column, type, not-null flag,
    // default and key flag. The index query must return the index name first. All names are stored
    // lowercased, so every lookup below ignores case.
    explicit Snapshot(DbConnection& connection) {
        QSqlQuery query = connection.exec(connection.dialect().columnsQuery());
        while (query.next()) {
            ColumnInfo column{query.value(1).toString(), query.value(2).toString(),
                              query.value(3).toInt() != 0, query.value(4), query.value(5).toInt()};
            tables_[query.value(0).toString().toLower()].append(column);
        }
        QSqlQuery indexQuery = connection.exec(connection.dialect().indexNamesQuery());
        while (indexQuery.next()) {
            indexes_.append(indexQuery.value(0).toString().toLower());
        }
        // The functions count as missing when fewer exist than the dialect defines, for example 1
        // of 2; extra functions do not matter.
        lacksFunctions_ = connection.scalar(connection.dialect().functionCountQuery()).toInt() <
                          connection.dialect().functionCount();
    }

    // Whether the search function the engine needs from the database is missing.
    bool lacksFunctions() const { return lacksFunctions_; }

    bool hasTable(const QString& table) const { return tables_.contains(table.toLower()); }
    bool hasIndex(const QString& index) const { return indexes_.contains(index.toLower()); }

    // Returns an empty list for a table the file lacks, so hasColumn then gives false and typeOf
    // gives an empty type.
    const QList<ColumnInfo> columns(const QString& table) const {
        return tables_.value(table.toLower());
    }

    bool hasColumn(const QString& table, const QString& column) const {
        for (const ColumnInfo& c : columns(table)) {
            if (c.name.compare(column, Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
        return false;
    }

    // An empty result means the table or column is missing; isTextType and isCurrencyType both
    // reject an empty type.
    QString typeOf(const QString& table, const QString& column) const {
        for (const ColumnInfo& c : columns(table)) {
            if (c.name.compare(column, Qt::CaseInsensitive) == 0) {
                return c.type;
            }
        }
        return QString();
    }

  private:
    QMap<QString, QList<ColumnInfo>> tables_;
    QStringList indexes_;
    bool lacksFunctions_ = false;
};

// Matches by substring, so TEXT(15), VARCHAR(15) and NVARCHAR all count as text, while INTEGER,
// LONG or DOUBLE do not.
bool isTextType(const QString& type) {
    const QString t = type.toUpper();
    return t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CHAR")) ||
           t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("MEMO"));
}

// The server's numeric is what SQLite declares CURRENCY.
bool isCurrencyType(const QString& type) {
    // Unlike isTextType, this compares the whole trimmed name, so a type that carries a size, such
    // as NUMERIC(19,4), does not match.
    const QString t = type.trimmed().toUpper();
    return t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY") ||
           t == QLatin1String("NUMERIC");
}

// The tables the first step creates when the file lacks them; the client tables are left to steps
// of their own.
const QStringList kBaseTables = {QStringLiteral("Dokumente"), QStringLiteral("Positionen"),
                                 QStringLiteral("Kunden"),    QStringLiteral("Baustellen"),
                                 QStringLiteral("PreiseWW"),  QStringLiteral("AbschlaggruppenWW"),
                                 QStringLiteral("IndexWW")};

// The amount columns that the full migration turns into CURRENCY, one list per table.
const QStringList kDokumenteAmounts = {QStringLiteral("Nettobetrag"),
                                       QStringLiteral("Bruttobetrag")};
const QStringList kPositionenAmounts = {QStringLiteral("Lohn"), QStringLiteral("Sonstiges"),
                                        QStringLiteral("Einheitspreis"),
                                        QStringLiteral("Gesamtpreis")};

// Keeps the statements that change the file, for the caller's report.
class Executor {
  public:
    Executor(DbConnection& connection, QStringList& executed)
        : connection_(connection), executed_(executed) {}

    // The statement is recorded only after exec returns. A failing statement throws DbError and so
    // never appears in the list.
    void operator()(const QString& sql) {
        connection_.exec(sql);
        executed_.append(sql);
    }

    // Statements run directly on this connection, such as reads, are not recorded.
    DbConnection& connection() { return connection_; }

  private:
    DbConnection& connection_;
    QStringList& executed_;
};

// Double quotes keep mixed-case names and words such as Index usable as identifiers.
QString quoted(const QString& name) {
    return QStringLiteral("\"%1\"").arg(name);
}

using Conversion = std::function<QString(const QString& column, const SqlDialect& dialect)>;

// SQLite cannot change the type of a column: the table is built anew with the
// new types and all its rows, its indexes are created again. The server
// changes the columns in place.
void rebuildWithTypes(Executor& exec, const Snapshot& snapshot, const QString& table,
                      const QMap<QString, QString>& newTypes, const Conversion& convert) {
    DbConnection& connection = exec.connection();
    const SqlDialect& dialect = connection.dialect();
    // On the server, one ALTER TABLE carries one ALTER COLUMN clause per changed column, each
    // converting its old values through the USING expression.
    if (dialect.isPostgres()) {
        QStringList changes;
        for (auto type = newTypes.cbegin(); type != newTypes.cend(); ++type) {
            changes.append(QStringLiteral("ALTER COLUMN %1 TYPE %2 USING %3")
                               .arg(quoted(type.key()), dialect.columnType(type.value()),
                                    convert(quoted(type.key()), dialect)));
        }
        // An empty map runs nothing.
        if (!changes.isEmpty()) {
            exec(QStringLiteral("ALTER TABLE %1 %2")
                     .arg(quoted(table), changes.join(QStringLiteral(", "))));
        }
        return;
    }
    // The stored CREATE text shows whether the table uses AUTOINCREMENT, which the snapshot's
    // column list does not show.
    const QString tableSql =
        connection
            .scalar(
                QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? "
                               "COLLATE NOCASE"),
                {table})
            .toString();
    // Index definitions are read before the table is dropped, because dropping a table drops its
    // indexes. Indexes without text, which SQLite makes itself for keys, are skipped.
    QStringList indexSql;
    {
        QSqlQuery query = connection.exec(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                           "COLLATE NOCASE AND sql IS NOT NULL"),
            {table});
        while (query.next()) {
            indexSql.append(query.value(0).toString());
        }
    }
    const bool autoIncrement =
        tableSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    const QList<ColumnInfo> columns = snapshot.columns(table);
    QStringList keyColumns;
    for (const ColumnInfo& c : columns) {
        if (c.primaryKey > 0) {
            keyColumns.append(c.name);
        }
    }

    QString counterKey;  // the key that counts up, if the table has one
    QStringList definitions;
    QStringList targetNames;
    QStringList sources;
    for (const ColumnInfo& c : columns) {
        // newTypes is looked up with the file's own spelling of the name; a column not in the map
        // keeps its current type.
        const QString newType = newTypes.value(c.name, c.type);
        QString definition;
        const QString upperType = c.type.toUpper();
        // A lone INTEGER or COUNTER key becomes INTEGER PRIMARY KEY, so it stays the rowid and
        // keeps its values; any new type for it is not used. AUTOINCREMENT is kept from the old
        // table and added for a COUNTER key, and only this case sets counterKey.
        if (keyColumns.size() == 1 && c.primaryKey > 0 &&
            (upperType == QLatin1String("INTEGER") || upperType == QLatin1String("COUNTER"))) {
            definition = quoted(c.name) + QStringLiteral(" INTEGER PRIMARY KEY");
            if (autoIncrement || upperType == QLatin1String("COUNTER")) {
                definition += QStringLiteral(" AUTOINCREMENT");
                counterKey = c.name;
            }
        } else {
            // Other columns get their new or old type, NOT NULL and the default. Several key
            // columns get their key back as the table constraint added below.
            definition = quoted(c.name) + QLatin1Char(' ') + newType;
            if (c.notNull) {
                definition += QStringLiteral(" NOT NULL");
            }
            if (!c.defaultValue.isNull()) {
                definition += QStringLiteral(" DEFAULT ") + c.defaultValue.toString();
            }
        }
        definitions.append(definition);
        targetNames.append(quoted(c.name));
        // The SELECT list converts only the changed columns, for example through toText, and
        // copies the rest as they are, in the same order as targetNames.
        sources.append(newTypes.contains(c.name) ? convert(quoted(c.name), dialect)
                                                 : quoted(c.name));
    }
    // A composite key, for example two key columns A and B, becomes PRIMARY KEY ("A", "B") at the
    // end of the definitions.
    if (keyColumns.size() > 1) {
        QStringList keys;
        for (const QString& k : keyColumns) {
            keys.append(quoted(k));
        }
        definitions.append(QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", "))));
    }

    // The counter of the keys goes with the table, so a key once given out is
    // never given again, even when its row was deleted.
    QVariant counter;
    // sqlite_sequence exists only once some table uses AUTOINCREMENT, so its presence is checked
    // before it is read. counter stays invalid when the table has no row there.
    if (connection
            .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                   "'table' AND name = 'sqlite_sequence'"))
            .toInt() > 0) {
        counter = connection.scalar(
            QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"),
            {table});
    }

    // The new table is filled under a name such as Dokumente_Umbau and takes the old name only
    // after the old table is dropped. DROP IF EXISTS first clears any table that already holds the
    // temporary name.
    const QString temporary = table + QStringLiteral("_Umbau");
    const QString separator = QStringLiteral(", ");
    exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(temporary)));
    exec(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(temporary), definitions.join(separator)));
    exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
             .arg(quoted(temporary), targetNames.join(separator), sources.join(separator),
                  quoted(table)));
    exec(QStringLiteral("DROP TABLE %1").arg(quoted(table)));
    exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(temporary), quoted(table)));
    // The indexes are created again after the rename, so they belong to the new table under its
    // old name.
    for (const QString& sql : indexSql) {
        exec(sql);
    }
    // The counter becomes the larger of its old value and the highest key. With seq 120 and keys
    // up to 97, the next key is 121, not 98. These two statements bypass the Executor and are not
    // in the report.
    if (counter.isValid() && !counterKey.isEmpty()) {
        connection.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table});
        connection.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, "
                                       "max(?, coalesce(max(%1), 0)) FROM %2")
                            .arg(quoted(counterKey), quoted(table)),
                        {table, counter.toLongLong()});
    }
}

// On SQLite a REAL 7.0 becomes '7' and 7.5 becomes '7.5'; integers and text are only cast. On the
// server, only values below 1e15 in size take the integer path, which keeps the bigint cast in
// range.
QString toText(const QString& column, const SqlDialect& dialect) {
    // Whole numbers held as floating point become "7", not "7.0".
    if (dialect.isPostgres()) {
        return QStringLiteral(
                   "CASE WHEN %1 = trunc(%1) AND abs(%1) < 1e15 THEN trunc(%1)::bigint::text "
                   "ELSE %1::text END")
            .arg(column);
    }
    return QStringLiteral(
               "CASE WHEN typeof(%1) = 'real' AND %1 = CAST(%1 AS INTEGER) "
               "THEN CAST(CAST(%1 AS INTEGER) AS TEXT) ELSE CAST(%1 AS TEXT) END")
        .arg(column);
}

// A comma is read as the decimal point and the value is rounded to four places: '12,34567' becomes
// 12.3457. Blank text and NULL both become NULL.
QString toCurrency(const QString& column, const SqlDialect& dialect) {
    // Currency keeps four decimals; an empty text has no amount.
    if (dialect.isPostgres()) {
        return QStringLiteral(
                   "CASE WHEN %1 IS NULL OR trim(%1::text) = '' THEN NULL "
                   "ELSE round(replace(%1::text, ',', '.')::numeric, 4) END")
            .arg(column);
    }
    return QStringLiteral(
               "CASE WHEN %1 IS NULL OR TRIM(%1) = '' THEN NULL "
               "ELSE ROUND(CAST(REPLACE(%1, ',', '.') AS REAL), 4) END")
        .arg(column);
}

// A table of the schema with its indexes.
void createTable(Executor& exec, const QString& name) {
    // Schema::table throws std::out_of_range for a name outside the schema list; every name passed
    // here comes from that list.
    const Schema::Table& table = Schema::table(name);
    exec(Schema::createStatement(table, exec.connection().dialect()));
    for (const QString& index : table.indexes) {
        exec(index);
    }
}

// Tables and columns that an older file lacks entirely are added, with the
// indexes the queries rely on.
bool baseTablesMissing(const Snapshot& s) {
    for (const QString& table : kBaseTables) {
        if (!s.hasTable(table)) {
            return true;
        }
    }
    return false;
}

void createBaseTables(Executor& exec, const Snapshot& s) {
    for (const QString& name : kBaseTables) {
        if (s.hasTable(name)) {
            continue;
        }
        // Each missing table is created with its indexes, so the index step later finds them
        // present.
        createTable(exec, name);
    }
}

// Only tables the file already has are checked; missing tables are created whole by other steps.
// COUNTER columns are never listed.
QList<std::pair<QString, Schema::Column>> missingColumns(const Snapshot& s) {
    QList<std::pair<QString, Schema::Column>> missing;
    for (const Schema::Table& table : Schema::tables()) {
        if (!s.hasTable(table.name)) {
            continue;
        }
        for (const Schema::Column& column : table.columns) {
            if (column.type != QLatin1String("COUNTER") && !s.hasColumn(table.name, column.name)) {
                missing.append({table.name, column});
            }
        }
    }
    return missing;
}

void addMissingColumns(Executor& exec, const Snapshot& s) {
    // The dialect turns each schema type into a column definition, just as it does for CREATE
    // TABLE.
    for (const auto& [table, column] : missingColumns(s)) {
        exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                 .arg(quoted(table),
                      exec.connection().dialect().columnDefinition(column.name, column.type)));
    }
}

QStringList missingIndexes(const Snapshot& s) {
    QStringList missing;
    for (const Schema::Table& table : Schema::tables()) {
        if (!s.hasTable(table.name)) {
            continue;
        }
        for (const QString& index : table.indexes) {
            // The index name is the third word of its statement: CREATE INDEX Dokumente_Datum ON
            // ... gives Dokumente_Datum, which is compared without regard to case.
            const QString name = index.section(QLatin1Char(' '), 2, 2);
            if (!s.hasIndex(name)) {
                missing.append(index);
            }
        }
    }
    return missing;
}

bool numberNeedsText(const Snapshot& s) {
    // Needed whenever the running number has no text type, for example LONG or INTEGER.
    return !isTextType(s.typeOf(QStringLiteral("Dokumente"), QStringLiteral("FortlaufendeNummer")));
}

// Lists the amount columns not yet of a currency type; only these are converted.
QStringList nonCurrency(const Snapshot& s, const QString& table, const QStringList& columns) {
    QStringList result;
    for (const QString& column : columns) {
        if (!isCurrencyType(s.typeOf(table, column))) {
            result.append(column);
        }
    }
    return result;
}

// The running number becomes text. Client prices and surcharge groups dated
// before 1 June 2008 are purged in the same transaction, so they go exactly
// when the number is converted.
void convertRunningNumber(Executor& exec, const Snapshot& s) {
    // If the step fails, neither the rebuild nor the purge stays, and the step is still needed on
    // the next run.
    Transaction transaction(exec.connection());
    rebuildWithTypes(exec, s, QStringLiteral("Dokumente"),
                     {{QStringLiteral("FortlaufendeNummer"), QStringLiteral("TEXT(15)")}}, toText);
    for (const QString& table : {QStringLiteral("AbschlaggruppenWW"), QStringLiteral("PreiseWW")}) {
        if (s.hasTable(table)) {
            exec(
                QStringLiteral("DELETE FROM %1 WHERE \"Datum\" < '2008-06-01'").arg(quoted(table)));
        }
    }
    transaction.commit();
}

void convertAmounts(Executor& exec, const Snapshot& s, const QString& table,
                    const QStringList& columns) {
    // The map keys take the file's spelling of each name, because rebuildWithTypes looks them up
    // in that spelling.
    QMap<QString, QString> types;
    for (const ColumnInfo& c : s.columns(table)) {
        for (const QString& column : columns) {
            if (c.name.compare(column, Qt::CaseInsensitive) == 0) {
                types.insert(c.name, QStringLiteral("CURRENCY"));
            }
        }
    }
    Transaction transaction(exec.connection());
    rebuildWithTypes(exec, s, table, types, toCurrency);
    transaction.commit();
}

void createClientTable(Executor& exec, const QString& name) {
    // One transaction, so the table and its indexes appear together or not at all.
    Transaction transaction(exec.connection());
    createTable(exec, name);
    transaction.commit();
}

// needed decides from a Snapshot alone. apply may change the file, after which that Snapshot no
// longer matches it. description is the line that pendingSteps reports.
struct Step {
    QString description;
    std::function<bool(const Snapshot&)> needed;
    std::function<void(Executor&, const Snapshot&)> apply;
};

// Order matters: tables and columns exist before the conversions read them, and missing indexes
// come last, once every table and column is in place. Kind::Short leaves out the two amount
// conversions and the NKVWW and AuftragslisteWW tables. The other steps open no transaction of
// their own.
QList<Step> steps(Kind kind, const QString& ordersFolder) {
    QList<Step> list;
    list.append({QStringLiteral("fehlende Tabellen anlegen"), baseTablesMissing, createBaseTables});
    list.append({QStringLiteral("fehlende Spalten ergänzen"),
                 [](const Snapshot& s) { return !missingColumns(s).isEmpty(); },
                 addMissingColumns});
    list.append(
        {QStringLiteral("FortlaufendeNummer in Text umwandeln, alte Preise und Abschlaggruppen "
                        "(vor 1.6.2008) löschen"),
         numberNeedsText, convertRunningNumber});
    if (kind == Kind::Full) {
        list.append(
            {QStringLiteral("Beträge der Dokumente in Währung umwandeln"),
             [](const Snapshot& s) {
                 return !nonCurrency(s, QStringLiteral("Dokumente"), kDokumenteAmounts).isEmpty();
             },
             [](Executor& exec, const Snapshot& s) {
                 convertAmounts(exec, s, QStringLiteral("Dokumente"),
                                nonCurrency(s, QStringLiteral("Dokumente"), kDokumenteAmounts));
             }});
        list.append(
            {QStringLiteral("Beträge der Positionen in Währung umwandeln"),
             [](const Snapshot& s) {
                 return !nonCurrency(s, QStringLiteral("Positionen"), kPositionenAmounts).isEmpty();
             },
             [](Executor& exec, const Snapshot& s) {
                 convertAmounts(exec, s, QStringLiteral("Positionen"),
                                nonCurrency(s, QStringLiteral("Positionen"), kPositionenAmounts));
             }});
    }
    QStringList clientTables = {QStringLiteral("ObjektlisteWW")};
    if (kind == Kind::Full) {
        clientTables << QStringLiteral("NKVWW") << QStringLiteral("AuftragslisteWW");
    }
    for (const QString& name : clientTables) {
        // name is captured by value, so each step keeps its own table.
        list.append({QStringLiteral("Tabelle %1 anlegen").arg(name),
                     [name](const Snapshot& s) { return !s.hasTable(name); },
                     [name, ordersFolder](Executor& exec, const Snapshot&) {
                         if (name == QLatin1String("AuftragslisteWW") && !ordersFolder.isEmpty()) {
                             // A folder that cannot be made does not stop the table.
                             QDir().mkpath(ordersFolder);
                         }
                         createClientTable(exec, name);
                     }});
    }
    list.append({QStringLiteral("Suchfunktion anlegen"),
                 [](const Snapshot& s) { return s.lacksFunctions(); },
                 [](Executor& exec, const Snapshot&) {
                     // Runs all of the dialect's function statements, not only the missing ones.
                     for (const QString& statement :
                          exec.connection().dialect().functionStatements()) {
                         exec(statement);
                     }
                 }});
    list.append({QStringLiteral("fehlende Indizes anlegen"),
                 [](const Snapshot& s) { return !missingIndexes(s).isEmpty(); },
                 [](Executor& exec, const Snapshot& s) {
                     for (const QString& index : missingIndexes(s)) {
                         exec(index);
                     }
                 }});
    return list;
}

}  // namespace

QStringList run(DbConnection& connection, const Options& options) {
    // A failure comes back with the German line naming the database first.
    return withLeadIn(
        QStringLiteral("Die Datenbank %1 konnte nicht auf den aktuellen Stand gebracht werden.")
            .arg(connection.path()),
        [&] {
            QStringList executed;
            Executor exec(connection, executed);
            // The snapshot is read lazily and dropped after every applied step, so the next check
            // sees the change; steps that were not needed share one read.
            std::optional<Snapshot> snapshot;
            for (const Step& step : steps(options.kind, options.ordersFolder)) {
                if (!snapshot) {
                    snapshot.emplace(connection);
                }
                if (step.needed(*snapshot)) {
                    step.apply(exec, *snapshot);
                    snapshot.reset();
                }
            }
            return executed;
        });
}

QStringList run(const QString& databasePath, const Options& options) {
    // DbConnection sets up a new file's complete schema before any step runs. The file is closed
    // when connection goes out of scope.
    DbConnection connection(databasePath);
    return run(connection, options);
}

QStringList pendingSteps(DbConnection& connection, Kind kind) {
    QStringList pending;
    // Every step is judged against this one Snapshot, so a step that would become needed only
    // through an earlier one is not listed.
    const Snapshot snapshot =
        withLeadIn(QStringLiteral("Der Aufbau der Datenbank %1 konnte nicht gelesen werden.")
                       .arg(connection.path()),
                   [&] { return Snapshot(connection); });
    for (const Step& step : steps(kind, QString())) {
        if (step.needed(snapshot)) {
            pending.append(step.description);
        }
    }
    return pending;
}

}  // namespace Migration
