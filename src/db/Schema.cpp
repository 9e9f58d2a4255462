/*
 * Holds the current schema as a fixed list of tables, each with columns of generic types such as
 * COUNTER, TEXT(50), LONG or CURRENCY and the CREATE INDEX statements it needs. createStatement
 * hands each column to the SqlDialect, which turns the generic type into the engine's own.
 * statements strings the tables, their indexes and the dialect's search functions into the full
 * script. insert builds a parameterised INSERT, but only for tables and columns in the list.
 * createWhereNone runs the full script on a database that holds none of these tables, inside one
 * transaction and under the Schema lock.
 */
#include "db/Schema.h"

#include <algorithm>
#include <stdexcept>

#include "db/DbConnection.h"

namespace Schema {

namespace {

Table makeTable(const QString& name, const QList<Column>& columns,
                const QStringList& indexes = {}) {
    return Table{name, columns, indexes};
}

}  // namespace

const QList<Table>& tables() {
    // Built once, on the first call. statements creates the tables in this order. Names are
    // compared exactly elsewhere, so callers must use the spelling given here.
    static const QList<Table> all = {
        makeTable(QStringLiteral("Dokumente"),
                  {{"Index", "COUNTER"},
                   {"Dokumenttyp", "TEXT(50)"},
                   {"Ueberschrift", "TEXT(255)"},
                   {"Dokumentbezeichnung", "TEXT(255)"},
                   {"FortlaufendeNummer", "TEXT(15)"},
                   {"Index_Kunde", "LONG"},
                   {"Kunde", "TEXT(255)"},
                   {"Index_Baustelle", "LONG"},
                   {"Baustelle", "TEXT(255)"},
                   {"Formatierungen", "MEMO"},
                   {"Nettobetrag", "CURRENCY"},
                   {"MWST", "DOUBLE"},
                   {"Bruttobetrag", "CURRENCY"},
                   {"Datum", "DATE"},
                   {"Ausfuehrungszeitraum", "TEXT(255)"},
                   {"Kopf", "MEMO"},
                   {"Zusatzinfo", "MEMO"},
                   {"Spezialinfo1", "MEMO"},
                   {"Spezialinfo2", "MEMO"},
                   {"Spezialinfo3", "MEMO"},
                   {"Spezialinfo4", "MEMO"},
                   {"Spezialinfo5", "MEMO"},
                   {"WW", "BIT"},
                   {"KD_Nummer", "SHORT"},
                   {"GT_Nummer", "SHORT"},
                   {"Auftragssumme", "DOUBLE"},
                   {"Arbeitsbeginn", "TEXT(255)"},
                   // counts the saves, so that a workstation never
                   // overwrites unseen what another one saved
                   {"Version", "LONG"}},
                  {"CREATE INDEX Dokumente_Datum ON Dokumente (Datum)",
                   "CREATE INDEX Dokumente_Spezialinfo3 ON Dokumente (Spezialinfo3)",
                   "CREATE INDEX Dokumente_Typ_Datum ON Dokumente (Dokumenttyp, Datum)"}),
        makeTable(
            QStringLiteral("Positionen"),
            {{"Index", "COUNTER"},
             {"Index_Dokumente", "LONG"},
             {"Dokumenttyp", "TEXT(50)"},
             {"Positionsbezeichnung", "TEXT(255)"},
             {"Positionstyp", "TEXT(1)"},
             {"Positionstext", "MEMO"},
             {"Anzahl", "DOUBLE"},
             {"Einheit", "TEXT(50)"},
             {"Lohn", "CURRENCY"},
             {"Sonstiges", "CURRENCY"},
             {"Einheitspreis", "CURRENCY"},
             {"Gesamtpreis", "CURRENCY"},
             {"Abschlag_Lohn", "DOUBLE"},
             {"Abschlag_Sonstiges", "DOUBLE"},
             {"Rabattgruppe", "TEXT(50)"}},
            {"CREATE INDEX Positionen_Index_Dokumente ON Positionen (Index_Dokumente, \"Index\")"}),
        makeTable(QStringLiteral("Kunden"),
                  {{"Index", "COUNTER"},
                   {"Kundennummer", "TEXT(50)"},
                   {"UID", "TEXT(255)"},
                   {"Kopf", "MEMO"},
                   {"Adresse", "TEXT(255)"},
                   {"Anrede", "TEXT(255)"},
                   {"Kunde", "TEXT(255)"},
                   {"Postleitzahl", "TEXT(255)"},
                   // ISO country code; empty: the firm's country
                   {"Land", "TEXT(2)"},
                   {"Version", "LONG"}},
                  {"CREATE INDEX Kunden_Kundennummer ON Kunden (Kundennummer)"}),
        makeTable(QStringLiteral("Baustellen"),
                  {{"Index", "COUNTER"},
                   {"Index_Kunde", "LONG"},
                   {"Kunde", "TEXT(255)"},
                   {"Baustelle", "TEXT(255)"},
                   {"BaustellenKennzahl", "DOUBLE"}},
                  {"CREATE INDEX Baustellen_Index_Kunde ON Baustellen (Index_Kunde, Baustelle)"}),
        makeTable(QStringLiteral("PreiseWW"),
                  {{"Positionsnummer", "TEXT(50)"},
                   {"Kurztext", "MEMO"},
                   {"Einheit", "TEXT(50)"},
                   {"Lohn", "DOUBLE"},
                   {"Sonstiges", "DOUBLE"},
                   {"EH_Preis", "DOUBLE"},
                   {"Datum", "DATE"}},
                  {"CREATE INDEX PreiseWW_Positionsnummer ON PreiseWW (Positionsnummer)"}),
        makeTable(QStringLiteral("AbschlaggruppenWW"),
                  {{"KD_Nummer", "LONG"},
                   {"GT_Nummer", "LONG"},
                   {"Abschlaggruppe", "TEXT(50)"},
                   {"Abschlag_Lohn", "DOUBLE"},
                   {"Abschlag_Sonstiges", "DOUBLE"},
                   {"Datum", "DATE"}},
                  {"CREATE INDEX AbschlaggruppenWW_KD_Gruppe ON AbschlaggruppenWW (KD_Nummer, "
                   "Abschlaggruppe)"}),
        makeTable(QStringLiteral("IndexWW"), {{"Index_Lohn", "DOUBLE"},
                                              {"Index_Sonstiges", "DOUBLE"},
                                              {"Datum_Von", "DATE"},
                                              {"Datum_Bis", "DATE"}}),
        makeTable(QStringLiteral("ObjektlisteWW"),
                  {{"Index", "COUNTER"},
                   {"Objekt", "TEXT(50)"},
                   {"Adresse", "TEXT(50)"},
                   {"KD", "SHORT"},
                   {"GT", "SHORT"}},
                  {"CREATE INDEX ObjektlisteWW_Objekt ON ObjektlisteWW (Objekt)"}),
        makeTable(QStringLiteral("NKVWW"), {{"Index", "COUNTER"},
                                            {"Kennzahl", "SHORT"},
                                            {"Positionsnummer", "TEXT(50)"},
                                            {"Einheit", "TEXT(50)"},
                                            {"Kurztext", "MEMO"},
                                            {"Lohn", "CURRENCY"},
                                            {"Sonstiges", "CURRENCY"},
                                            {"EH_Preis", "CURRENCY"},
                                            {"Datum", "DATE"}}),
        makeTable(
            QStringLiteral("AuftragslisteWW"),
            {{"Index", "COUNTER"},
             {"Auftragsnummer", "TEXT(50)"},
             {"KD", "SHORT"},
             {"GT", "SHORT"},
             {"Auftragskennzahl", "TEXT(50)"},
             {"Adresse", "TEXT(100)"},
             {"PLZ", "SHORT"},
             {"Auftragsbeschreibung", "MEMO"},
             {"Auftragsdatum", "DATE"},
             {"Arbeitsbeginn", "DATE"},
             {"Verantwortlicher", "TEXT(50)"},
             {"Auftragssumme", "SINGLE"},
             {"Storno", "BIT"},
             {"Datumstempel", "DATE"},
             {"DatumFertig", "DATE"},
             {"Fertigstellungsmeldung", "BIT"}},
            {"CREATE INDEX AuftragslisteWW_Auftragsnummer ON AuftragslisteWW (Auftragsnummer)",
             "CREATE INDEX AuftragslisteWW_Auftragsdatum ON AuftragslisteWW (Auftragsdatum)"}),
    };
    return all;
}

// Matches the name exactly, case included. The thrown std::out_of_range is not a DbError, so
// withLeadIn adds no lead-in to it.
const Table& table(const QString& name) {
    for (const Table& t : tables()) {
        if (t.name == name) {
            return t;
        }
    }
    throw std::out_of_range("unknown table");
}

qint64 insert(DbConnection& connection, const QString& tableName, const QVariantMap& values) {
    // The table must be in the schema list; a name outside it throws DbError before anything runs.
    const auto known = std::find_if(tables().cbegin(), tables().cend(),
                                    [&](const Table& t) { return t.name == tableName; });
    if (known == tables().cend()) {
        throw DbError(QStringLiteral("Die Tabelle %1 gibt es nicht.").arg(tableName));
    }
    QStringList columns;
    QStringList marks;
    QVariantList bound;
    // Column names are checked against the list because they go into the statement text, while the
    // values are bound. QVariantMap iterates in key order, so columns, marks and bound values line
    // up.
    for (auto value = values.cbegin(); value != values.cend(); ++value) {
        const bool exists = std::any_of(known->columns.cbegin(), known->columns.cend(),
                                        [&](const Column& c) { return c.name == value.key(); });
        // A single unknown column stops the whole insert.
        if (!exists) {
            throw DbError(
                QStringLiteral("Die Tabelle %1 hat keine Spalte %2.").arg(tableName, value.key()));
        }
        columns.append(QLatin1Char('"') + value.key() + QLatin1Char('"'));
        marks.append(QStringLiteral("?"));
        bound.append(value.value());
    }
    connection.exec(
        QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
            .arg(tableName, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        bound);
    // Tables without a COUNTER column, such as PreiseWW, return 0.
    if (counterColumn(*known).isEmpty()) {
        return 0;
    }
    // A key given by the caller leaves the counter where it was; the next key
    // of the counter must still be a free one.
    const QString counter = counterColumn(*known);
    // On the server, a key the caller gave is followed by the dialect's counter statements, and
    // that key is returned.
    if (values.contains(counter) && connection.dialect().isPostgres()) {
        for (const QString& statement :
             connection.dialect().setCounterStatements(tableName, counter, 0)) {
            connection.exec(statement);
        }
        return values.value(counter).toLongLong();
    }
    // Otherwise the engine's id of the insert is returned.
    return connection.lastInsertId();
}

QString counterColumn(const Table& table) {
    // In the list, each table has at most one COUNTER column, always named Index; the first one
    // found is returned, and an empty name when there is none.
    for (const Column& column : table.columns) {
        if (column.type == QLatin1String("COUNTER")) {
            return column.name;
        }
    }
    return QString();
}

QString createStatement(const Table& table, const SqlDialect& dialect) {
    QStringList columns;
    for (const Column& column : table.columns) {
        columns.append(dialect.columnDefinition(column.name, column.type));
    }
    // For Baustellen this gives CREATE TABLE "Baustellen" with five definitions. Indexes are not
    // part of it; statements adds them.
    return QStringLiteral("CREATE TABLE \"%1\" (%2)")
        .arg(table.name, columns.join(QStringLiteral(", ")));
}

QStringList statements(const SqlDialect& dialect) {
    QStringList list;
    for (const Table& t : tables()) {
        list.append(createStatement(t, dialect));
        // Each table's indexes follow its CREATE TABLE, and the dialect's function statements come
        // after all tables.
        list.append(t.indexes);
    }
    list.append(dialect.functionStatements());
    return list;
}

namespace {

bool holdsAnySchemaTable(DbConnection& connection) {
    const QStringList present = connection.tableNames();
    return std::any_of(tables().cbegin(), tables().cend(), [&](const Table& t) {
        // Compared without regard to case, since the engine may spell the names differently.
        return present.contains(t.name, Qt::CaseInsensitive);
    });
}

}  // namespace

bool createWhereNone(DbConnection& connection) {
    // This first check, without a transaction or lock, leaves an existing database alone at little
    // cost.
    if (holdsAnySchemaTable(connection)) {
        return false;
    }
    Transaction transaction(connection);
    // The lock is held until the transaction ends, so two workstations cannot both create the
    // schema.
    connection.lock(QStringLiteral("Schema"));
    // Another workstation may have created the schema between the first check and the lock.
    // Returning here lets the destructor roll back a transaction that changed nothing.
    if (holdsAnySchemaTable(connection)) {
        return false;
    }
    // A failing statement throws, and the Transaction destructor undoes the statements before it.
    for (const QString& statement : statements(connection.dialect())) {
        connection.exec(statement);
    }
    transaction.commit();
    // True only when this call created every table.
    return true;
}

}  // namespace Schema
