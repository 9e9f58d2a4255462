/*
 * Checks that every edit made through DocumentEditor is one undoable step that restores the whole
 * document, including the rows the calculation adds. The Document fixture builds a client invoice
 * with surcharge groups and a cost index. FourRowsAPage lays it out in pages of four rows, while
 * Dialogs and ScriptedPrompts answer the editor's questions. The cases from editCases() run one by
 * one and also fifty at a time at random, with DocumentJson output as a byte-exact record of each
 * state. Further tests cover RowsDiff's runs, the modified flag against the clean state, the step
 * limit, and heap growth.
 */
#include <gtest/gtest.h>

#include <QUndoStack>
#include <functional>
#include <random>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/ConfigFiles.h"
#include "common/Clock.h"
#include "common/NumberText.h"
#include "document/Calculation.h"
#include "document/CombinationTransfer.h"
#include "document/DocumentEditor.h"
#include "document/DocumentJson.h"
#include "document/DocumentType.h"
#include "document/PageLayouter.h"
#include "document/PeriodOfExecution.h"
#include "support/DocBuilder.h"
#include "support/MemoryCatalog.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrompts.h"

namespace {

using namespace DocBuilder;

// Pages of four rows: the automatic breaks are made afresh each time, a
// manual break starts a page, and the selection follows its rows, as the
// form's layout does.
class FourRowsAPage : public PageLayouter {
  public:
    // Worked: nine rows and no manual break give rows 0–3 on page 1. An AutoUmbruch with Seite 1
    // goes at new index 4 and rows 4–7 at 5–8. Another break with Seite 2 goes at 9, and row 8
    // lands at 10.
    void layout(CQuabexDoc& doc) override {
        QList<Row> laidOut;
        // moved maps each old row to its new index; old automatic breaks keep -1 because they are
        // dropped and made again.
        std::vector<int> moved(static_cast<size_t>(doc.rowCount()), -1);
        int page = 1;
        int onPage = 0;
        for (int r = 0; r < doc.rowCount(); ++r) {
            Row row = doc.rows.at(r);
            // Earlier automatic breaks are skipped so that laying out twice gives the same rows.
            if (row.is(RowType::AutoUmbruch)) {
                continue;
            }
            // A break goes in only before the fifth row of a page, never after the last row, and
            // not at all when only manual breaks are wanted.
            if (!doc.header.seitenumbruecheNurManuell && onPage == 4) {
                Row pageBreak = Row::structural(RowType::AutoUmbruch);
                pageBreak.set(Col::Seite, QString::number(page++));
                laidOut.append(pageBreak);
                onPage = 0;
            }
            // Each kept row gets the current page; a manual break carries the number of the page
            // it ends.
            row.set(Col::Seite, QString::number(page));
            moved[static_cast<size_t>(r)] = static_cast<int>(laidOut.size());
            laidOut.append(row);
            ++onPage;
            // A manual break ends its page, so the next row starts a new page at count zero.
            if (row.is(RowType::ManuellerUmbruch)) {
                ++page;
                onPage = 0;
            }
        }
        QList<int> selected;
        // Selected indexes are translated through moved; indexes out of range, or ones that
        // pointed at a dropped break, disappear.
        for (int row : doc.selectedRows) {
            if (row >= 0 && row < static_cast<int>(moved.size()) && moved[row] >= 0) {
                selected.append(moved[row]);
            }
        }
        doc.selectedRows = selected;
        // The bounds are checked against the old row count, which still equals moved's size
        // because rows are only replaced at the end.
        doc.selectionMark = doc.selectionMark >= 0 && doc.selectionMark < doc.rowCount()
                                ? moved[doc.selectionMark]
                                : -1;
        doc.rows = laidOut;
    }
};

// The customer and site dialogs answer with fixed choices.
class Dialogs : public ScriptedDialogs {
  public:
    // Always returns true with fixed values, so the customer edit always changes the document and
    // its undo can be compared.
    bool editCustomer(CustomerFields& fields) override {
        fields.index = 7;
        fields.kundennummer = QStringLiteral("1007");
        fields.anrede = QStringLiteral("Firma");
        fields.kunde = QStringLiteral("Huber & Söhne");
        fields.adresse = QStringLiteral("Lände 3");
        fields.postleitzahl = QStringLiteral("1030 Wien");
        fields.uid = QStringLiteral("ATU12345678");
        // lines repeats five of the fields in this order.
        fields.lines = {fields.anrede, fields.kunde, fields.adresse, fields.postleitzahl,
                        fields.uid};
        return true;
    }
    bool editSite(SiteFields& fields) override {
        fields.baustelle = QStringLiteral("3., Rennweg 12");
        fields.indexBaustelle = 4;
        return true;
    }
};

PositionCells grouped(const char* group, const char* quantity, const char* text) {
    // Worked: quantity 2.000 gives a total of 2 × 70.6 = 141.20, and the position name is the
    // group plus 010, for example 02.01010.
    const double amount = NumberText::read(QString::fromLatin1(quantity)) * 70.6;
    return PositionCells{.anzahl = quantity,
                         .lohn = "38.90",
                         .sonstiges = "31.70",
                         .einheitspreis = "70.60",
                         .gesamt = NumberText::format(amount, 2),
                         .rabattgruppe = group,
                         .rabattLohn = "-6.00",
                         .rabattSonstiges = "-4.00",
                         .pos = QString::fromLatin1(group) + QStringLiteral("010"),
                         .text = text};
}

// A client invoice of two blocks: the first closed by a final sum (with a
// price reduction before it), the second still open, with a manual break.
// Surcharge groups, the cost index and pages of four rows give it
// calculated rows of every kind.
class Document {
  public:
    // MWST 20, the alternative 10 and an automatic rate of 3 feed the calculation. The two
    // surcharge groups are the ones the grouped() rows use, and the cost index covers 2010.
    Document() {
        ConfigFiles::applyKonfigLines(
            config, {QStringLiteral("MWST=20;"), QStringLiteral("MWSTAlternativ=10;"),
                     QStringLiteral("AutomatischerRabatt=3;")});
        catalog.surcharges[16] = {{QStringLiteral("02.01"), {-0.06, -0.04}},
                                  {QStringLiteral("03.01"), {-0.02, 0.0}}};
        catalog.costIndexes = {{3.12, 2.5, QDate(2010, 1, 1), QDate(2010, 12, 31)}};
        DocumentType::initializeNew(doc, config);
        DocumentHeader& h = doc.header;
        h.fortlaufendeNummer = QStringLiteral("2010/17");
        h.spezialinfo = {QStringLiteral("16/4/T"), QStringLiteral("02.03.2010"),
                         QStringLiteral("123456/16/5/T"), QStringLiteral("0110001"), QString()};
        h.zeitraum = PeriodParts{"1", "3", "2010", "20", "3", "2010"};
        doc.rows = {position(grouped("02.01", "2.000", "Estrich")),
                    text(QStringLiteral("Erdgeschoß")),
                    position(grouped("03.01", "1.500", "Fliesen")),
                    position(grouped("02.01", "4.000", "Putz")),
                    subtotal(),
                    position(grouped("03.01", "3.000", "Sockel")),
                    reduction(QStringLiteral("2.000")),
                    finalSum(),
                    text(QStringLiteral("Obergeschoß")),
                    position(grouped("02.01", "1.000", "Estrich")),
                    manualBreak(),
                    position(grouped("03.01", "2.250", "Fliesen")),
                    total(QStringLiteral("120.00"))};
        // Recalculating adds the calculated rows before any test looks at the document; the
        // prompts raised meanwhile are cleared so each test sees only its own.
        editor.recalculate();
        prompts.clear();
    }

    // The first row of the type at or after `from`.
    int find(QLatin1String type, int from = 0) const {
        for (int r = from; r < doc.rowCount(); ++r) {
            if (doc.rows.at(r).is(type)) {
                return r;
            }
        }
        // A missing row fails the test, but 0 is returned so the case can carry on.
        ADD_FAILURE() << "no row " << type.data();
        return 0;
    }

    ConfigStore config;
    ScriptedPrompts prompts;
    Dialogs dialogs;
    MemoryCatalog catalog;
    FourRowsAPage layouter;
    CQuabexDoc doc;
    // Declared last, so everything the editor refers to is constructed before it.
    DocumentEditor editor{doc, EditorContext{config, prompts, &dialogs, &layouter, &catalog}};
};

// The whole document as the user sees and stores it: header, customer and
// every cell.
void expectSame(const CQuabexDoc& actual, const CQuabexDoc& expected) {
    EXPECT_EQ(actual.header, expected.header);
    EXPECT_EQ(actual.customer, expected.customer);
    // ASSERT returns here on a different row layout, so the cell loop only compares documents with
    // the same row types and count.
    ASSERT_EQ(actual.formatierungen(), expected.formatierungen());
    for (int r = 0; r < actual.rowCount(); ++r) {
        for (int column = 0; column < Col::Count; ++column) {
            EXPECT_EQ(actual.cell(r, column), expected.cell(r, column))
                << "row " << r << ", column " << column;
        }
    }
    EXPECT_EQ(actual.status, expected.status);
}

struct EditCase {
    const char* name;
    // Puts the document into the state the edit starts from; not a step.
    std::function<void(Document&)> prepare;
    std::function<void(Document&)> edit;
};

// Built once as a static; each case is one user action, and the first test requires each to change
// the document and make exactly one step.
const std::vector<EditCase>& editCases() {
    static const std::vector<EditCase> cases = {
        {"Neue Position", nullptr,
         [](Document& d) {
             PositionFields f;
             f.positionsbezeichnung = QStringLiteral("02.01020");
             f.anzahl = 3.0;
             f.einheit = QStringLiteral("m2");
             f.positionstext = QStringLiteral("Abdichtung");
             f.lohn = 10.0;
             f.sonstiges = 5.0;
             f.einheitspreis = 15.0;
             f.gesamtpreis = 45.0;
             f.rabattgruppe = QStringLiteral("02.01");
             f.abschlagLohn = -6.0f;
             // The position dialog returns these fields, so newPosition inserts them without user
             // input.
             d.dialogs.onPositionFields(f);
             d.editor.newPosition();
         }},
        {"Text einfügen", nullptr,
         [](Document& d) {
             d.dialogs.onText(QStringLiteral("Stiege 2 & Hof"));
             d.editor.newText();
         }},
        {"Endsumme mit automatischem Nachlass", nullptr, [](Document& d) { d.editor.finalSum(); }},
        {"Zwischensumme", nullptr, [](Document& d) { d.editor.subtotal(); }},
        {"Preisnachlass", nullptr,
         [](Document& d) {
             d.dialogs.onPriceReduction(std::pair{3.5, QStringLiteral("Nachlass")});
             d.editor.priceReduction();
         }},
        {"Seitenumbruch", nullptr, [](Document& d) { d.editor.manualPageBreak(); }},
        {"Position löschen", [](Document& d) { d.doc.selectOnly(d.find(RowType::Position, 2)); },
         [](Document& d) { d.editor.deleteSelectedRows(); }},
        {"Endsumme mit ihrem Nachlass löschen",
         [](Document& d) {
             d.doc.header.automatischerRabatt = QStringLiteral("2.000");
             d.doc.selectOnly(d.find(RowType::Endsumme));
         },
         [](Document& d) { d.editor.deleteSelectedRows(); }},
        {"Positionen beider Blöcke löschen",
         [](Document& d) {
             // Rows from both blocks at once: the first row, the first text at or after row 2, and
             // the last row.
             d.doc.selectedRows = {0, d.find(RowType::Text, 2), d.doc.rowCount() - 1};
             d.doc.selectionMark = 0;
         },
         [](Document& d) { d.editor.deleteSelectedRows(); }},
        {"Position hinauf", [](Document& d) { d.doc.selectOnly(d.find(RowType::Position, 2)); },
         [](Document& d) { d.editor.rowUp(); }},
        {"Position hinunter über einen Umbruch",
         [](Document& d) {
             // Walks up from the manual break to the nearest position above it, so rowDown moves
             // that position across the break.
             int row = d.find(RowType::ManuellerUmbruch);
             while (!d.doc.rows.at(row).is(RowType::Position)) {
                 --row;
             }
             d.doc.selectOnly(row);
         },
         [](Document& d) { d.editor.rowDown(); }},
        {"Position bearbeiten", nullptr,
         [](Document& d) {
             // The dialog callback sets quantity 7 and the matching total on the position's
             // existing fields.
             d.dialogs.onPosition([](PositionFields& f) {
                 f.anzahl = 7.0;
                 f.gesamtpreis = 7.0 * f.einheitspreis;
                 return true;
             });
             d.editor.editRow(d.find(RowType::Position, 3));
         }},
        {"Text bearbeiten", nullptr,
         [](Document& d) {
             d.dialogs.onText(QStringLiteral("Keller"));
             d.editor.editRow(d.find(RowType::Text));
         }},
        {"Kombination einfügen", nullptr,
         [](Document& d) {
             d.editor.insertCombination(
                 CombinationTransfer::text(
                     {{"02.01030", "2", "m2", "12.00", "3.00", "Grundierung", "15.00"},
                      {"", "-", "", "", "", "Hinweis", ""}}),
                 QStringLiteral("1,5"));
         }},
        {"Position laden", nullptr,
         [](Document& d) {
             d.editor.appendLoadedPosition(QStringLiteral("P"), QStringLiteral("2.000"),
                                           QStringLiteral("Stk"), QStringLiteral("Tür"),
                                           QStringLiteral("-"), QStringLiteral("-"),
                                           QStringLiteral("250.00"));
         }},
        {"Kunde übernehmen", nullptr, [](Document& d) { d.editor.editCustomer(); }},
        {"Baustelle übernehmen", nullptr, [](Document& d) { d.editor.editSite(); }},
        {"In Anbot umwandeln", nullptr, [](Document& d) { d.editor.convertToQuote(); }},
        {"In Rechnung umwandeln mit Einheitspreisen", nullptr,
         [](Document& d) {
             d.prompts.answerYesNo(true);
             d.editor.convertToInvoice();
         }},
        {"Abschlagzeile eines Anbots löschen",
         [](Document& d) {
             // The conversion makes the Abschlag row the find below needs; since the history is
             // cleared after prepare, the conversion is not part of the step.
             d.editor.convertToQuote();
             d.doc.selectOnly(d.find(RowType::Abschlag));
         },
         [](Document& d) { d.editor.deleteSelectedRows(); }},
        {"Rabattsatz", nullptr, [](Document& d) { d.editor.automaticRateChanged("4"); }},
        {"Eingabe in ein Feld", nullptr,
         [](Document& d) {
             // typed takes a field number, its label and the change; ChangedStateFollowsTheStack
             // shows how typing into one field is merged.
             d.editor.typed(3, QStringLiteral("Baustelle"),
                            [&d] { d.doc.header.baustelle = QStringLiteral("Hof"); });
         }},
        {"Abschläge zuordnen", nullptr, [](Document& d) { d.editor.assignSurcharges(); }},
        {"Seitenumbrüche nur manuell", nullptr,
         [](Document& d) { d.editor.manualBreaksOnlyToggled(true); }},
        {"Datum", nullptr, [](Document& d) { d.editor.dateTextLeft(QStringLiteral("1.2.2010")); }},
        {"Datum gewählt", nullptr, [](Document& d) { d.editor.dateChanged(QDate(2010, 2, 3)); }},
        {"Auftragssumme", nullptr,
         [](Document& d) { d.editor.orderSumLeft(QStringLiteral("1.234,5 EUR")); }},
        {"Baustelle aus der Objektliste",
         [](Document& d) {
             d.catalog.objectList = {{QStringLiteral("01-10,001"), QStringLiteral("Ring 1 ")}};
             d.doc.header.spezialinfo[3] = QStringLiteral("0110001-002003");
         },
         [](Document& d) { d.editor.lookUpObject(); }},
        {"Zeitraum", nullptr,
         [](Document& d) {
             // Sets the period's end day through PeriodOfExecution inside a typing step for field
             // 5.
             d.editor.typed(5, QStringLiteral("Zeit d. Ausf."), [&d] {
                 PeriodOfExecution::partChanged(d.doc.header, PeriodOfExecution::Part::BisTag,
                                                QStringLiteral("25"));
             });
         }},
    };
    return cases;
}

TEST(EditHistoryTest, EveryEditIsUndoneAndRedoneWhole) {
    Clock::setFixed(QDateTime(QDate(2010, 4, 1), QTime(8, 0)));
    for (const EditCase& c : editCases()) {
        SCOPED_TRACE(c.name);
        // A fresh Document for each case. prepare is recalculated and cleared from the history, so
        // only the edit itself is a step.
        Document d;
        if (c.prepare) {
            c.prepare(d);
            d.editor.recalculate();
            d.editor.history().clear();
        }
        const CQuabexDoc before = d.doc;
        c.edit(d);
        const CQuabexDoc after = d.doc;
        // The edit must change something, or undo and redo would prove nothing.
        ASSERT_FALSE(DocumentJson::write(before) == DocumentJson::write(after));
        ASSERT_EQ(d.editor.history().stack().count(), 1);
        EXPECT_TRUE(d.doc.modified);

        // Undo must give back the exact earlier document and the unmodified state; the redo and
        // the second undo show that a step works more than once.
        d.editor.undo();
        expectSame(d.doc, before);
        EXPECT_FALSE(d.doc.modified);
        d.editor.redo();
        expectSame(d.doc, after);
        EXPECT_TRUE(d.doc.modified);
        d.editor.undo();
        expectSame(d.doc, before);
    }
    Clock::reset();
}

// The rows a step keeps: the runs of changed rows, each on its own, found
// among the user's rows whatever the calculation does around them; and the
// runs put back give either side exactly.
TEST(EditHistoryTest, StepsKeepTheRunsOfRowsTheyTouched) {
    QList<Row> rows;
    for (int i = 0; i < 300; ++i) {
        // 300 rows, with a subtotal at indexes 49, 99, … 299.
        rows.append(i % 50 == 49 ? subtotal() : text(QStringLiteral("Zeile %1").arg(i)));
    }
    // Copies rows, leaving out the given indexes.
    const auto without = [&rows](std::initializer_list<int> places) {
        QList<Row> kept;
        for (int i = 0; i < rows.size(); ++i) {
            if (std::find(places.begin(), places.end(), i) == places.end()) {
                kept.append(rows.at(i));
            }
        }
        return kept;
    };
    QList<Row> scattered = rows;
    // Worked: rows 0, 3, …, 297 change, 100 in all, and the expected single run spans rows 0 to
    // 297, so 298 rows are removed and inserted.
    for (int i = 0; i < scattered.size(); i += 3) {
        scattered[i].set(Col::Text, QStringLiteral("geändert"));
    }
    // Page numbers on every row and the subtotal totals change as calculated cells, while only row
    // 120 changes as a user edit.
    QList<Row> sumsAndOneRow = rows;
    for (Row& row : sumsAndOneRow) {
        if (row.is(RowType::Zwischensumme)) {
            row.set(Col::Gesamt, QStringLiteral("99.00"));  // written by the calculation
        }
        row.set(Col::Seite, QStringLiteral("7"));
    }
    sumsAndOneRow[120].set(Col::Text, QStringLiteral("neu"));
    QList<Row> moved = rows;
    // Worked: swapping rows 10 and 11 gives two runs, one removing a row and one inserting it.
    std::swap(moved[10], moved[11]);

    const struct {
        const char* name;
        QList<Row> after;
        QList<std::pair<int, int>> kept;  // removed and inserted rows of each run
    } cases[] = {
        {"first row deleted", without({0}), {{1, 0}}},
        {"first and last deleted", without({0, 299}), {{1, 0}, {1, 0}}},
        {"three rows far apart", without({3, 150, 151, 290}), {{1, 0}, {2, 0}, {1, 0}}},
        {"sums elsewhere, one row", sumsAndOneRow, {{1, 1}}},
        {"two rows swapped", moved, {{1, 0}, {0, 1}}},
        {"rows appended", rows + QList<Row>{text("a"), text("b")}, {{0, 2}}},
        // Too many changes apart: one run from the first to the last.
        {"every third row changed", scattered, {{298, 298}}},
    };
    const RowOwnership plain;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<RowsHunk> hunks = RowsDiff::between(rows, plain, c.after, plain);
        QList<std::pair<int, int>> kept;
        QList<RowsReplacement> forward;
        QList<RowsReplacement> back;
        for (const RowsHunk& hunk : hunks) {
            kept.append(
                {static_cast<int>(hunk.removed.size()), static_cast<int>(hunk.inserted.size())});
            // forward replaces each run's removed rows with its inserted ones at its position
            // before; back does the reverse at its position after.
            forward.append({hunk.before, hunk.removed.size(), &hunk.inserted});
            back.append({hunk.after, hunk.inserted.size(), &hunk.removed});
        }
        EXPECT_EQ(kept, c.kept);
        // Every case must give the right row count; the sums case is checked only by size, since
        // its other rows' calculated cells belong to no run.
        EXPECT_EQ(RowsDiff::replace(rows, plain, plain, forward).size(), c.after.size());
        // Rows that differ in what the calculation writes stay as they are.
        if (c.name != std::string("sums elsewhere, one row")) {
            EXPECT_TRUE(RowsDiff::replace(rows, plain, plain, forward) == c.after);
            EXPECT_TRUE(RowsDiff::replace(c.after, plain, plain, back) == rows);
        }
    }
}

// The automatic rows of a client invoice are no steps of their own, and a
// step that changed nothing is not kept.
TEST(EditHistoryTest, OnlyChangesAreSteps) {
    Document d;
    const int rows = d.doc.rowCount();
    // Deleting a position and adding a subtotal each recalculate the client invoice, yet each is
    // one step with its own name.
    d.doc.selectOnly(d.find(RowType::Position, 2));
    d.editor.deleteSelectedRows();
    d.editor.subtotal();
    QUndoStack& stack = d.editor.history().stack();
    ASSERT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.text(0), QStringLiteral("Position löschen"));
    EXPECT_EQ(stack.text(1), QStringLiteral("Zwischensumme"));
    d.editor.undo();
    d.editor.undo();
    EXPECT_EQ(d.doc.rowCount(), rows);

    // A cancelled dialog, the box the client mode sets anyway.
    d.editor.newPosition();
    d.editor.automaticReductionToggled(true);
    EXPECT_EQ(stack.count(), 2);
    EXPECT_TRUE(stack.canRedo());
}

// A client quote keeps its price reduction in front of the page break; as an
// invoice the calculation moves it behind. Undone, the quote is back as it was.
TEST(EditHistoryTest, ConversionsUndoneGiveTheRowsBackInTheirOrder) {
    Document d;
    d.doc.header.rechnung = false;
    d.doc.header.anbot = true;
    d.doc.rows = {position(grouped("02.01", "2.000", "Estrich")), reduction("2.000"), manualBreak(),
                  finalSum()};
    d.editor.recalculate();
    d.editor.history().clear();
    const CQuabexDoc quote = d.doc;
    // No to the conversion's question; the two undos take back the subtotal and then the
    // conversion.
    d.prompts.answerYesNo(false);
    d.editor.convertToInvoice();
    d.editor.subtotal();
    d.editor.undo();
    d.editor.undo();
    expectSame(d.doc, quote);
}

TEST(EditHistoryTest, FiftyRandomEditsUndoneGiveTheDocumentBackByteForByte) {
    Clock::setFixed(QDateTime(QDate(2010, 4, 1), QTime(8, 0)));
    // Fixed seeds make each run repeatable.
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Document d;
        const QByteArray original = DocumentJson::write(d.doc);
        std::mt19937 random(seed);
        // A uniform index from 0 to count − 1.
        const auto pick = [&random](int count) {
            return std::uniform_int_distribution<int>(0, count - 1)(random);
        };
        const std::vector<EditCase>& cases = editCases();
        for (int i = 0; i < 50; ++i) {
            const EditCase& c = cases[static_cast<size_t>(pick(static_cast<int>(cases.size())))];
            // Select a row or two at random for the commands that use the selection.
            if (d.doc.rowCount() > 0) {
                // One random row is selected, and in one pick out of three a second, kept sorted
                // and without duplicates.
                d.doc.selectOnly(pick(d.doc.rowCount()));
                if (pick(3) == 0) {
                    d.doc.selectedRows.append(pick(d.doc.rowCount()));
                    std::sort(d.doc.selectedRows.begin(), d.doc.selectedRows.end());
                    d.doc.selectedRows.erase(
                        std::unique(d.doc.selectedRows.begin(), d.doc.selectedRows.end()),
                        d.doc.selectedRows.end());
                }
            }
            if (std::string(c.name).starts_with("In Rechnung")) {
                // The conversion's question is answered at random rather than always Yes.
                d.prompts.answerYesNo(pick(2) == 0);
                d.editor.convertToInvoice();
            } else if (std::string(c.name) == "Abschlagzeile eines Anbots löschen") {
                // Deletes whatever the random selection holds.
                d.editor.deleteSelectedRows();
            } else {
                c.edit(d);
            }
        }
        const QByteArray edited = DocumentJson::write(d.doc);
        ASSERT_NE(edited, original);
        while (d.editor.history().stack().canUndo()) {
            d.editor.undo();
        }
        // Compared as text, so a mismatch prints readable JSON.
        EXPECT_EQ(QString::fromUtf8(DocumentJson::write(d.doc)), QString::fromUtf8(original));
        EXPECT_FALSE(d.doc.modified);
        while (d.editor.history().stack().canRedo()) {
            d.editor.redo();
        }
        EXPECT_EQ(DocumentJson::write(d.doc), edited);
    }
    Clock::reset();
}

TEST(EditHistoryTest, ChangedStateFollowsTheStack) {
    Document d;
    EditHistory& history = d.editor.history();
    EXPECT_FALSE(d.doc.modified);
    d.editor.subtotal();
    EXPECT_TRUE(d.doc.modified);
    // Saved: unchanged; undone: changed again; redone: back where it was saved.
    history.markClean();
    EXPECT_FALSE(d.doc.modified);
    d.editor.undo();
    EXPECT_TRUE(d.doc.modified);
    d.editor.redo();
    EXPECT_FALSE(d.doc.modified);

    // Typing into one field is one step; typing it back to what it was is none.
    for (const char* text : {"H", "Ho", "Hof"}) {
        d.editor.typed(3, QStringLiteral("Baustelle"),
                       [&d, text] { d.doc.header.baustelle = QString::fromLatin1(text); });
    }
    EXPECT_EQ(history.stack().count(), 2);
    EXPECT_EQ(history.stack().undoText(), QStringLiteral("Eingabe \u201EBaustelle\u201C"));
    // Typing the field back to empty removes the merged step, and the document is back at its
    // clean state.
    d.editor.typed(3, QStringLiteral("Baustelle"), [&d] { d.doc.header.baustelle.clear(); });
    EXPECT_EQ(history.stack().count(), 1);
    EXPECT_FALSE(d.doc.modified);
    // Once the field was left, typing on is a step of its own.
    d.editor.typed(3, QStringLiteral("Baustelle"), [&d] { d.doc.header.baustelle = "A"; });
    // endTyping ends the merging, so the next typing is a step of its own: three in all.
    history.endTyping();
    d.editor.typed(3, QStringLiteral("Baustelle"), [&d] { d.doc.header.baustelle = "AB"; });
    EXPECT_EQ(history.stack().count(), 3);

    // What is in the document without being stored stays a change, whatever is undone.
    history.keepChanged();
    while (history.stack().canUndo()) {
        d.editor.undo();
    }
    EXPECT_TRUE(d.doc.modified);
    // Another document in the window: no steps, unchanged.
    history.clear();
    EXPECT_FALSE(history.stack().canUndo());
    EXPECT_FALSE(d.doc.modified);
}

TEST(EditHistoryTest, TheHistoryKeepsTheLastThousandSteps) {
    Document d;
    QList<QByteArray> states;
    // Field numbers alternate between 0 and 1, so no two typings merge and each is one step; five
    // more than the limit are made.
    for (int i = 0; i < EditHistory::kStepLimit + 5; ++i) {
        d.editor.typed(i % 2, QStringLiteral("Feld"),
                       [&d, i] { d.doc.header.zusatzinfo = QString::number(i); });
        states.append(DocumentJson::write(d.doc));
    }
    QUndoStack& stack = d.editor.history().stack();
    EXPECT_EQ(stack.count(), EditHistory::kStepLimit);
    while (stack.canUndo()) {
        d.editor.undo();
    }
    // Worked: the five oldest steps are dropped, so undoing everything stops at the state after
    // the fifth edit, states.at(4).
    EXPECT_EQ(DocumentJson::write(d.doc), states.at(4));
    // The saved state is gone from the history: the document stays changed.
    EXPECT_TRUE(d.doc.modified);
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Bytes in chunks allocated through glibc's malloc; the test is left out of sanitizer builds,
// which replace the allocator.
size_t heapInUse() {
    return mallinfo2().uordblks;
}

// A 2,000-row invoice edited 1,000 times: the history holds the touched rows
// only, never copies of the document.
TEST(EditHistoryTest, ThousandStepsOnALargeDocumentStayBelowTwentyMegabytes) {
    Document d;
    QList<Row> rows;
    // 2,000 positions with a subtotal after every hundredth, followed by a final sum.
    for (int i = 0; i < 2000; ++i) {
        rows.append(position(grouped(i % 2 ? "02.01" : "03.01", "1.000", "Wand")));
        if (i % 100 == 99) {
            rows.append(subtotal());
        }
    }
    rows.append(finalSum());
    d.doc.rows = rows;
    d.editor.recalculate();
    d.editor.history().clear();
    const size_t before = heapInUse();
    for (int i = 0; i < 1000; ++i) {
        d.dialogs.onPosition([i](PositionFields& f) {
            f.anzahl = 2.0 + i;
            f.gesamtpreis = f.anzahl * f.einheitspreis;
            return true;
        });
        // Worked: (i × 37) mod 1900 gives starting rows 0, 37, 74, … for the find, and each edit
        // changes one position's quantity.
        d.editor.editRow(d.find(RowType::Position, (i * 37) % 1900));
    }
    const auto grown = static_cast<long long>(heapInUse()) - static_cast<long long>(before);
    // All 1,000 edits remain in the history as separate steps.
    EXPECT_EQ(d.editor.history().stack().count(), 1000);
    EXPECT_LT(grown, 20LL * 1024 * 1024);
}
#endif

}  // namespace
