/*
 * Tests copying a whole database between a SQLite file and a PostgreSQL server with DatabaseCopy
 * and with the command line. fillOffice writes a fixed set of office rows into a source file.
 * copyError runs the copy, collects its progress lines and turns a thrown DbError into its text.
 * dump renders every table as sorted text lines, so the source and the target can be compared
 * across engines. The tests check four things: that rows, keys and key counters survive a round
 * trip, that a filled target is refused unless replaced, that a failed copy leaves the target
 * untouched, and which sources and targets are refused before anything is written.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <functional>

#include "db/DatabaseCopy.h"
#include "db/DbConnection.h"
#include "db/Schema.h"
#include "support/TempWorkspace.h"

namespace {

// A value as the comparison sees it: numbers with decimals to four places
// (the server keeps amounts as numeric, the file as real), NULL apart from
// an empty text.
QString shown(const QVariant& value, const Schema::Column& column) {
    // NULL gets its own marker so that it never equals an empty text, such as the empty UID given
    // to customer 17.
    if (value.isNull()) {
        return QStringLiteral("<NULL>");
    }
    // The type is compared upper-cased, so the spelling of the type in the schema does not matter.
    const QString type = column.type.toUpper();
    if (type == QLatin1String("CURRENCY") || type == QLatin1String("DOUBLE") ||
        type == QLatin1String("SINGLE")) {
        // One fixed format makes the file's real and the server's numeric agree: 1234.5678 shows
        // as "1234.5678" on both, and 12.5 as "12.5000".
        return QString::number(value.toDouble(), 'f', 4);
    }
    return value.toString();
}

// Every row of every table, ordered by all columns.
QStringList dump(const QString& location) {
    DbConnection c(location);
    QStringList lines;
    for (const Schema::Table& table : Schema::tables()) {
        QStringList columns;
        QStringList order;
        // Ordering by every column position (1, 2, … n) fixes the row order completely, so two
        // engines that store rows differently still give equal lists.
        for (int i = 0; i < table.columns.size(); ++i) {
            columns.append(QLatin1Char('"') + table.columns.at(i).name + QLatin1Char('"'));
            order.append(QString::number(i + 1));
        }
        // Names are double-quoted because of mixed-case names such as "Index"; unquoted,
        // PostgreSQL would fold them to lower case.
        QSqlQuery query = c.exec(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY %3")
                                     .arg(columns.join(QStringLiteral(", ")), table.name,
                                          order.join(QStringLiteral(", "))));
        while (query.next()) {
            // The table name leads each line, e.g. "Kunden|3|K-0003|…", so equal rows of different
            // tables never compare equal.
            QStringList cells{table.name};
            for (int i = 0; i < table.columns.size(); ++i) {
                cells.append(shown(query.value(i), table.columns.at(i)));
            }
            lines.append(cells.join(QLatin1Char('|')));
        }
    }
    return lines;
}

qint64 rowCount(const QString& location, const QString& table) {
    DbConnection c(location);
    return c.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
}

// An office's data: every table, umlauts, NULLs (columns left out), amounts
// with four decimals, keys with gaps up to near the largest the server's
// integer holds, and a customer counter above the highest key left.
void fillOffice(const QString& location) {
    DbConnection c(location);
    // Every row goes into one transaction, which is committed at the end of the function.
    Transaction t(c);
    const auto row = [&c](const char* table, const QVariantMap& values) {
        Schema::insert(c, QString::fromLatin1(table), values);
    };
    row("Kunden", {{"Index", 3},
                   {"Kundennummer", "K-0003"},
                   {"Kunde", QStringLiteral("Müller & Söhne Bau")},
                   {"Kopf", QStringLiteral("Herrn\nJörg Müller")},
                   {"Postleitzahl", "1010 Wien"},
                   {"Land", "AT"},
                   {"Version", 2}});
    // Customer 900 is inserted and then deleted, so the source's counter has passed 900 while the
    // highest key left is 17. The round-trip test expects the next customer to be 901.
    row("Kunden", {{"Index", 900}, {"Kunde", QStringLiteral("Gelöscht")}});
    c.exec(QStringLiteral("DELETE FROM \"Kunden\" WHERE \"Index\" = 900"));
    // An empty UID stands beside the columns left out, so an empty text and NULL both have to
    // survive the copy.
    row("Kunden", {{"Index", 17}, {"Kunde", QStringLiteral("Straßenbau Ödenburg")}, {"UID", ""}});
    row("Baustellen", {{"Index", 4},
                       {"Index_Kunde", 3},
                       {"Kunde", QStringLiteral("Müller & Söhne Bau")},
                       {"Baustelle", QStringLiteral("Wohnhaus Grünweg 5")},
                       {"BaustellenKennzahl", 12.5}});
    row("Dokumente", {{"Index", 7},
                      {"Dokumenttyp", "Rechnung"},
                      {"FortlaufendeNummer", "2026-0007"},
                      {"Index_Kunde", 3},
                      {"Kunde", QStringLiteral("Müller & Söhne Bau")},
                      {"Nettobetrag", 1234.5678},
                      {"MWST", 20.0},
                      {"Bruttobetrag", 1481.4814},
                      {"Datum", "2026-03-01"},
                      {"Kopf", QStringLiteral("Rechnung für Fliesenarbeiten – Bad/WC")},
                      {"WW", 1},
                      {"KD_Nummer", 12},
                      {"GT_Nummer", 4},
                      {"Version", 3}});
    row("Dokumente", {{"Index", 12}, {"Dokumenttyp", "Anbot"}, {"Nettobetrag", 0.0001}});
    // 2000000000 lies close to 2147483647, the largest 32-bit signed integer, so the next document
    // key, 2000000001, still fits.
    row("Dokumente", {{"Index", 2000000000},
                      {"Dokumenttyp", "Rechnung"},
                      {"Nettobetrag", -99.9999},
                      {"Auftragssumme", 15000.25}});
    row("Positionen", {{"Index", 1},
                       {"Index_Dokumente", 7},
                       {"Positionsbezeichnung", "01.02"},
                       {"Positionstyp", "P"},
                       {"Positionstext", QStringLiteral("Wandfliesen verlegen, ÄÖÜ äöü ß")},
                       {"Anzahl", 12.75},
                       {"Einheit", QStringLiteral("m²")},
                       {"Lohn", 45.1234},
                       {"Sonstiges", 20.0001},
                       {"Einheitspreis", 65.1235},
                       {"Gesamtpreis", 830.3246},
                       {"Abschlag_Lohn", 2.5}});
    // This position belongs to the document with the large key, so the reference must survive the
    // copy as well.
    row("Positionen", {{"Index", 55}, {"Index_Dokumente", 2000000000}, {"Positionstyp", "T"}});
    row("PreiseWW", {{"Positionsnummer", "123456"},
                     {"Kurztext", QStringLiteral("Estrich glätten")},
                     {"Lohn", 10.5},
                     {"EH_Preis", 12.3456},
                     {"Datum", "2025-01-01"}});
    row("AbschlaggruppenWW", {{"KD_Nummer", 12}, {"Abschlaggruppe", "A"}, {"Abschlag_Lohn", 3.0}});
    row("IndexWW", {{"Index_Lohn", 1.0425}, {"Datum_Von", "2026-01-01"}});
    row("ObjektlisteWW", {{"Index", 8}, {"Objekt", "12-34,567"}, {"KD", 12}, {"GT", 4}});
    row("NKVWW", {{"Index", 2}, {"Kennzahl", 3}, {"Lohn", 7.7777}, {"Kurztext", QString()}});
    row("AuftragslisteWW", {{"Index", 30},
                            {"Auftragsnummer", "A-1"},
                            {"KD", 12},
                            {"PLZ", 1010},
                            {"Adresse", QStringLiteral("Grünweg 5")},
                            {"Auftragsdatum", "2026-02-02"},
                            {"Auftragssumme", 999.5},
                            {"Storno", 0}});
    // The rows are committed only here.
    t.commit();
}

QString newSqliteFile(const TempWorkspace& ws, const char* name) {
    // Only a path inside the workspace is returned; the file does not exist until a connection
    // writes to it.
    return ws.path(QString::fromLatin1(name));
}

// The text of the DbError the copy throws, empty when it succeeds.
QString copyError(const QString& from, const QString& to, bool replace = false,
                  QStringList* lines = nullptr) {
    try {
        // The callback is handed every progress line; when no list is given, the lines are
        // dropped.
        DatabaseCopy(from, to, DatabaseCopy::Options{replace}).run([lines](const QString& line) {
            if (lines) {
                lines->append(line);
            }
        });
    } catch (const DbError& error) {
        return error.text();
    }
    // An empty text means the copy finished without a DbError.
    return QString();
}

qint64 newCustomer(const QString& location) {
    DbConnection c(location);
    // Returns the key that the target gives a new customer, which shows where its counter stands.
    return Schema::insert(c, QStringLiteral("Kunden"), {{"Kunde", QStringLiteral("Neu")}});
}

TEST(DatabaseCopy, FileToServerAndBackKeepsRowsKeysAndCounters) {
    TempWorkspace ws(DbEngine::Postgres);
    const QString file = newSqliteFile(ws, "buero.sqlite");
    const QString server = ws.database();
    const QString back = newSqliteFile(ws, "zurueck.sqlite");
    fillOffice(file);
    const QStringList original = dump(file);

    QStringList lines;
    // ASSERT stops the test here, so the later checks never run against a copy that failed.
    ASSERT_EQ(copyError(file, server, false, &lines), QString());
    // There are 3 Dokumente (keys 7, 12 and 2000000000), and there are 2 Kunden because 900 was
    // deleted.
    EXPECT_TRUE(lines.contains(QStringLiteral("Dokumente: 3 Zeilen")))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Kunden: 2 Zeilen")));
    // The copy reports the comparison of source and target as its last progress line.
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Vergleich:")));
    EXPECT_EQ(dump(server), original);

    ASSERT_EQ(copyError(server, back), QString());
    EXPECT_EQ(dump(back), original);

    // New rows get free keys: above the highest copied key, and above the
    // key the source's counter had given out (the deleted customer 900).
    for (const QString& location : {server, back}) {
        SCOPED_TRACE(location.toStdString());
        // The expected key is 901 and not 18: the copied counter keeps the gap left by the deleted
        // customer.
        EXPECT_EQ(newCustomer(location), 901);
        DbConnection c(location);
        // Here the highest copied key, 2000000000, sets the next key: 2000000001.
        EXPECT_EQ(Schema::insert(c, QStringLiteral("Dokumente"), {{"Dokumenttyp", "Anbot"}}),
                  2000000001);
        // The highest NKVWW key is 2, so the next one is 3.
        EXPECT_EQ(Schema::insert(c, QStringLiteral("NKVWW"), {{"Kennzahl", 1}}), 3);
    }
    // The source was only read.
    EXPECT_EQ(dump(file), original);
}

// Parametrised on the target engine: the target is the server database for PostgreSQL, or a second
// SQLite file otherwise. The source is always a filled SQLite file.
class DatabaseCopyTarget : public ::testing::TestWithParam<DbEngine> {
  protected:
    DatabaseCopyTarget() : ws(GetParam()) {
        source = newSqliteFile(ws, "quelle.sqlite");
        fillOffice(source);
        target =
            GetParam() == DbEngine::Postgres ? ws.database() : newSqliteFile(ws, "ziel.sqlite");
        DbConnection c(target);
        // This one customer makes the target non-empty and takes the first key, so later tests
        // expect the next customer there to be 2 when the copy did not change the counter.
        Schema::insert(c, QStringLiteral("Kunden"), {{"Kunde", QStringLiteral("Alt")}});
    }

    TempWorkspace ws;
    QString source;
    QString target;
};

TEST_P(DatabaseCopyTarget, TargetWithRowsIsRefusedUnlessReplaced) {
    const QStringList before = dump(target);
    // The refusal names the filled table with its row count and points to the --replace option.
    const QString refused = copyError(source, target);
    EXPECT_TRUE(refused.contains(QStringLiteral("Kunden: 1 Zeilen"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("--replace")));
    EXPECT_EQ(dump(target), before);

    // With replace set, the old row is removed and the target equals the source, counter included
    // (901).
    ASSERT_EQ(copyError(source, target, true), QString());
    EXPECT_EQ(dump(target), dump(source));
    EXPECT_EQ(newCustomer(target), 901);
}

// A row the target refuses in the last table undoes the whole copy: the
// rows deleted for --replace are back, and the counters are untouched.
TEST_P(DatabaseCopyTarget, FailingCopyLeavesTheTargetAsItWas) {
    // Both branches make the insert into AuftragslisteWW, the last table, fail on row Index 30.
    // The server rejects text in the whole-number column PLZ, and on SQLite a trigger on the
    // target aborts every insert into that table.
    if (GetParam() == DbEngine::Postgres) {
        // A file takes text in a whole-number column; the server does not.
        DbConnection c(source);
        c.exec(QStringLiteral("UPDATE \"AuftragslisteWW\" SET \"PLZ\" = 'A-1010'"));
    } else {
        DbConnection c(target);
        c.exec(
            QStringLiteral("CREATE TRIGGER kein_auftrag BEFORE INSERT ON AuftragslisteWW "
                           "BEGIN SELECT RAISE(ABORT, 'kein Auftrag'); END"));
    }
    const QStringList before = dump(target);
    // Replace is set, so the customer "Alt" was deleted before the failure; the dump check shows
    // that this deletion was rolled back.
    const QString failed = copyError(source, target, true);
    EXPECT_TRUE(failed.contains(QStringLiteral("AuftragslisteWW"))) << failed.toStdString();
    EXPECT_TRUE(failed.contains(QStringLiteral("Index 30"))) << failed.toStdString();
    EXPECT_EQ(dump(target), before);
    // The result is 2 and not 901, so the counter was not moved by the failed copy.
    EXPECT_EQ(newCustomer(target), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseCopyTarget, kBothEngines, engineName);

// What is refused before anything is written.
TEST(DatabaseCopy, RefusesSameDatabaseStaleSourceAndMissingSource) {
    TempWorkspace ws(DbEngine::Postgres);
    const QString file = newSqliteFile(ws, "buero.sqlite");
    fillOffice(file);
    const QString stale = newSqliteFile(ws, "alt.sqlite");
    fillOffice(stale);
    {
        DbConnection c(stale);
        // Dropping one index leaves the file's schema out of step, and the copy then asks for the
        // migrate command.
        c.exec(QStringLiteral("DROP INDEX \"Dokumente_Datum\""));
    }
    const QString server = ws.database();
    // The same server database is reached through a different URL scheme and user name; the copy
    // still has to see that it is the same database.
    QString sameServer = server;
    sameServer.replace(QStringLiteral("postgresql://kestrovan@"),
                       QStringLiteral("postgres://anderer@"));
    const QString target = newSqliteFile(ws, "ziel.sqlite");

    const struct {
        const char* what;
        QString from;
        QString to;
        const char* reason;
    } cases[] = {
        {"same file", file, QFileInfo(file).absolutePath() + QStringLiteral("/./buero.sqlite"),
         "dieselbe Datenbank"},
        {"same server database", server, sameServer, "dieselbe Datenbank"},
        {"stale source", stale, target, "kestrovan-cli db migrate"},
        {"missing source", newSqliteFile(ws, "fehlt.sqlite"), target, "gibt es nicht"},
    };
    // Replace is set in every case, so a refusal cannot come from a filled target.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString error = copyError(c.from, c.to, true);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
    // Nothing was written: the file still holds 3 documents, the missing source was not created,
    // and the server is still empty.
    EXPECT_EQ(rowCount(file, QStringLiteral("Dokumente")), 3);
    EXPECT_FALSE(QFileInfo::exists(newSqliteFile(ws, "fehlt.sqlite")));
    EXPECT_EQ(rowCount(server, QStringLiteral("Dokumente")), 0);
}

TEST(DatabaseCopy, CommandLineCopiesAndRefusesAFilledTarget) {
    TempWorkspace ws(DbEngine::Postgres);
    const QString file = newSqliteFile(ws, "buero.sqlite");
    fillOffice(file);
    const QStringList copy = {QStringLiteral("db"), QStringLiteral("copy"), file, ws.database()};

    // The command line returns exit code 0 and prints one progress line per table on standard
    // output.
    const CliResult first = runCli(copy);
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("Positionen: 2 Zeilen\n")))
        << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("Vergleich: alle")));

    // The target is now filled, so the same command fails with exit code 1 and names --replace on
    // standard error.
    const CliResult again = runCli(copy);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("--replace"))) << again.err.toStdString();

    const CliResult replaced = runCli(copy + QStringList{QStringLiteral("--replace")});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_EQ(dump(ws.database()), dump(file));
}

}  // namespace
