/*
 * Tests Migration and the database layer. buildOldDatabase writes a SQLite file in an older layout
 * over a raw Qt connection. Migration::run converts a file or an open DbConnection and returns the
 * statements it executed, while pendingSteps names the steps still due. A fresh DbConnection then
 * checks declared column types, rows, keys, tables and indexes. Parameterised suites repeat the
 * schema, transaction, insert and search checks on both engines, and server-only tests cover
 * in-place type changes and connection reuse.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "db/DbConnection.h"
#include "db/Migration.h"
#include "db/Schema.h"
#include "support/TempWorkspace.h"

namespace {

// Builds a database file as an older program version left it: the running
// number as a number, amounts as plain numbers, no client tables.
void buildOldDatabase(const QString& path, bool withObjektliste) {
    {
        // A named connection leaves Qt's default connection alone. It lives in an inner block so
        // that no QSqlDatabase object still refers to it when removeDatabase runs.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // SQLite stores the declared type names (LONG, DOUBLE, TEXT(50)) as written. The second
        // document stores its running number as 12.0, and Einheitspreis holds its price as text.
        // Later tests expect two of the three PreiseWW rows and one of the two AbschlaggruppenWW
        // rows to survive the purge.
        const QStringList statements = {
            "CREATE TABLE Dokumente ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, Dokumenttyp "
            "TEXT(50), "
            "Ueberschrift TEXT(255), Dokumentbezeichnung TEXT(255), FortlaufendeNummer LONG, "
            "Index_Kunde LONG, "
            "Kunde TEXT(255), Index_Baustelle LONG, Baustelle TEXT(255), Formatierungen TEXT, "
            "Nettobetrag DOUBLE, "
            "MWST DOUBLE, Bruttobetrag DOUBLE, Datum DATE, Ausfuehrungszeitraum TEXT(255), Kopf "
            "TEXT, "
            "Zusatzinfo TEXT, Spezialinfo1 TEXT, Spezialinfo2 TEXT, Spezialinfo3 TEXT, "
            "Spezialinfo4 TEXT, "
            "Spezialinfo5 TEXT, WW BIT, KD_Nummer SHORT, GT_Nummer SHORT, Auftragssumme DOUBLE, "
            "Arbeitsbeginn TEXT(255))",
            "CREATE INDEX Dokumente_Datum ON Dokumente (Datum)",
            "CREATE TABLE Positionen ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, Index_Dokumente "
            "LONG, "
            "Dokumenttyp TEXT(50), Positionsbezeichnung TEXT(255), Positionstyp TEXT(1), "
            "Positionstext TEXT, "
            "Anzahl DOUBLE, Einheit TEXT(50), Lohn DOUBLE, Sonstiges DOUBLE, Einheitspreis TEXT, "
            "Gesamtpreis DOUBLE, Abschlag_Lohn DOUBLE, Abschlag_Sonstiges DOUBLE, Rabattgruppe "
            "TEXT(50))",
            "CREATE TABLE Kunden ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, Kundennummer "
            "TEXT(50), UID TEXT, "
            "Kopf TEXT, Adresse TEXT, Anrede TEXT, Kunde TEXT, Postleitzahl TEXT)",
            "CREATE TABLE Baustellen ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, Index_Kunde LONG, "
            "Kunde TEXT, "
            "Baustelle TEXT, BaustellenKennzahl DOUBLE)",
            "CREATE TABLE PreiseWW (Positionsnummer TEXT(50), Kurztext TEXT, Einheit TEXT(50), "
            "Lohn DOUBLE, "
            "Sonstiges DOUBLE, EH_Preis DOUBLE, Datum DATE)",
            "CREATE TABLE AbschlaggruppenWW (KD_Nummer LONG, GT_Nummer LONG, Abschlaggruppe "
            "TEXT(50), "
            "Abschlag_Lohn DOUBLE, Abschlag_Sonstiges DOUBLE, Datum DATE)",
            "CREATE TABLE IndexWW (Index_Lohn DOUBLE, Index_Sonstiges DOUBLE, Datum_Von DATE, "
            "Datum_Bis DATE)",
            "INSERT INTO Dokumente (Dokumenttyp, FortlaufendeNummer, Nettobetrag, Bruttobetrag, "
            "Datum, Kunde) "
            "VALUES ('Rechnung', 7, 100.5, 120.6, '2009-03-01', 'Huber')",
            "INSERT INTO Dokumente (Dokumenttyp, FortlaufendeNummer, Nettobetrag, Bruttobetrag, "
            "Datum, Kunde) "
            "VALUES ('Anbot', 12.0, 10, 12, '2010-05-02', 'Maier')",
            "INSERT INTO Positionen (Index_Dokumente, Positionstyp, Anzahl, Lohn, Sonstiges, "
            "Einheitspreis, "
            "Gesamtpreis) VALUES (1, 'P', 2, 10.25, 5, '15.25', 30.5)",
            "INSERT INTO Positionen (Index_Dokumente, Positionstyp, Positionstext) VALUES (1, 'T', "
            "'Hinweis')",
            "INSERT INTO PreiseWW (Positionsnummer, EH_Preis, Datum) VALUES ('01.01010', 30, "
            "'2008-05-31')",
            "INSERT INTO PreiseWW (Positionsnummer, EH_Preis, Datum) VALUES ('01.01010', 36.72, "
            "'2008-06-01')",
            "INSERT INTO PreiseWW (Positionsnummer, EH_Preis, Datum) VALUES ('02.01010', 20, NULL)",
            "INSERT INTO AbschlaggruppenWW (KD_Nummer, Abschlaggruppe, Datum) VALUES (12, '01.05', "
            "'2007-12-31')",
            "INSERT INTO AbschlaggruppenWW (KD_Nummer, Abschlaggruppe, Datum) VALUES (12, '01.06', "
            "'2009-01-01')",
        };
        // An ASSERT here returns only from this helper. The message shows the statement that
        // failed.
        for (const QString& sql : statements) {
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        }
        // Pre-creating ObjektlisteWW with its index lets a test check that the migration leaves an
        // existing table alone.
        if (withObjektliste) {
            ASSERT_TRUE(
                q.exec("CREATE TABLE ObjektlisteWW ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "Objekt TEXT(50), Adresse TEXT(50), KD SHORT, GT SHORT)"));
            ASSERT_TRUE(q.exec("CREATE INDEX ObjektlisteWW_Objekt ON ObjektlisteWW (Objekt)"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
}

QString typeOf(DbConnection& c, const QString& table, const QString& column) {
    return c
        .scalar(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ?"),
                {table, column})
        .toString();
}

// The names come sorted, and the list also includes SQLite's own sqlite_sequence table.
QStringList tablesOf(DbConnection& c) {
    QStringList names;
    QSqlQuery q =
        c.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (q.next()) {
        names.append(q.value(0).toString());
    }
    return names;
}

// The tests match parts of the executed statements, since the full statement texts are not fixed
// by them.
bool anyStatementContains(const QStringList& statements, const QString& text) {
    for (const QString& s : statements) {
        if (s.contains(text)) {
            return true;
        }
    }
    return false;
}

TEST(Migration, ConvertsAnOldDatabaseAndKeepsEveryRow) {
    TempWorkspace ws;
    const QString path = ws.path(QStringLiteral("alt.sqlite"));
    buildOldDatabase(path, false);

    // The options give the kind of migration and the orders folder. A full run creates that
    // folder, and the returned list is never empty for an old file.
    const QStringList executed =
        Migration::run(path, {Migration::Kind::Full, ws.workspace().ordersFolder()});
    EXPECT_FALSE(executed.isEmpty());
    EXPECT_TRUE(QFileInfo(ws.workspace().ordersFolder()).isDir());

    DbConnection c(path);
    // The file already existed, so the connection did not create a new database.
    EXPECT_FALSE(c.created());
    EXPECT_EQ(typeOf(c, "Dokumente", "FortlaufendeNummer"), QStringLiteral("TEXT(15)"));
    for (const char* column : {"Nettobetrag", "Bruttobetrag"}) {
        EXPECT_EQ(typeOf(c, "Dokumente", column), QStringLiteral("CURRENCY")) << column;
    }
    for (const char* column : {"Lohn", "Sonstiges", "Einheitspreis", "Gesamtpreis"}) {
        EXPECT_EQ(typeOf(c, "Positionen", column), QStringLiteral("CURRENCY")) << column;
    }

    // Documents keep their numbers (as text), amounts and keys.
    QSqlQuery docs =
        c.exec(QStringLiteral("SELECT [Index], FortlaufendeNummer, typeof(FortlaufendeNummer), "
                              "Nettobetrag, Kunde FROM Dokumente "
                              "ORDER BY [Index]"));
    ASSERT_TRUE(docs.next());
    EXPECT_EQ(docs.value(0).toInt(), 1);
    // The integer 7 must come back as the text "7", stored with type text, and not as "7.0".
    EXPECT_EQ(docs.value(1).toString(), QStringLiteral("7"));
    EXPECT_EQ(docs.value(2).toString(), QStringLiteral("text"));
    EXPECT_DOUBLE_EQ(docs.value(3).toDouble(), 100.5);
    EXPECT_EQ(docs.value(4).toString(), QStringLiteral("Huber"));
    ASSERT_TRUE(docs.next());
    // The stored 12.0 must also become "12".
    EXPECT_EQ(docs.value(1).toString(), QStringLiteral("12"));
    EXPECT_FALSE(docs.next());
    docs.finish();

    QSqlQuery rows =
        c.exec(QStringLiteral("SELECT Einheitspreis, typeof(Einheitspreis), Gesamtpreis, "
                              "Positionstext FROM Positionen ORDER BY [Index]"));
    ASSERT_TRUE(rows.next());
    EXPECT_DOUBLE_EQ(rows.value(0).toDouble(), 15.25);
    // The text '15.25' must now be stored as a real number in the CURRENCY column.
    EXPECT_EQ(rows.value(1).toString(), QStringLiteral("real"));
    EXPECT_DOUBLE_EQ(rows.value(2).toDouble(), 30.5);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(3).toString(), QStringLiteral("Hinweis"));
    rows.finish();

    // The counter keeps counting after the rebuild.
    c.exec(QStringLiteral("INSERT INTO Dokumente (Dokumenttyp) VALUES ('Rechnung')"));
    // Two rows existed, so the rebuilt table must hand out key 3 next.
    EXPECT_EQ(c.lastInsertId(), 3);

    // Client rows dated before 1 June 2008 are gone, the others stay.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM PreiseWW")).toInt(), 2);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM AbschlaggruppenWW")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Abschlaggruppe FROM AbschlaggruppenWW")).toString(),
              QStringLiteral("01.06"));

    // The client tables exist with their indexes; the old index survived the rebuild.
    const QStringList tables = tablesOf(c);
    for (const char* table : {"ObjektlisteWW", "NKVWW", "AuftragslisteWW"}) {
        EXPECT_TRUE(tables.contains(QString::fromLatin1(table))) << table;
    }
    for (const char* index : {"Dokumente_Datum", "ObjektlisteWW_Objekt",
                              "AuftragslisteWW_Auftragsnummer", "Positionen_Index_Dokumente"}) {
        EXPECT_EQ(c.scalar(QStringLiteral(
                               "SELECT count(*) FROM sqlite_master WHERE type='index' AND name=?"),
                           {QString::fromLatin1(index)})
                      .toInt(),
                  1)
            << index;
    }
    // After a full run, no step of the full migration is due any more.
    EXPECT_TRUE(Migration::pendingSteps(c, Migration::Kind::Full).isEmpty());
}

// A document deleted before the migration leaves its key used: the rebuilt
// table goes on counting after it.
TEST(Migration, RebuiltTableKeepsCountingAfterTheHighestKeyGivenOut) {
    TempWorkspace ws;
    const QString path = ws.path(QStringLiteral("alt.sqlite"));
    buildOldDatabase(path, false);
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "INSERT INTO Dokumente (Dokumenttyp, Datum) VALUES ('Rechnung', '2010-06-01')")));
        // Deleting the highest row leaves the highest existing key at 2, while SQLite's counter
        // has already given out 3.
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Dokumente WHERE [Index] = 3")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));

    Migration::run(path, {Migration::Kind::Full, QString()});
    DbConnection c(path);
    c.exec(QStringLiteral("INSERT INTO Dokumente (Dokumenttyp) VALUES ('Anbot')"));
    // Key 4 shows the rebuild carried the counter over instead of restarting after the highest
    // remaining key.
    EXPECT_EQ(c.lastInsertId(), 4);
}

TEST(Migration, SecondRunChangesNothing) {
    TempWorkspace ws;
    const QString path = ws.path(QStringLiteral("alt.sqlite"));
    buildOldDatabase(path, false);
    Migration::run(path, {Migration::Kind::Full, QString()});
    // Old client rows written after the first run are no longer purged.
    {
        // This block closes the connection before the second run opens the file again.
        DbConnection c(path);
        c.exec(QStringLiteral(
            "INSERT INTO PreiseWW (Positionsnummer, Datum) VALUES ('09.99999', '2001-01-01')"));
    }
    // An empty list means the second run executed no statement, so the old row inserted after the
    // first run survives (count 3).
    EXPECT_EQ(Migration::run(path, {Migration::Kind::Full, QString()}), QStringList());
    DbConnection c(path);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM PreiseWW")).toInt(), 3);
}

TEST(Migration, ExistingObjektlisteOnlyTheOtherClientTablesAreCreated) {
    TempWorkspace ws;
    const QString path = ws.path(QStringLiteral("alt.sqlite"));
    buildOldDatabase(path, true);
    {
        DbConnection c(path);
        // A row with non-ASCII text must survive, since the migration does not rebuild this table.
        c.exec(QStringLiteral(
            "INSERT INTO ObjektlisteWW (Objekt, Adresse) VALUES ('12-34,567', 'Hauptstraße 1')"));
    }
    const QStringList executed =
        Migration::run(path, {Migration::Kind::Full, ws.workspace().ordersFolder()});
    // Statements quote table names in double quotes, so the test matches that exact form.
    EXPECT_FALSE(anyStatementContains(executed, QStringLiteral("CREATE TABLE \"ObjektlisteWW\"")));
    EXPECT_TRUE(anyStatementContains(executed, QStringLiteral("CREATE TABLE \"NKVWW\"")));
    EXPECT_TRUE(anyStatementContains(executed, QStringLiteral("CREATE TABLE \"AuftragslisteWW\"")));
    EXPECT_TRUE(anyStatementContains(
        executed, QStringLiteral("CREATE INDEX AuftragslisteWW_Auftragsnummer")));
    EXPECT_TRUE(QFileInfo(ws.workspace().ordersFolder()).isDir());
    DbConnection c(path);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Adresse FROM ObjektlisteWW")).toString(),
              QStringLiteral("Hauptstraße 1"));
}

TEST(Migration, ShortMigrationConvertsTheNumberButNotTheAmounts) {
    TempWorkspace ws;
    const QString path = ws.path(QStringLiteral("alt.sqlite"));
    buildOldDatabase(path, false);
    // The short kind converts the running number and purges old rows, but it leaves the amounts as
    // DOUBLE. It also skips NKVWW and AuftragslisteWW and does not create the orders folder.
    Migration::run(path, {Migration::Kind::Short, ws.workspace().ordersFolder()});

    DbConnection c(path);
    EXPECT_EQ(typeOf(c, "Dokumente", "FortlaufendeNummer"), QStringLiteral("TEXT(15)"));
    EXPECT_EQ(typeOf(c, "Dokumente", "Nettobetrag"), QStringLiteral("DOUBLE"));
    EXPECT_EQ(typeOf(c, "Positionen", "Lohn"), QStringLiteral("DOUBLE"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM PreiseWW")).toInt(), 2);
    const QStringList tables = tablesOf(c);
    EXPECT_TRUE(tables.contains(QStringLiteral("ObjektlisteWW")));
    EXPECT_FALSE(tables.contains(QStringLiteral("NKVWW")));
    EXPECT_FALSE(tables.contains(QStringLiteral("AuftragslisteWW")));
    EXPECT_FALSE(QFileInfo::exists(ws.workspace().ordersFolder()));
    // Four steps of the full migration remain after the short one.
    EXPECT_EQ(Migration::pendingSteps(c, Migration::Kind::Full).size(), 4);
}

TEST(Migration, FailingStepReportsTheEngineAndLeavesTheRestForTheNextRun) {
    TempWorkspace ws;
    const QString path = ws.path(QStringLiteral("alt.sqlite"));
    buildOldDatabase(path, false);
    {
        // A trigger that refuses deletions makes the purge fail.
        DbConnection c(path);
        // RAISE(ABORT) fails every DELETE on PreiseWW. The DbError must carry the engine's own
        // message.
        c.exec(
            QStringLiteral("CREATE TRIGGER keinLoeschen BEFORE DELETE ON PreiseWW "
                           "BEGIN SELECT RAISE(ABORT, 'Preise sind gesperrt'); END"));
    }
    try {
        Migration::run(path, {Migration::Kind::Full, QString()});
        FAIL() << "the migration should fail";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.text().contains(QStringLiteral("Preise sind gesperrt")))
            << error.text().toStdString();
    }
    {
        // The conversion and its purge went back together; nothing later ran.
        DbConnection c(path);
        // LONG together with the two AbschlaggruppenWW rows shows that the conversion and the
        // purge were undone as one unit. The missing NKVWW shows that no later step ran.
        EXPECT_EQ(typeOf(c, "Dokumente", "FortlaufendeNummer"), QStringLiteral("LONG"));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM AbschlaggruppenWW")).toInt(), 2);
        EXPECT_FALSE(tablesOf(c).contains(QStringLiteral("NKVWW")));
        c.exec(QStringLiteral("DROP TRIGGER keinLoeschen"));
    }
    // With the trigger gone, the same call completes the remaining work.
    Migration::run(path, {Migration::Kind::Full, QString()});
    DbConnection c(path);
    EXPECT_EQ(typeOf(c, "Dokumente", "FortlaufendeNummer"), QStringLiteral("TEXT(15)"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM PreiseWW")).toInt(), 2);
    EXPECT_TRUE(Migration::pendingSteps(c, Migration::Kind::Full).isEmpty());
}

// Tests of a database of either engine.
class EngineDatabase : public ::testing::TestWithParam<DbEngine> {};

TEST(Database, NewFileGetsTheWholeCurrentSchema) {
    TempWorkspace ws;
    DbConnection c(ws.database());
    EXPECT_TRUE(c.created());
    EXPECT_TRUE(Migration::pendingSteps(c, Migration::Kind::Full).isEmpty());
    EXPECT_EQ(Migration::run(c, {Migration::Kind::Full, QString()}), QStringList());
    for (const Schema::Table& table : Schema::tables()) {
        for (const Schema::Column& column : table.columns) {
            // COUNTER columns appear as INTEGER, since SQLite allows AUTOINCREMENT only on INTEGER
            // PRIMARY KEY. Every other type goes through the dialect's mapping.
            const QString expected = column.type == QLatin1String("COUNTER")
                                         ? QStringLiteral("INTEGER")
                                         : c.dialect().columnType(column.type);
            EXPECT_EQ(typeOf(c, table.name, column.name), expected)
                << table.name.toStdString() << "." << column.name.toStdString();
        }
    }
    EXPECT_EQ(typeOf(c, "Dokumente", "FortlaufendeNummer"), QStringLiteral("TEXT(15)"));
    EXPECT_EQ(typeOf(c, "Dokumente", "Nettobetrag"), QStringLiteral("CURRENCY"));
    // A new SQLite database uses write-ahead logging.
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

TEST(Database, EmptyFileIsBroughtToTheCurrentSchema) {
    TempWorkspace ws;
    ws.writeFile(QStringLiteral("leer.sqlite"), QByteArray());
    const QString path = ws.path(QStringLiteral("leer.sqlite"));
    Migration::run(path, {Migration::Kind::Full, QString()});
    DbConnection c(path);
    EXPECT_TRUE(Migration::pendingSteps(c, Migration::Kind::Full).isEmpty());
    // The extra table is sqlite_sequence, which SQLite creates for tables with AUTOINCREMENT keys.
    EXPECT_EQ(tablesOf(c).size(), Schema::tables().size() + 1);  // with sqlite_sequence
}

TEST(Database, FileThatIsNotADatabaseGivesDbError) {
    TempWorkspace ws;
    ws.writeFile(QStringLiteral("kaputt.sqlite"),
                 QByteArray("Das ist keine Datenbank, sondern Text.\n").repeated(200));
    try {
        DbConnection c(ws.path(QStringLiteral("kaputt.sqlite")));
        FAIL() << "opening should fail";
    } catch (const DbError& error) {
        // SQLite's "not a database" error must reach the caller inside the DbError.
        EXPECT_TRUE(error.text().contains(QStringLiteral("not a database")))
            << error.text().toStdString();
    }
    // Default options and a path in folders that do not exist must also throw DbError.
    EXPECT_THROW(Migration::run(ws.path(QStringLiteral("fehlt/nicht/da.sqlite")), {}), DbError);
}

TEST_P(EngineDatabase, TransactionRollsBackUnlessCommitted) {
    TempWorkspace ws(GetParam());
    DbConnection c(ws.database());
    try {
        // The failing insert throws before commit, so the Transaction is destroyed uncommitted and
        // the first insert is rolled back.
        Transaction t(c);
        c.exec(QStringLiteral("INSERT INTO Kunden (Kunde) VALUES (?)"),
               {QStringLiteral("Huber \"Bau\"; GmbH")});
        c.exec(QStringLiteral("INSERT INTO GibtEsNicht VALUES (1)"));
        t.commit();
    } catch (const DbError&) {
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM Kunden")).toInt(), 0);
    {
        Transaction t(c);
        // A value with quotes and a semicolon, passed as a bound parameter, is stored exactly as
        // given.
        c.exec(QStringLiteral("INSERT INTO Kunden (Kunde) VALUES (?)"),
               {QStringLiteral("Huber \"Bau\"; GmbH")});
        t.commit();
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Kunde FROM Kunden")).toString(),
              QStringLiteral("Huber \"Bau\"; GmbH"));
}

}  // namespace

namespace {

TEST_P(EngineDatabase, RowsByColumnNameOnlyForNamesOfTheSchema) {
    TempWorkspace ws(GetParam());
    DbConnection c(ws.database());
    // Schema::insert returns the new key, 1 in an empty table.
    EXPECT_EQ(Schema::insert(c, QStringLiteral("ObjektlisteWW"),
                             {{QStringLiteral("Objekt"), QStringLiteral("12-34,567")},
                              {QStringLiteral("KD"), 12}}),
              1);
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT KD FROM ObjektlisteWW WHERE Objekt = '12-34,567'")).toInt(),
        12);
    // A table name that is not in the schema is refused with DbError.
    EXPECT_THROW(Schema::insert(c, QStringLiteral("Objektliste\"; DROP TABLE Kunden; --"),
                                {{QStringLiteral("KD"), 1}}),
                 DbError);
    // The same holds for a column name that is not in the table's schema.
    EXPECT_THROW(Schema::insert(c, QStringLiteral("ObjektlisteWW"),
                                {{QStringLiteral("KD) VALUES (1); DROP TABLE Kunden; --"), 1}}),
                 DbError);
    // The count stays 1, so neither refused call added a row.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM ObjektlisteWW")).toInt(), 1);
}

TEST_P(EngineDatabase, SubstringSearchIgnoresCaseWithUmlauts) {
    TempWorkspace ws(GetParam());
    DbConnection c(ws.database());
    const struct {
        const char* text;
        const char* part;
        int position;
    } cases[] = {{"Mauerwerk", "mauer", 1},
                 {"Baustelleneinrichtung", "EINRICHTUNG", 11},
                 {"Fliesen ÄUSSERST", "äu", 9},
                 {"Straße", "SSE", 0},
                 {"abc", "", 1},
                 {"abc", "x", 0}};
    // instr counts from 1 and gives 0 when absent, and an empty part gives 1. "äu" matches "ÄU" at
    // 9 regardless of case, while "SSE" does not match "ße", so ß is not treated as "ss".
    for (const auto& k : cases) {
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT instr(?, ?)"),
                           {QString::fromUtf8(k.text), QString::fromUtf8(k.part)})
                      .toInt(),
                  k.position)
            << k.text << " / " << k.part;
    }
}

}  // namespace

namespace {

class EngineSchema : public ::testing::TestWithParam<DbEngine> {};

// A new database of either engine gets every table, column and index; the
// migration then finds nothing to do, also when run again.
TEST_P(EngineSchema, NewDatabaseIsCompleteAndMigrationIsIdempotent) {
    TempWorkspace ws(GetParam());
    {
        DbConnection c(ws.database());
        EXPECT_TRUE(c.created());
        // The dialect reports the engine the workspace was made for.
        EXPECT_EQ(c.dialect().engine(), GetParam());
        EXPECT_TRUE(Migration::pendingSteps(c, Migration::Kind::Full).isEmpty())
            << Migration::pendingSteps(c, Migration::Kind::Full)
                   .join(QLatin1Char('\n'))
                   .toStdString();
        EXPECT_EQ(Migration::run(c, {Migration::Kind::Full, QString()}), QStringList());
    }
    DbConnection again(ws.database());
    // The second open finds the existing database, and the migration still has nothing to do.
    EXPECT_FALSE(again.created());
    EXPECT_EQ(Migration::run(again, {Migration::Kind::Full, QString()}), QStringList());
    // Keys count on from the highest, also after a key given by the caller.
    EXPECT_EQ(Schema::insert(again, QStringLiteral("Kunden"), {{"Kunde", "A"}}), 1);
    // An explicit key of 7 is stored as given, and the next insert without a key gets 8.
    EXPECT_EQ(Schema::insert(again, QStringLiteral("Kunden"), {{"Index", 7}, {"Kunde", "B"}}), 7);
    EXPECT_EQ(Schema::insert(again, QStringLiteral("Kunden"), {{"Kunde", "C"}}), 8);
    // The search function compares without regard to case, umlauts included.
    EXPECT_EQ(again
                  .scalar(QStringLiteral("SELECT instr(?, ?)"),
                          {QStringLiteral("Großhändler ÄÖÜ"), QStringLiteral("äöü")})
                  .toInt(),
              13);
}

// A database that lacks tables, columns, indexes and (on the server) the
// search function, as one made by an older program version or changed by
// hand: the migration names and adds what is missing and keeps every row.
TEST_P(EngineSchema, PartialSchemaGetsWhatItLacks) {
    TempWorkspace ws(GetParam());
    {
        DbConnection c(ws.database());
        ASSERT_TRUE(c.created());
        Schema::insert(c, QStringLiteral("Dokumente"),
                       {{"Dokumenttyp", "Rechnung"}, {"Kunde", "Huber"}, {"Datum", "2010-01-01"}});
        Schema::insert(c, QStringLiteral("Kunden"), {{"Kunde", "Maier"}});
        // The drops remove whole tables, indexes and single columns, so each kind of repair step
        // is exercised.
        for (const char* sql :
             {"DROP TABLE IndexWW", "DROP TABLE NKVWW", "DROP TABLE AuftragslisteWW",
              "DROP INDEX Dokumente_Datum", "DROP INDEX PreiseWW_Positionsnummer",
              "ALTER TABLE Dokumente DROP COLUMN Version", "ALTER TABLE Kunden DROP COLUMN Land"}) {
            c.exec(QString::fromLatin1(sql));
        }
        // Only the server database has the search function as a separate object that can be
        // dropped.
        if (c.dialect().isPostgres()) {
            c.exec(QStringLiteral("DROP FUNCTION instr(text, text)"));
        }
    }

    DbConnection c(ws.database());
    EXPECT_FALSE(c.created());
    // pendingSteps lists step names in the order they run. The search-function step appears only
    // on the server and falls before the index step.
    QStringList expected{
        QStringLiteral("fehlende Tabellen anlegen"), QString::fromUtf8("fehlende Spalten ergänzen"),
        QStringLiteral("Tabelle NKVWW anlegen"), QStringLiteral("Tabelle AuftragslisteWW anlegen")};
    if (GetParam() == DbEngine::Postgres) {
        expected.append(QStringLiteral("Suchfunktion anlegen"));
    }
    expected.append(QStringLiteral("fehlende Indizes anlegen"));
    EXPECT_EQ(Migration::pendingSteps(c, Migration::Kind::Full), expected);
    // The short migration leaves the tables of the full one.
    EXPECT_FALSE(Migration::pendingSteps(c, Migration::Kind::Short)
                     .contains(QStringLiteral("Tabelle NKVWW anlegen")));

    const QStringList executed = Migration::run(c, {Migration::Kind::Full, QString()});
    for (const char* part :
         {"CREATE TABLE \"IndexWW\"", "CREATE TABLE \"NKVWW\"", "CREATE TABLE \"AuftragslisteWW\"",
          "ALTER TABLE \"Dokumente\" ADD COLUMN \"Version\"",
          "ALTER TABLE \"Kunden\" ADD COLUMN \"Land\"", "CREATE INDEX Dokumente_Datum",
          "CREATE INDEX PreiseWW_Positionsnummer"}) {
        EXPECT_TRUE(anyStatementContains(executed, QString::fromLatin1(part)))
            << part << "\n"
            << executed.join(QLatin1Char('\n')).toStdString();
    }
    // A statement creating the function runs only on the server.
    EXPECT_EQ(anyStatementContains(executed, QStringLiteral("FUNCTION instr")),
              GetParam() == DbEngine::Postgres);
    EXPECT_TRUE(Migration::pendingSteps(c, Migration::Kind::Full).isEmpty());
    EXPECT_EQ(Migration::run(c, {Migration::Kind::Full, QString()}), QStringList());

    // The rows are kept, the new columns and tables take values, the search
    // function is there again.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Kunde FROM Dokumente")).toString(),
              QStringLiteral("Huber"));
    // The added column exists for the old row and holds NULL.
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT count(*) FROM Dokumente WHERE Version IS NULL")).toInt(),
        1);
    c.exec(QStringLiteral("UPDATE Kunden SET Land = ? WHERE Kunde = ?"),
           {QStringLiteral("AT"), QStringLiteral("Maier")});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Land FROM Kunden")).toString(), QStringLiteral("AT"));
    EXPECT_EQ(Schema::insert(c, QStringLiteral("AuftragslisteWW"), {{"Auftragsnummer", "1/2/3"}}),
              1);
    Schema::insert(c, QStringLiteral("IndexWW"), {{"Index_Lohn", 2.5}});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Index_Lohn FROM IndexWW")).toDouble(), 2.5);
    // Case-insensitive search finds "UBE" at position 2 of the stored customer.
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT instr(Kunde, ?) FROM Dokumente"), {QStringLiteral("UBE")})
            .toInt(),
        2);
}

// A server database whose running number and amounts are plain numbers, as
// an older file copied there would have them: the server changes the column
// types in place and keeps the values ("7", not "7.0"; amounts to four
// decimals, an empty text no amount).
TEST(ServerMigration, ColumnTypesChangeInPlace) {
    TempWorkspace ws(DbEngine::Postgres);
    {
        DbConnection c(ws.database());
        // USING NULL clears the running numbers when the column becomes double precision. The
        // inserts below then store 7 and 7.5 as numbers.
        for (const char* sql :
             {"ALTER TABLE Dokumente ALTER COLUMN FortlaufendeNummer TYPE double precision USING "
              "NULL",
              "ALTER TABLE Dokumente ALTER COLUMN Nettobetrag TYPE double precision",
              "ALTER TABLE Positionen ALTER COLUMN Einheitspreis TYPE text",
              "ALTER TABLE Positionen ALTER COLUMN Lohn TYPE double precision"}) {
            c.exec(QString::fromLatin1(sql));
        }
        c.exec(
            QStringLiteral("INSERT INTO Dokumente (FortlaufendeNummer, Nettobetrag, Datum) "
                           "VALUES (7, 12.34567, '2010-01-01'), (7.5, NULL, '2010-01-02')"));
        c.exec(
            QStringLiteral("INSERT INTO Positionen (Index_Dokumente, Einheitspreis, Lohn) "
                           "VALUES (1, '12,5', 3.14159), (1, '', 1)"));
    }
    DbConnection c(ws.database());
    const QStringList pending = Migration::pendingSteps(c, Migration::Kind::Full);
    // Exactly three steps are due for these changed columns.
    EXPECT_EQ(pending.size(), 3) << pending.join(QLatin1Char('\n')).toStdString();
    const QStringList executed = Migration::run(c, {Migration::Kind::Full, QString()});
    EXPECT_TRUE(anyStatementContains(executed, QStringLiteral("ALTER TABLE \"Dokumente\" ALTER "
                                                              "COLUMN \"FortlaufendeNummer\"")))
        << executed.join(QLatin1Char('\n')).toStdString();
    // No "_Umbau" table appears among the statements, so the columns changed type in place without
    // copying through a rebuilt table.
    EXPECT_FALSE(anyStatementContains(executed, QStringLiteral("_Umbau")));
    EXPECT_TRUE(Migration::pendingSteps(c, Migration::Kind::Full).isEmpty());

    // information_schema holds the names in lower case, because the server folds unquoted
    // identifiers to lower case.
    const auto type = [&](const char* table, const char* column) {
        return c
            .scalar(QStringLiteral("SELECT data_type FROM information_schema.columns WHERE "
                                   "table_name = ? AND column_name = ?"),
                    {QString::fromLatin1(table).toLower(), QString::fromLatin1(column).toLower()})
            .toString();
    };
    EXPECT_EQ(type("Dokumente", "FortlaufendeNummer"), QStringLiteral("text"));
    EXPECT_EQ(type("Dokumente", "Nettobetrag"), QStringLiteral("numeric"));
    EXPECT_EQ(type("Positionen", "Einheitspreis"), QStringLiteral("numeric"));
    EXPECT_EQ(type("Positionen", "Lohn"), QStringLiteral("numeric"));
    QSqlQuery documents = c.exec(
        QStringLiteral("SELECT FortlaufendeNummer, Nettobetrag FROM Dokumente ORDER BY Datum"));
    ASSERT_TRUE(documents.next());
    EXPECT_EQ(documents.value(0).toString(), QStringLiteral("7"));
    // 12.34567 is rounded to four decimals, giving 12.3457.
    EXPECT_DOUBLE_EQ(documents.value(1).toDouble(), 12.3457);
    ASSERT_TRUE(documents.next());
    // The number 7.5 becomes the text "7.5", while 7 became "7".
    EXPECT_EQ(documents.value(0).toString(), QStringLiteral("7.5"));
    EXPECT_TRUE(documents.value(1).isNull());
    QSqlQuery rows =
        c.exec(QStringLiteral("SELECT Einheitspreis, Lohn FROM Positionen ORDER BY \"Index\""));
    ASSERT_TRUE(rows.next());
    // The text '12,5' with a decimal comma becomes 12.5, and Lohn 3.14159 becomes 3.1416.
    EXPECT_DOUBLE_EQ(rows.value(0).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(rows.value(1).toDouble(), 3.1416);
    ASSERT_TRUE(rows.next());
    // The empty text becomes NULL, not zero.
    EXPECT_TRUE(rows.value(0).isNull());
}

// A thread's operations on one server database share an open connection:
// one whose transaction was left open is not shared, and one the server
// ended is replaced without the operation noticing.
TEST(ServerConnections, AnIdleConnectionIsTakenAgainWhenItIsSound) {
    TempWorkspace ws(DbEngine::Postgres);
    const auto backend = [](DbConnection& c) {
        // pg_backend_pid identifies the server process behind a connection, so equal values mean
        // the same connection.
        return c.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    };
    qint64 first = 0;
    {
        DbConnection c(ws.database());
        first = backend(c);
    }
    {
        DbConnection c(ws.database());
        // The closed connection was idle and sound, so the next one on this thread reuses it.
        EXPECT_EQ(backend(c), first);
        // Left within a transaction: its rows never reach the next operation.
        c.exec(QStringLiteral("BEGIN"));
        c.exec(QStringLiteral("INSERT INTO Kunden (Kunde) VALUES ('offen')"));
    }
    qint64 second = 0;
    {
        DbConnection c(ws.database());
        second = backend(c);
        // A different process and no visible row show that the open transaction's insert never
        // reached this operation.
        EXPECT_NE(second, first);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM Kunden")).toInt(), 0);
    }
    {
        // The extra parameter yields a connection string of its own, so this is a separate
        // connection from the shared one.
        DbConnection other(ws.database() + QStringLiteral("&application_name=x"));
        // Ending the shared connection's server process leaves it dead in the pool.
        other.scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {second});
    }
    DbConnection c(ws.database());
    // The dead connection is replaced by a new process, and the query still succeeds.
    EXPECT_NE(backend(c), second);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM Kunden")).toInt(), 0);
}

// Both suites run once per engine in kBothEngines, and engineName names each instance.
INSTANTIATE_TEST_SUITE_P(Engines, EngineSchema, kBothEngines, engineName);
INSTANTIATE_TEST_SUITE_P(Engines, EngineDatabase, kBothEngines, engineName);

}  // namespace
