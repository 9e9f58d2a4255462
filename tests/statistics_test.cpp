/*
 * Tests Statistics on each engine of kBothEngines. Every test gets a fresh TempWorkspace: store()
 * writes documents and their position rows straight into the Dokumente and Positionen tables, and
 * run() has Statistics::run read that workspace's database. The cases cover turnover and article
 * statistics with their month, KD, GT and reference groupings, row order, inclusive date limits,
 * date parsing, CSV output, an unreadable database file and the stats command line.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QLocale>

#include "catalogs/Statistics.h"
#include "db/DbConnection.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "support/TempWorkspace.h"

namespace {

// A stored document: type, date, client flag, KD, GT, internal reference
// and net amount; an invalid QVariant stores NULL.
struct Doc {
    const char* type = "Rechnung";
    const char* date = "2010-03-15";
    // Stored as WW; the articles test shows 1 and -1 counting as the client's documents and 0
    // being left out.
    QVariant ww = 1;
    // Left invalid, KD, GT and the reference below store NULL, which the grouping tests show as
    // empty cells sorted after every other group.
    QVariant kd;
    QVariant gt;
    QVariant ref;
    // Stays NULL unless set; this is the amount the turnover statistics sum.
    QVariant net;
};

// A stored row of a document: position number, text, unit and quantity.
struct Row {
    // A QVariant so tests can store both an empty string and NULL; the articles statistics skip
    // rows with either.
    QVariant number;
    const char* text = "";
    const char* unit = "";
    double quantity = 0.0;
};

// Parameterized by engine; store() and run() both work on the database of the workspace made for
// GetParam().
class StatisticsTest : public ::testing::TestWithParam<DbEngine> {
  protected:
    // Stores the document with its rows, which take over its type.
    int store(const Doc& doc, const QList<Row>& rows = {}) {
        DbConnection c(ws.database());
        // The new document's index links each row below to it through Index_Dokumente.
        const qint64 index =
            Schema::insert(c, QStringLiteral("Dokumente"),
                           {{QStringLiteral("Dokumenttyp"), QString::fromLatin1(doc.type)},
                            {QStringLiteral("Datum"), QString::fromLatin1(doc.date)},
                            {QStringLiteral("WW"), doc.ww},
                            {QStringLiteral("KD_Nummer"), doc.kd},
                            {QStringLiteral("GT_Nummer"), doc.gt},
                            {QStringLiteral("Zusatzinfo"), doc.ref},
                            {QStringLiteral("Nettobetrag"), doc.net}});
        for (const Row& row : rows) {
            Schema::insert(c, QStringLiteral("Positionen"),
                           {{QStringLiteral("Index_Dokumente"), index},
                            {QStringLiteral("Dokumenttyp"), QString::fromLatin1(doc.type)},
                            {QStringLiteral("Positionsbezeichnung"), row.number},
                            {QStringLiteral("Positionstext"), QString::fromUtf8(row.text)},
                            {QStringLiteral("Einheit"), QString::fromLatin1(row.unit)},
                            {QStringLiteral("Anzahl"), row.quantity}});
        }
        return static_cast<int>(index);
    }

    StatisticsResult run(const StatisticsRequest& request) {
        // Statistics opens the database by its path rather than reusing a DbConnection of the
        // fixture.
        return Statistics::run(ws.database(), request);
    }

    // Reduces the columns to their headings so a test can compare them as one list.
    static QStringList headings(const StatisticsResult& result) {
        QStringList list;
        for (const StatisticsColumn& column : result.columns) {
            list.append(column.heading);
        }
        return list;
    }

    // Built from the engine parameter, so each test instance works on a workspace of its own.
    TempWorkspace ws{GetParam()};
};

// Tests of a database file as such.
class StatisticsFileTest : public StatisticsTest {};

// Invalid from and to dates leave both ends open; the flags group by month, KD, GT and internal
// reference, in that order.
StatisticsRequest turnover(bool month = false, bool kd = false, bool gt = false, bool ref = false) {
    return StatisticsRequest{StatisticsMode::Turnover, QDate(), QDate(), month, kd, gt, ref};
}

StatisticsRequest articles(bool month = false, bool kd = false, bool gt = false, bool ref = false) {
    return StatisticsRequest{StatisticsMode::Articles, QDate(), QDate(), month, kd, gt, ref};
}

TEST_P(StatisticsTest, TurnoverOfInvoicesOldestYearFirst) {
    // Three invoices in two years; the 2010 ones give count 2 and 100.0 + 50.5 = 150.50.
    store({.date = "2010-05-02", .net = 100.0});
    store({.date = "2010-01-20", .net = 50.5});
    store({.date = "2009-11-30", .net = 20.0});
    // A quote is no turnover; an invoice without amount is counted by
    // nothing and leaves its sum empty.
    store({.type = "Anbot", .date = "2010-02-01", .net = 1000.0});
    store({.date = "2011-07-01"});

    const StatisticsResult result = run(turnover());
    EXPECT_EQ(headings(result), (QStringList{"Anzahl", "Jahr", "Summe Netto"}));
    EXPECT_EQ(
        result.rows,
        (QList<QStringList>{{"1", "2009", "20.00"}, {"2", "2010", "150.50"}, {"0", "2011", ""}}));
    // One bar per year, labelled by the year; the 2011 invoice's missing amount becomes 0.0 here,
    // though its row cell is empty.
    EXPECT_EQ(result.bars, (QList<StatisticsBar>{{"2009", 20.0}, {"2010", 150.5}, {"2011", 0.0}}));
}

TEST_P(StatisticsTest, ColumnsOfEachGroupingChoice) {
    // Turnover puts the count first and the sum last; articles have neither, use narrower KD and
    // GT columns and align only Kurztext left.
    const struct {
        StatisticsRequest request;
        QStringList columns;  // heading, width, L or R
    } cases[] = {
        {turnover(), {"Anzahl 50 R", "Jahr 50 R", "Summe Netto 150 R"}},
        {turnover(true, true, true, true),
         {"Anzahl 50 R", "KD 50 R", "GT 50 R", "Int.Ref. 250 R", "Jahr 50 R", "Monat 50 R",
          "Summe Netto 150 R"}},
        {turnover(true, false, false, true),
         {"Anzahl 50 R", "Int.Ref. 250 R", "Jahr 50 R", "Monat 50 R", "Summe Netto 150 R"}},
        {turnover(false, false, true, false),
         {"Anzahl 50 R", "GT 50 R", "Jahr 50 R", "Summe Netto 150 R"}},
        {articles(),
         {"Jahr 50 R", "Bezeichnung 100 R", "Kurztext 250 L", "Einheit 50 R", "Menge 50 R"}},
        {articles(true, true, true, true),
         {"KD 30 R", "GT 30 R", "Int.Ref. 150 R", "Jahr 50 R", "Monat 50 R", "Bezeichnung 100 R",
          "Kurztext 250 L", "Einheit 50 R", "Menge 50 R"}},
        {articles(false, true, false, false),
         {"KD 30 R", "Jahr 50 R", "Bezeichnung 100 R", "Kurztext 250 L", "Einheit 50 R",
          "Menge 50 R"}},
    };
    for (const auto& c : cases) {
        QStringList columns;
        // Each column is flattened to "heading width L|R" so a mismatch shows the whole column
        // list at once.
        for (const StatisticsColumn& column : Statistics::columns(c.request)) {
            columns.append(QStringLiteral("%1 %2 %3")
                               .arg(column.heading)
                               .arg(column.width)
                               .arg(column.alignment == Qt::AlignLeft ? "L" : "R"));
        }
        EXPECT_EQ(columns, c.columns);
        // The rows have a cell for each of them, with or without a database.
        EXPECT_EQ(run(c.request).columns, Statistics::columns(c.request));
    }
}

TEST_P(StatisticsTest, MonthsAscendGroupsDescendEmptyOnesLast) {
    // Five March 2010 invoices form four groups, since the two with KD 5, GT 1 and reference A
    // merge; a sixth has no grouping values.
    store({.date = "2010-03-10", .kd = 7, .gt = 1, .ref = "A", .net = 10.0});
    store({.date = "2010-03-11", .kd = 5, .gt = 2, .ref = "B", .net = 20.0});
    store({.date = "2010-03-12", .kd = 5, .gt = 1, .ref = "B", .net = 30.0});
    store({.date = "2010-03-13", .kd = 5, .gt = 1, .ref = "A", .net = 40.0});
    store({.date = "2010-03-14", .kd = 5, .gt = 1, .ref = "A", .net = 1.25});
    store({.date = "2010-03-15", .net = 50.0});
    store({.date = "2010-01-05", .kd = 5, .gt = 1, .ref = "A", .net = 60.0});
    store({.date = "2009-12-31", .kd = 9, .gt = 3, .ref = "Z", .net = 70.0});

    StatisticsResult result = run(turnover(true, true, true, true));
    // Year and month ascend first although their columns come after KD, GT and reference; within
    // March, KD, then GT, then reference descend and the NULL group comes last. The merged group
    // shows count 2 and 40 + 1.25 = 41.25.
    EXPECT_EQ(result.rows, (QList<QStringList>{
                               {"1", "9", "3", "Z", "2009", "12", "70.00"},
                               {"1", "5", "1", "A", "2010", "1", "60.00"},
                               {"1", "7", "1", "A", "2010", "3", "10.00"},
                               {"1", "5", "2", "B", "2010", "3", "20.00"},
                               {"1", "5", "1", "B", "2010", "3", "30.00"},
                               {"2", "5", "1", "A", "2010", "3", "41.25"},
                               {"1", "", "", "", "2010", "3", "50.00"},
                           }));
    // Monthly bars are labelled MM.YYYY and sum every group of the month: 10 + 20 + 30 + 41.25 +
    // 50 = 151.25 for March.
    EXPECT_EQ(result.bars,
              (QList<StatisticsBar>{{"12.2009", 70.0}, {"01.2010", 60.0}, {"03.2010", 151.25}}));

    result = run(turnover(false, true));
    EXPECT_EQ(headings(result), (QStringList{"Anzahl", "KD", "Jahr", "Summe Netto"}));
    // Grouped by year and KD only, all five 2010 invoices of KD 5 merge: 20 + 30 + 40 + 1.25 + 60
    // = 151.25.
    EXPECT_EQ(result.rows, (QList<QStringList>{{"1", "9", "2009", "70.00"},
                                               {"1", "7", "2010", "10.00"},
                                               {"5", "5", "2010", "151.25"},
                                               {"1", "", "2010", "50.00"}}));
    // Yearly bars ignore the KD split: 10 + 151.25 + 50 = 211.25 for 2010.
    EXPECT_EQ(result.bars, (QList<StatisticsBar>{{"2009", 70.0}, {"2010", 211.25}}));
}

// Texts are ordered by their characters' code points on both engines,
// whatever the server's locale: capitals before small letters, umlauts after.
TEST_P(StatisticsTest, ReferencesDescendByCodePoints) {
    // Four references and one empty string, each on its own invoice so every one forms a group.
    for (const char* ref : {"b", "B", "\xC3\x84", "a", ""}) {
        store({.date = "2010-03-10", .ref = QString::fromUtf8(ref), .net = 1.0});
    }
    // A NULL reference, shown empty like the empty string and sorted with it at the end.
    store({.date = "2010-03-10", .net = 1.0});
    // References descend: the multi-byte character first, then b, a and B.
    EXPECT_EQ(run(turnover(false, false, false, true)).rows,
              (QList<QStringList>{{"1", QString::fromUtf8("\xC3\x84"), "2010", "1.00"},
                                  {"1", "b", "2010", "1.00"},
                                  {"1", "a", "2010", "1.00"},
                                  {"1", "B", "2010", "1.00"},
                                  {"1", "", "2010", "1.00"},
                                  {"1", "", "2010", "1.00"}}));
    // An invoice without amount whose row numbers differ in case and letter; numbers sort
    // ascending, so B1 comes before a1 and b1.
    store({.date = "2010-03-10", .ref = "b"},
          {{"b1", "klein", "", 1.0}, {"B1", "gross", "", 1.0}, {"a1", "klein a", "", 1.0}});
    EXPECT_EQ(run(articles()).rows, (QList<QStringList>{{"2010", "B1", "gross", "", "1.00"},
                                                        {"2010", "a1", "klein a", "", "1.00"},
                                                        {"2010", "b1", "klein", "", "1.00"}}));
}

TEST_P(StatisticsTest, ArticlesOfTheClientsInvoiceRows) {
    // Rows with an empty or NULL number are left out of the articles, whatever their quantity.
    store({.date = "2010-04-01", .kd = 5}, {{"01.02000", "Zweite Position", "m2", 2.5},
                                            {"01.01010", "Baustelleneinrichtung", "PA", 1.0},
                                            {"", "Zwischentext", "", 9.0},
                                            {QVariant(), "Noch ein Text", "", 9.0}});
    // The first row of a number gives short text and unit.
    store({.date = "2010-06-01", .kd = 5}, {{"01.02000", "Geänderter Text", "m", 1.25}});
    // Files of the Windows program mark the client's documents with -1.
    store({.date = "2010-06-02", .ww = -1, .kd = 5}, {{"01.02000", "", "", 1.0}});
    store({.date = "2009-02-01", .kd = 6}, {{"01.02000", "Vorjahr", "m2", 4.0}});
    // Quotes and documents of other customers are left out.
    store({.type = "Anbot", .date = "2010-04-01"}, {{"01.02000", "Angebot", "m2", 100.0}});
    store({.date = "2010-04-01", .ww = 0}, {{"01.02000", "Privat", "m2", 100.0}});

    // Grouped by year and number only, the three 2010 rows of 01.02000 add up to 2.5 + 1.25 + 1.0
    // = 4.75, with the April text and unit.
    StatisticsResult result = run(articles());
    EXPECT_EQ(result.rows, (QList<QStringList>{
                               {"2009", "01.02000", "Vorjahr", "m2", "4.00"},
                               {"2010", "01.01010", "Baustelleneinrichtung", "PA", "1.00"},
                               {"2010", "01.02000", "Zweite Position", "m2", "4.75"},
                           }));
    EXPECT_TRUE(result.bars.isEmpty());

    // With month and KD, April and June of 2010 split: June sums 1.25 + 1.0 = 2.25, its text taken
    // from the 2010-06-01 row rather than the empty one.
    result = run(articles(true, true));
    EXPECT_EQ(result.rows,
              (QList<QStringList>{
                  {"6", "2009", "2", "01.02000", "Vorjahr", "m2", "4.00"},
                  {"5", "2010", "4", "01.01010", "Baustelleneinrichtung", "PA", "1.00"},
                  {"5", "2010", "4", "01.02000", "Zweite Position", "m2", "2.50"},
                  {"5", "2010", "6", "01.02000", "Geänderter Text", "m", "2.25"},
              }));
}

TEST_P(StatisticsTest, DateRangeIsInclusiveAndOpenEndsCoverThisCentury) {
    // Each document's amount equals its row's quantity and the values are powers of two, so a sum
    // tells exactly which documents a range took, for turnover and articles alike.
    store({.date = "1999-12-31", .net = 1.0}, {{"1", "", "", 1.0}});
    store({.date = "2000-01-01", .net = 2.0}, {{"1", "", "", 2.0}});
    store({.date = "2010-03-15", .net = 4.0}, {{"1", "", "", 4.0}});
    store({.date = "2099-12-31", .net = 8.0}, {{"1", "", "", 8.0}});
    store({.date = "2100-01-01", .net = 16.0}, {{"1", "", "", 16.0}});

    // Dereferences parseDate's result, so only parseable texts may be passed; the last cell is the
    // net sum or the quantity.
    const auto sumOf = [&](StatisticsRequest request, const QString& von, const QString& bis) {
        request.von = *Statistics::parseDate(von);
        request.bis = *Statistics::parseDate(bis);
        double sum = 0.0;
        for (const QStringList& row : run(request).rows) {
            sum += row.last().toDouble();
        }
        return sum;
    };
    for (const StatisticsRequest& request : {turnover(), articles()}) {
        // Open ends reach from 2000-01-01 to 2099-12-31: 2 + 4 + 8 = 14, leaving out 1999 and
        // 2100.
        EXPECT_EQ(sumOf(request, "", ""), 14.0);
        // German and ISO forms name the same day, and both limits are inclusive.
        EXPECT_EQ(sumOf(request, "15.03.2010", "2010-03-15"), 4.0);
        EXPECT_EQ(sumOf(request, "", "15.03.2010"), 6.0);
        EXPECT_EQ(sumOf(request, "16.03.2010", ""), 8.0);
        EXPECT_EQ(sumOf(request, "16.03.2010", "15.03.2010"), 0.0);
    }
}

TEST(StatisticsDates, GermanAndIsoWhateverTheLocale) {
    const QLocale before;
    // An English default locale checks that parsing does not follow it; the old default is
    // restored at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Blank text gives an invalid QDate, meaning an open end, while malformed or impossible dates
    // give no value; a two-digit year 10 is read as 2010 and surrounding spaces are ignored.
    const struct {
        const char* text;
        std::optional<QDate> date;
    } cases[] = {
        {"15.03.2010", QDate(2010, 3, 15)},
        {"1.3.2010", QDate(2010, 3, 1)},
        {" 15.03.10 ", QDate(2010, 3, 15)},
        {"2010-03-15", QDate(2010, 3, 15)},
        {"", QDate()},
        {"   ", QDate()},
        {"31.02.2010", std::nullopt},
        {"2010-02-30", std::nullopt},
        {"03/15/2010", std::nullopt},
        {"15.03.2010x", std::nullopt},
        {"heute", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Statistics::parseDate(QString::fromLatin1(c.text)), c.date) << c.text;
    }
    QLocale::setDefault(before);
}

TEST_P(StatisticsFileTest, ADatabaseThatIsNoneFailsWithTheEnginesWords) {
    // Overwrites the database file with 4096 bytes of 'x', so opening or querying it fails.
    ws.writeFile(QFileInfo(ws.database()).fileName(), QByteArray(4096, 'x'));
    try {
        run(turnover());
        FAIL() << "no error";
    } catch (const DbError& error) {
        // Only the leading sentence is fixed; the engine's own message follows the line break.
        EXPECT_TRUE(error.text().startsWith(
            QStringLiteral("Die Statistik konnte nicht ausgewertet werden.\n")))
            << error.text().toStdString();
    }
}

TEST(StatisticsCsv, SemicolonsDecimalCommaAndCrLf) {
    StatisticsResult result;
    result.columns = Statistics::columns(articles(false, false, false, true));
    result.rows = {{"Block; 3", "2010", "01.01010", "Tür \"neu\"", "m2", "1234.50"},
                   {"", "2011", "02.00100", "zwei\nZeilen", "", "-0.25"}};
    // Fields are joined by semicolons and rows end in CR LF; fields holding a semicolon, quote or
    // line break are quoted with inner quotes doubled. Only the Menge column turns its decimal
    // point into a comma, so 01.01010 stays as it is.
    EXPECT_EQ(Statistics::csv(result),
              QByteArray("\xEF\xBB\xBF"
                         "Int.Ref.;Jahr;Bezeichnung;Kurztext;Einheit;Menge\r\n"
                         "\"Block; 3\";2010;01.01010;\"T\xC3\xBCr \"\"neu\"\"\";m2;1234,50\r\n"
                         ";2011;02.00100;\"zwei\nZeilen\";;-0,25\r\n"));
    // With no rows, only the mark and the heading line are written.
    result.rows.clear();
    EXPECT_EQ(Statistics::csv(result),
              QByteArray("\xEF\xBB\xBFInt.Ref.;Jahr;Bezeichnung;Kurztext;Einheit;Menge\r\n"));
}

TEST_P(StatisticsTest, CommandLine) {
    const QString home = ws.workspace().folder();
    const auto cli = [&](const QStringList& words) {
        return runCli(QStringList{QStringLiteral("--home"), home, QStringLiteral("stats")} + words);
    };
    CliResult r;
    // Only on SQLite is a run without any database checked; other engines get a configuration
    // naming ws.database() as their Datenbank.
    if (GetParam() == DbEngine::Sqlite) {
        // Without a database the command shows the headings and creates nothing.
        r = cli({"turnover"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("Anzahl\tJahr\tSumme Netto\n"));
        EXPECT_FALSE(QFile::exists(ws.database()));
        EXPECT_FALSE(QFile::exists(ws.path(QStringLiteral("Konfigurationen/Konfig.txt"))));
        ws.writeFile(QStringLiteral("Konfigurationen/Konfig.txt"), "Firmencode=4711;\r\n");
    } else {
        ws.writeFile(QStringLiteral("Konfigurationen/Konfig.txt"),
                     QStringLiteral("Firmencode=4711;\r\nDatenbank=%1;\r\n")
                         .arg(ws.database())
                         .toUtf8());
    }
    ws.writeFile(QStringLiteral("Konfigurationen/Formulare.txt"), "");
    store({.date = "2010-03-10", .net = 10.0}, {{"01.01010", "Einrichtung; klein", "PA", 1.5}});
    store({.date = "2010-01-05", .net = 60.0});
    store({.date = "2009-12-31", .net = 70.0});

    // The from date leaves out the 2009 invoice; output is tab-separated with a heading line, and
    // months ascend.
    r = cli({"turnover", "--month", "--from", "2010-01-01"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Anzahl\tJahr\tMonat\tSumme Netto\n"
                                    "1\t2010\t1\t60.00\n"
                                    "1\t2010\t3\t10.00\n"));
    // Only the 2010-03-10 invoice has rows, giving one article line with a quoted text and the
    // quantity 1,50.
    r = cli({"articles", "--csv", "--to", "31.12.2010"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The output as text has lost the byte order mark at its start.
    EXPECT_EQ(r.out, QStringLiteral("Jahr;Bezeichnung;Kurztext;Einheit;Menge\r\n"
                                    "2010;01.01010;\"Einrichtung; klein\";PA;1,50\r\n"));

    // Each refused command exits with 2, writes nothing to standard output and explains itself on
    // standard error: an impossible date, --to without a date, an unknown option, an unknown mode
    // and no mode.
    const struct {
        QStringList words;
        int exitCode;
    } refused[] = {
        {{"turnover", "--from", "32.01.2010"}, 2},
        {{"articles", "--to"}, 2},
        {{"turnover", "--year"}, 2},
        {{"sales"}, 2},
        {{}, 2},
    };
    for (const auto& c : refused) {
        r = cli(c.words);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.words.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_TRUE(
        cli({"turnover", "--from", "32.01.2010"})
            .err.startsWith(QStringLiteral("Geben Sie ein gültiges Datum ein (TT.MM.JJJJ).")));
}

// StatisticsTest runs on every engine in kBothEngines, StatisticsFileTest on SQLite only.
INSTANTIATE_TEST_SUITE_P(Engines, StatisticsTest, kBothEngines, engineName);
INSTANTIATE_TEST_SUITE_P(Engines, StatisticsFileTest, ::testing::Values(DbEngine::Sqlite),
                         engineName);

}  // namespace
