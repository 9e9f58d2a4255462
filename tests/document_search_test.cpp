/*
 * Tests DocumentSearch on both engines: the document list and its filters, its order and its
 * formatted cells, the positions of a document, taking a position, and deleting a document with
 * its rows. The fixture writes documents and positions with plain SQL through DbConnection, so
 * DocumentSearch only reads what each test stored. Counting helpers check the tables directly
 * after a deletion. refuseDeletions and allowDeletions add and drop a trigger that makes deletion
 * from one table fail.
 */
#include <gtest/gtest.h>
#include <QDate>
#include <QSet>
#include <algorithm>

#include "catalogs/DocumentSearch.h"
#include "db/DbConnection.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

class DocumentSearchTest : public ::testing::TestWithParam<DbEngine> {
  protected:
    // Members are built in declaration order (ws, path, search), so the workspace exists before
    // its database path is read.
    DocumentSearchTest() : path(ws.database()), search(path) {}

    int addDocument(const QString& typ, const QString& kunde, const QString& baustelle,
                    const QDate& datum, double brutto = 0.0, const QString& nummer = QString()) {
        DbConnection c(path);
        c.exec(QStringLiteral("INSERT INTO Dokumente (Dokumenttyp, FortlaufendeNummer, Kunde, "
                              "Baustelle, Datum, Bruttobetrag) VALUES (?, ?, ?, ?, ?, ?)"),
               {typ, nummer, kunde, baustelle, sqlDate(datum), brutto});
        // The key of the new document is used by the tests to identify it in the lists.
        return static_cast<int>(c.lastInsertId());
    }

    void addRow(int document, const QString& typ, const QString& pos, double anzahl,
                const QString& einheit, double lohn, double sonstiges, double preis,
                const QString& text) {
        DbConnection c(path);
        c.exec(QStringLiteral("INSERT INTO Positionen (Index_Dokumente, Positionstyp, "
                              "Positionsbezeichnung, Anzahl, Einheit, Lohn, Sonstiges, "
                              "Einheitspreis, Positionstext) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {document, typ, pos, anzahl, einheit, lohn, sonstiges, preis, text});
    }

    int count(const QString& sql, int document) {
        DbConnection c(path);
        return c.scalar(sql, {document}).toInt();
    }
    int documentsWith(int index) {
        return count(QStringLiteral("SELECT count(*) FROM Dokumente WHERE \"Index\" = ?"), index);
    }
    int rowsOf(int index) {
        return count(QStringLiteral("SELECT count(*) FROM Positionen WHERE Index_Dokumente = ?"),
                     index);
    }

    static QList<int> indexes(const QList<DocumentLine>& lines) {
        QList<int> result;
        for (const DocumentLine& line : lines) {
            result.append(line.index);
        }
        return result;
    }

    // A trigger that refuses every deletion from the table, in the engine's
    // words.
    void refuseDeletions(const QString& table) {
        DbConnection c(path);
        if (c.dialect().isPostgres()) {
            c.exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger "
                                  "LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'gesperrt'; "
                                  "END $$"));
            c.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON %1 FOR EACH ROW "
                                  "EXECUTE FUNCTION refuse()")
                       .arg(table));
        } else {
            c.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON %1 "
                                  "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")
                       .arg(table));
        }
    }
    void allowDeletions(const QString& table) {
        DbConnection c(path);
        // SQLite trigger names are unique for the whole database, so DROP TRIGGER takes no table
        // there; PostgreSQL names the table.
        c.exec(c.dialect().isPostgres() ? QStringLiteral("DROP TRIGGER refuse ON %1").arg(table)
                                        : QStringLiteral("DROP TRIGGER refuse"));
    }

    TempWorkspace ws{GetParam()};
    QString path;
    DocumentSearch search;
};

TEST_P(DocumentSearchTest, WithoutAlleAnzeigenOnlyTheHundredNewestAreListed) {
    // Stored in an order that is not the order of their dates.
    const QDate first(2020, 1, 1);
    QList<int> days;
    // 37 and 130 share no factor, so (day × 37) mod 130 visits every day 0–129 exactly once, in
    // the order 0, 37, 74, 111, 18, …
    for (int day = 0; day < 130; ++day) {
        days.append((day * 37) % 130);
    }
    QHash<int, int> dayOf;
    for (int day : days) {
        dayOf.insert(addDocument(QStringLiteral("Rechnung"), QStringLiteral("K"), QString(),
                                 first.addDays(day)),
                     day);
    }

    const QList<DocumentLine> newest = search.search(DocumentFilter{});
    ASSERT_EQ(newest.size(), DocumentSearch::kLimit);
    for (int i = 0; i < newest.size(); ++i) {
        // Newest first: entry i is day 129 − i.
        EXPECT_EQ(dayOf.value(newest.at(i).index), 129 - i) << i;
    }

    DocumentFilter all;
    all.alleAnzeigen = true;
    // alleAnzeigen lifts the limit, and all 130 documents are listed.
    EXPECT_EQ(search.search(all).size(), 130);
}

TEST_P(DocumentSearchTest, FilterTextsAndTypeBoxesSelectTheDocuments) {
    const QDate d(2024, 3, 5);
    const int huberRechnung = addDocument("Rechnung", "Huber GmbH", "Hauptstraße 1", d);
    const int huberAnbot = addDocument("Anbot", "Huber GmbH", "Hauptstraße 1", d.addDays(1));
    const int klein = addDocument("Rechnung", "Alois HUBER", "Gartenweg", d.addDays(2));
    const int maier = addDocument("Rechnung", "Maier", "Huberweg 3", d.addDays(3));
    const int quote = addDocument("Anbot", "Bau \"Nord\" KG", "Hafen", d.addDays(4));

    struct Case {
        const char* kunde;
        const char* baustelle;
        bool rechnungen;
        bool anbote;
        QList<int> expected;  // newest first
    };
    // Matching ignores case ("huber" finds "Alois HUBER") and finds parts of words ("Huberweg").
    // Quotes and SQL-like text match only as literal text. The two type boxes keep only Rechnung
    // or only Anbot.
    const Case cases[] = {
        {"", "", false, false, {quote, maier, klein, huberAnbot, huberRechnung}},
        {"Huber", "", true, false, {klein, huberRechnung}},
        {"huber", "", false, false, {klein, huberAnbot, huberRechnung}},
        {"", "Huber", false, false, {maier}},
        {"Huber", "straße", false, false, {huberAnbot, huberRechnung}},
        {"", "", false, true, {quote, huberAnbot}},
        {"", "Haupt", false, true, {huberAnbot}},
        {"\"Nord\"", "", false, false, {quote}},
        {"x\" OR 1=1 OR \"", "", false, false, {}},
    };
    for (const Case& c : cases) {
        DocumentFilter filter;
        filter.kunde = QString::fromUtf8(c.kunde);
        filter.baustelle = QString::fromUtf8(c.baustelle);
        filter.nurRechnungen = c.rechnungen;
        filter.nurAnbote = c.anbote;
        EXPECT_EQ(indexes(search.search(filter)), c.expected)
            << c.kunde << " / " << c.baustelle << (c.rechnungen ? " Rechnungen" : "")
            << (c.anbote ? " Anbote" : "");
    }
}

// Both engines list the documents without a date after all others, the one
// stored last first.
TEST_P(DocumentSearchTest, DocumentsWithoutADateComeLast) {
    // Both undated documents come after the dated ones, with the one stored later listed first.
    const int undatedFirst = addDocument("Rechnung", "K", "", QDate());
    const int older = addDocument("Rechnung", "K", "", QDate(2020, 1, 1));
    const int undatedSecond = addDocument("Anbot", "K", "", QDate());
    const int newer = addDocument("Rechnung", "K", "", QDate(2024, 1, 1));
    EXPECT_EQ(indexes(search.search(DocumentFilter{})),
              (QList<int>{newer, older, undatedSecond, undatedFirst}));
}

TEST(DocumentFilter, TheTypeBoxesExcludeEachOther) {
    // Setting one type box clears the other, so the last one set wins.
    DocumentFilter filter;
    filter.setNurRechnungen(true);
    filter.setNurAnbote(true);
    EXPECT_FALSE(filter.nurRechnungen);
    EXPECT_TRUE(filter.nurAnbote);
    filter.setNurRechnungen(true);
    EXPECT_TRUE(filter.nurRechnungen);
    EXPECT_FALSE(filter.nurAnbote);
    // Switching one off leaves the other off.
    filter.setNurRechnungen(false);
    EXPECT_FALSE(filter.nurRechnungen);
    EXPECT_FALSE(filter.nurAnbote);
}

TEST_P(DocumentSearchTest, TheListsShowTheirCellsAsFormatted) {
    const int doc =
        addDocument("Rechnung", "Huber", "Hauptstraße 1", QDate(2024, 3, 5), 1234.5, "12");
    addRow(doc, "P", "06.12345", 2.5, "m2", 12.5, 0.0, 20.0, "Mauerwerk");
    addRow(doc, "N", "", 10.0, "Prozent", 0.0, 0.0, 0.0, "Nachlass");

    const QList<DocumentLine> lines = search.search(DocumentFilter{});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().index, doc);
    EXPECT_EQ(lines.first().cells,
              (QStringList{"", QString::number(doc), "Rechnung", "12", "Huber",
                           QString::fromUtf8("Hauptstraße 1"), "05.03.2024", "1234.50"}));

    const QList<QStringList> rows = search.positions(doc);
    ASSERT_EQ(rows.size(), 2);
    // The first two cells are skipped. Quantities get three decimals and money two, and a zero
    // Lohn or Sonstiges shows "-", while a zero Einheitspreis shows "0.00".
    EXPECT_EQ(rows.at(0).mid(2),
              (QStringList{"P", "06.12345", "2.500", "m2", "12.50", "-", "20.00", "Mauerwerk"}));
    EXPECT_EQ(rows.at(1).mid(2),
              (QStringList{"N", "", "10.000", "Prozent", "-", "-", "0.00", "Nachlass"}));
}

TEST_P(DocumentSearchTest, RowsComeInTheOrderTheyWereStored) {
    const int doc = addDocument("Rechnung", "K", "", QDate(2024, 1, 1));
    const int other = addDocument("Rechnung", "K", "", QDate(2024, 1, 2));
    // Rows of the two documents are interleaved and carry unordered position labels, so only the
    // stored order can give erste, zweite, dritte.
    addRow(doc, "P", "03", 1, "Stk", 0, 0, 1, "erste");
    addRow(other, "P", "01", 1, "Stk", 0, 0, 1, "fremd");
    addRow(doc, "T", "", 0, "", 0, 0, 0, "zweite");
    addRow(doc, "P", "01", 1, "Stk", 0, 0, 1, "dritte");

    QStringList texts;
    for (const QStringList& cells : search.positions(doc)) {
        texts.append(cells.at(DocumentSearch::PosText));
    }
    EXPECT_EQ(texts, (QStringList{"erste", "zweite", "dritte"}));
}

TEST(DocumentSearchTake, TakingARowTakesWhatItsTypeCarries) {
    const QStringList cells{"", "7", "", "01.001", "2.000", "m", "12.50", "3.00", "20.00", "Text"};
    // The same cells are taken under each type, so any difference comes from the type alone.
    auto as = [&cells](const char* type) {
        QStringList c = cells;
        c[DocumentSearch::PosTyp] = QString::fromLatin1(type);
        return DocumentSearch::take(c);
    };
    struct Case {
        const char* type;
        LoadedPosition expected;  // type, quantity, unit, labour, other, unit price, text
    };
    // P carries everything, N quantity, unit and text with "-" for the money cells, T only the
    // text, and Z nothing.
    const Case cases[] = {
        {"P", {"P", "2.000", "m", "12.50", "3.00", "20.00", "Text"}},
        {"N", {"N", "2.000", "m", "-", "-", "-", "Text"}},
        {"T", {"T", "-", "-", "-", "-", "-", "Text"}},
        {"Z", {"Z", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        const LoadedPosition taken = as(c.type);
        const QStringList got{taken.positionstyp, taken.anzahl,    taken.einheit,
                              taken.lohn,         taken.sonstiges, taken.einheitspreis,
                              taken.positionstext};
        const QStringList expected{c.expected.positionstyp, c.expected.anzahl,
                                   c.expected.einheit,      c.expected.lohn,
                                   c.expected.sonstiges,    c.expected.einheitspreis,
                                   c.expected.positionstext};
        EXPECT_EQ(got, expected) << c.type;
    }
}

TEST_P(DocumentSearchTest, DeletingAsksAndRemovesTheDocumentWithItsRows) {
    const int doc = addDocument("Rechnung", "K", "", QDate(2024, 1, 1));
    const int kept = addDocument("Rechnung", "K", "", QDate(2024, 1, 2));
    addRow(doc, "P", "1", 1, "Stk", 0, 0, 1, "a");
    addRow(doc, "T", "", 0, "", 0, 0, 0, "b");
    addRow(kept, "P", "1", 1, "Stk", 0, 0, 1, "c");

    ScriptedPrompts prompts;
    // Answering no leaves the document and both its rows, and the confirmation text is shown once.
    prompts.answerYesNo(false);
    EXPECT_FALSE(search.confirmAndRemove(doc, prompts));
    EXPECT_EQ(prompts.shown(),
              QStringList{QString::fromUtf8("Dokument wird endgültig gelöscht. Sind Sie sicher?")});
    EXPECT_EQ(documentsWith(doc), 1);
    EXPECT_EQ(rowsOf(doc), 2);

    prompts.answerYesNo(true);
    EXPECT_TRUE(search.confirmAndRemove(doc, prompts));
    EXPECT_EQ(documentsWith(doc), 0);
    EXPECT_EQ(rowsOf(doc), 0);
    EXPECT_EQ(documentsWith(kept), 1);
    EXPECT_EQ(rowsOf(kept), 1);
}

TEST_P(DocumentSearchTest, ADeletionThatFailsOnEitherTableLeavesEverything) {
    // For each table in turn, the refusing trigger must make the whole deletion fail, so the
    // document and its row both remain.
    for (const char* table : {"Positionen", "Dokumente"}) {
        const int doc = addDocument("Rechnung", "K", "", QDate(2024, 1, 1));
        addRow(doc, "P", "1", 1, "Stk", 0, 0, 1, "a");
        refuseDeletions(QString::fromLatin1(table));
        try {
            search.remove(doc);
            // This is reached only when remove did not throw.
            ADD_FAILURE() << "the deletion did not fail on " << table;
        } catch (const DbError& error) {
            EXPECT_TRUE(error.text().contains(QStringLiteral("gesperrt"))) << error.what();
        }
        EXPECT_EQ(documentsWith(doc), 1) << table;
        EXPECT_EQ(rowsOf(doc), 1) << table;
        // The trigger is dropped so that the next round can create it again under the same name.
        allowDeletions(QString::fromLatin1(table));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentSearchTest, kBothEngines, engineName);

}  // namespace
