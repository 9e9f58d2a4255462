/*
 * Tests Calculation::recalculate on invoices built in memory. The fixture configures VAT of 20 %
 * (10 % for client documents), a 3 % automatic reduction, surcharge groups 01.05 and 02.01 for KD
 * 12, and one cost-index period covering 2010. Helpers build an ordinary or a client invoice,
 * recalculate it through an EditorContext holding the scripted prompts, dialogs and memory
 * catalog, and read out one column. The cases check the Gesamt column and the status texts, which
 * surcharge, cost-index and reduction lines are inserted and in what order, that a second run
 * changes nothing, how the selection follows its rows, and DocumentEditor::assignSurcharges
 * reading KD/GT from the order number.
 */
#include <gtest/gtest.h>

#include "app/ConfigFiles.h"
#include "common/NumberText.h"
#include "document/Calculation.h"
#include "document/DocumentEditor.h"
#include "document/DocumentType.h"
#include "support/DocBuilder.h"
#include "support/MemoryCatalog.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrompts.h"

namespace {

using namespace DocBuilder;

// Quantity 2, wage 10.00, other cost 5.00, in surcharge group 01.05 at 10 % and 5 %.
const PositionCells kGroupedPosition{.anzahl = "2.000",
                                     .lohn = "10.00",
                                     .sonstiges = "5.00",
                                     .einheitspreis = "15.00",
                                     .gesamt = "30.00",
                                     .rabattgruppe = "01.05",
                                     .rabattLohn = "10.00",
                                     .rabattSonstiges = "5.00"};

class CalculationTest : public ::testing::Test {
  protected:
    CalculationTest() {
        // MWST applies to ordinary invoices and MWSTAlternativ to client ones (the client tests
        // expect header.mwst "10"). AutomatischerRabatt supplies the 3 % taken from a client total
        // when the automatic reduction is active.
        ConfigFiles::applyKonfigLines(
            config, {QStringLiteral("MWST=20;"), QStringLiteral("MWSTAlternativ=10;"),
                     QStringLiteral("AutomatischerRabatt=3;")});
        // Keyed by KD 12. Each group holds wage and other fractions; assignSurcharges turns −0.05
        // and −0.10 into the row percentages −5.00 and −10.00.
        catalog.surcharges[12] = {{QStringLiteral("01.05"), {-0.05, -0.10}},
                                  {QStringLiteral("02.01"), {0.02, 0.0}}};
        // Wage rate 3.12 %, other rate 2.5 %, valid for 2010. A client invoice whose period starts
        // inside this range gets a Baukostenindex line.
        catalog.costIndexes = {{3.12, 2.5, QDate(2010, 1, 1), QDate(2010, 12, 31)}};
    }

    // An ordinary invoice (not the client's).
    CQuabexDoc ordinary(const QList<Row>& rows) {
        CQuabexDoc doc;
        DocumentType::initializeNew(doc, config);
        // A false ww makes the document an ordinary invoice: no surcharge or cost-index lines, and
        // the 20 % rate.
        doc.header.ww = false;
        doc.rows = rows;
        return doc;
    }

    // A client invoice of KD 12 / GT 3; the period gives the cost-index date.
    CQuabexDoc client(const QList<Row>& rows, const QString& from = QString()) {
        CQuabexDoc doc;
        DocumentType::initializeNew(doc, config);
        doc.header.spezialinfo[0] = QStringLiteral("12/3/T");
        if (!from.isEmpty()) {
            // The period string "dd.mm.yyyy" is split at its dots into day, month and year parts;
            // an empty string leaves the period unset.
            doc.header.zeitraum = PeriodParts{from.section('.', 0, 0), from.section('.', 1, 1),
                                              from.section('.', 2, 2)};
        }
        doc.rows = rows;
        return doc;
    }

    StatusTexts recalc(CQuabexDoc& doc) {
        EditorContext context{config, prompts, &dialogs, nullptr, &catalog};
        return Calculation::recalculate(doc, context);
    }

    // Reads one cell per row in row order, so the result can be compared with a whole expected
    // column.
    static QStringList column(const CQuabexDoc& doc, int col) {
        QStringList values;
        for (const Row& row : doc.rows) {
            values.append(row.cell(col));
        }
        return values;
    }

    ConfigStore config;
    MemoryCatalog catalog;
    ScriptedPrompts prompts;
    ScriptedDialogs dialogs;
};

// Each case runs on an ordinary invoice at 20 % VAT, so gross is net × 1.2. The siteSetup status
// must stay empty, because that text appears only for client documents.
TEST_F(CalculationTest, SubtotalsFinalSumsBreaksAndReductions) {
    struct Case {
        const char* name;
        QList<Row> rows;
        QStringList totals;  // column Gesamt after the calculation
        QString net;
        QString gross;
    };
    // Traces: subtotal 100+50 = 150, final 150+10 = 160. A 5 % reduction of 200 is −10, giving
    // 190. A −5 % reduction adds 10, giving 210. The break row carries 80 forward. A subtotal
    // counts only since the previous one (2+3 = 5), and the final sum skips subtotal rows (1+2+3 =
    // 6). A text row shows "-". A 10 % reduction of 0.15 is 0.015, shown as −0.01, leaving 0.14;
    // gross is 0.168, shown as 0.17.
    const Case cases[] = {
        {"subtotal and final sum",
         {total("100.00"), total("50.00"), subtotal(), total("10.00"), finalSum()},
         {"100.00", "50.00", "150.00", "10.00", "160.00"},
         "Summe netto: 160.00",
         "Summe brutto: 192.00"},
        {"price reduction",
         {total("150.00"), total("50.00"), reduction("5.000"), finalSum()},
         {"150.00", "50.00", "-10.00", "190.00"},
         "Summe netto: 190.00",
         "Summe brutto: 228.00"},
        {"negative reduction is a surcharge",
         {total("200.00"), reduction("-5.000"), finalSum()},
         {"200.00", "10.00", "210.00"},
         "Summe netto: 210.00",
         "Summe brutto: 252.00"},
        {"carried-over sum at a manual break",
         {total("50.00"), total("30.00"), manualBreak(), total("20.00"), finalSum()},
         {"50.00", "30.00", "80.00", "20.00", "100.00"},
         "Summe netto: 100.00",
         "Summe brutto: 120.00"},
        {"subtotal counts from the last subtotal",
         {total("1.00"), subtotal(), total("2.00"), total("3.00"), subtotal(), finalSum()},
         {"1.00", "1.00", "2.00", "3.00", "5.00", "6.00"},
         "Summe netto: 6.00",
         "Summe brutto: 7.20"},
        {"no final sum: interim net total",
         {total("100.00"), text("Hinweis")},
         {"100.00", "-"},
         "Summe netto: 100.00",
         "Summe brutto: 120.00"},
        {"reduction of rounded amounts",
         {total("0.10"), total("0.05"), reduction("10.000"), finalSum()},
         {"0.10", "0.05", "-0.01", "0.14"},
         "Summe netto: 0.14",
         "Summe brutto: 0.17"},
    };
    for (const Case& c : cases) {
        CQuabexDoc doc = ordinary(c.rows);
        const StatusTexts status = recalc(doc);
        EXPECT_EQ(column(doc, Col::Gesamt), c.totals) << c.name;
        EXPECT_EQ(status.net, c.net) << c.name;
        EXPECT_EQ(status.gross, c.gross) << c.name;
        EXPECT_EQ(status.siteSetup, QString()) << c.name;
        EXPECT_EQ(doc.header.mwst, QStringLiteral("20")) << c.name;
    }
}

TEST_F(CalculationTest, ReductionNamesItsRateAndBase) {
    // The reduction text names the rate as written in the row and the base it was taken from, here
    // 5 % of 200.00 = 10.00.
    CQuabexDoc doc = ordinary({total("200.00"), reduction("5.000"), finalSum()});
    recalc(doc);
    EXPECT_EQ(doc.cell(1, Col::Text), QStringLiteral("Preisnachlass: (5.000 Prozent von 200.00)"));
    EXPECT_EQ(doc.cell(1, Col::Gesamt), QStringLiteral("-10.00"));
}

TEST_F(CalculationTest, SurchargeGroupLineStandsBeforeTheFinalSum) {
    // Each kGroupedPosition has wage 2 × 10 = 20 and other 2 × 5 = 10. Two of them give wage 40
    // and other 20, so 10 % and 5 % give −4.00 and −1.00; the final sum is 60 − 5 = 55.00 and
    // gross is 55 × 1.10 = 60.50.
    CQuabexDoc doc = client({position(kGroupedPosition), position(kGroupedPosition), finalSum()});
    // With the automatic reduction off, no Preisnachlass line joins the group line, so the layout
    // is just PPRS.
    doc.header.automatischerRabattAktiv = false;
    recalc(doc);
    ASSERT_EQ(doc.formatierungen(), QStringLiteral("PPRS"));
    const Row& r = doc.rows.at(2);
    EXPECT_EQ(r.cell(Col::Text), QStringLiteral("Abschlaggruppe 01.05"));
    EXPECT_EQ(r.cell(Col::Rabattgruppe), QStringLiteral("01.05"));
    EXPECT_EQ(r.cell(Col::RabattLohn), QStringLiteral("10.00"));
    EXPECT_EQ(r.cell(Col::RabattSonstiges), QStringLiteral("5.00"));
    EXPECT_EQ(r.cell(Col::Lohn), QStringLiteral("-4.00"));
    EXPECT_EQ(r.cell(Col::Sonstiges), QStringLiteral("-1.00"));
    EXPECT_EQ(r.cell(Col::EHPreis), QStringLiteral("-5.00"));
    EXPECT_EQ(r.cell(Col::Gesamt), QStringLiteral("-5.00"));
    // The KDNummer cell is KD/GT taken from spezialinfo "12/3/T" without the trailing part.
    EXPECT_EQ(r.cell(Col::KDNummer), QStringLiteral("12/3"));
    EXPECT_EQ(doc.cell(3, Col::Gesamt), QStringLiteral("55.00"));
    // The client's VAT rate.
    EXPECT_EQ(doc.header.mwst, QStringLiteral("10"));
    EXPECT_EQ(doc.status.gross, QStringLiteral("Summe brutto: 60.50"));

    // Recalculating again gives the same rows.
    const QList<Row> first = doc.rows;
    // The second run must find and replace its own inserted line rather than add a second one.
    recalc(doc);
    EXPECT_EQ(doc.rows, first);
}

TEST_F(CalculationTest, GroupsCostIndexAndReductionInTheirOrder) {
    // The rates act with the opposite sign: a's −5 % on wage 100 gives +5.00, and b's 2 % on wage
    // 2 × 10 = 20 gives −0.40.
    const PositionCells a{.anzahl = "1.000",
                          .lohn = "100.00",
                          .sonstiges = "0.00",
                          .einheitspreis = "100.00",
                          .gesamt = "100.00",
                          .rabattgruppe = "01.05",
                          .rabattLohn = "-5.00",
                          .rabattSonstiges = "-10.00"};
    const PositionCells b{.anzahl = "2.000",
                          .lohn = "10.00",
                          .sonstiges = "40.00",
                          .einheitspreis = "50.00",
                          .gesamt = "100.00",
                          .rabattgruppe = "02.01",
                          .rabattLohn = "2.00",
                          .rabattSonstiges = "0.00"};
    CQuabexDoc doc =
        client({position(a), position(b), reduction("3.000"), finalSum()}, "15.06.2010");
    recalc(doc);
    // The newest group first, then the cost index, then the reduction.
    ASSERT_EQ(doc.formatierungen(), QStringLiteral("PPRRRNS"));
    EXPECT_EQ(doc.cell(2, Col::Text), QStringLiteral("Abschlaggruppe 02.01"));
    EXPECT_EQ(doc.cell(2, Col::Gesamt), QStringLiteral("-0.40"));
    EXPECT_EQ(doc.cell(3, Col::Text), QStringLiteral("Abschlaggruppe 01.05"));
    EXPECT_EQ(doc.cell(3, Col::Gesamt), QStringLiteral("5.00"));
    EXPECT_EQ(doc.cell(4, Col::Text), QStringLiteral("Baukostenindex"));
    // The index line's rate cells show the catalog rates with their sign reversed and three
    // decimals.
    EXPECT_EQ(doc.cell(4, Col::RabattLohn), QStringLiteral("-3.120"));
    EXPECT_EQ(doc.cell(4, Col::RabattSonstiges), QStringLiteral("-2.500"));
    // Wage base 120 − 0.40 + 5.00 = 124.60 at 3.12 %; other 80 at 2.5 %.
    EXPECT_EQ(doc.cell(4, Col::Lohn), QStringLiteral("3.888"));
    EXPECT_EQ(doc.cell(4, Col::Sonstiges), QStringLiteral("2.000"));
    // The index total is 3.888 + 2.000. The sum before the reduction is 200 − 0.40 + 5.00 + 5.888
    // = 210.488, shown as 210.49. Then 3 % of 210.49 is 6.31, leaving 204.18, and siteSetup
    // reports the 210.49 before the reduction.
    EXPECT_EQ(doc.cell(4, Col::Gesamt), QStringLiteral("5.888"));
    EXPECT_EQ(doc.rowType(5), RowType::Preisnachlass);
    EXPECT_EQ(doc.cell(5, Col::Text), QStringLiteral("Preisnachlass: (3.000 Prozent von 210.49)"));
    EXPECT_EQ(doc.cell(6, Col::Gesamt), QStringLiteral("204.18"));
    EXPECT_EQ(doc.costIndex.von, QDate(2010, 1, 1));
    EXPECT_EQ(doc.costIndex.bis, QDate(2010, 12, 31));
    EXPECT_EQ(doc.status.siteSetup, QStringLiteral("Summe für Baustelleneinrichtung: 210.49"));

    const QList<Row> first = doc.rows;
    recalc(doc);
    EXPECT_EQ(doc.rows, first);
}

// With several final sums, the lines of each cover the positions since the
// final sum before it; the running total goes on, so the last final sum is
// the document's total. One run gives what any further run gives.
TEST_F(CalculationTest, EachFinalSumCoversItsOwnBlockFromTheFirstRun) {
    const PositionCells second{.anzahl = "1.000",
                               .lohn = "100.00",
                               .sonstiges = "0.00",
                               .einheitspreis = "100.00",
                               .gesamt = "100.00",
                               .rabattgruppe = "02.01",
                               .rabattLohn = "2.00",
                               .rabattSonstiges = "0.00"};
    CQuabexDoc doc = client(
        {position(kGroupedPosition), reduction("3.000"), finalSum(), position(second), finalSum()});
    recalc(doc);
    ASSERT_EQ(doc.formatierungen(), QStringLiteral("PRNSPRS"));
    EXPECT_EQ(doc.cell(1, Col::Text), QStringLiteral("Abschlaggruppe 01.05"));
    EXPECT_EQ(doc.cell(1, Col::Gesamt), QStringLiteral("-2.50"));
    EXPECT_EQ(doc.cell(5, Col::Text), QStringLiteral("Abschlaggruppe 02.01"));
    EXPECT_EQ(doc.cell(5, Col::Gesamt), QStringLiteral("-2.00"));
    // The second final sum adds only its own block: the 100.00 position less its 2.00 group line.
    EXPECT_EQ(NumberText::read(doc.cell(6, Col::Gesamt)),
              NumberText::read(doc.cell(3, Col::Gesamt)) + 98.0);

    const QList<Row> first = doc.rows;
    recalc(doc);
    EXPECT_EQ(doc.rows, first);

    // A position after the last final sum belongs to no final sum's lines.
    doc.rows.append(position(kGroupedPosition));
    recalc(doc);
    EXPECT_EQ(doc.formatierungen(), QStringLiteral("PRNSPRSP"));
    EXPECT_EQ(doc.cell(5, Col::Gesamt), QStringLiteral("-2.00"));
}

// The lines are built anew on every run; the selection stays on the rows it
// was on, and a line or reduction that is replaced loses it.
TEST_F(CalculationTest, SelectionFollowsItsRowsWhenTheLinesAreRebuilt) {
    // Rows before the run: P N M S P S. The run inserts group and index lines and rebuilds the
    // reduction after them, giving PMRRNSPRRS.
    CQuabexDoc doc = client({position(kGroupedPosition), reduction("3.000"), manualBreak(),
                             finalSum(), position(kGroupedPosition), finalSum()},
                            "15.06.2010");
    doc.selectedRows = {0, 3, 4};
    doc.selectionMark = 1;
    recalc(doc);
    ASSERT_EQ(doc.formatierungen(), QStringLiteral("PMRRNSPRRS"));
    // Row 0 stays 0, the final sum at 3 moves to 5 and the position at 4 moves to 6. The mark was
    // on the reduction at row 1, which is rebuilt, so it becomes −1.
    EXPECT_EQ(doc.selectedRows, (QList<int>{0, 5, 6}));
    EXPECT_EQ(doc.selectionMark, -1);

    doc.selectedRows = {2, 5, 8};
    doc.selectionMark = 9;
    const QList<Row> first = doc.rows;
    recalc(doc);
    EXPECT_EQ(doc.rows, first);
    // Rows 2 and 8 are generated lines and are rebuilt, so they drop out of the selection. Row 5
    // (a final sum) and the mark on row 9 keep their places, since the rows do not move.
    EXPECT_EQ(doc.selectedRows, (QList<int>{5}));
    EXPECT_EQ(doc.selectionMark, 9);
}

// The gross sum in the status bar is that of the net sum shown, as the
// invoice prints it, though the cost index brings a third decimal.
TEST_F(CalculationTest, GrossSumOfTheNetSumAsShown) {
    const PositionCells wall{.anzahl = "12.500",
                             .lohn = "38.90",
                             .sonstiges = "31.70",
                             .einheitspreis = "70.60",
                             .gesamt = "882.50"};
    // With no surcharge group the only generated line is the cost index. Wage 12.5 × 38.90 =
    // 486.25 at 3.12 % gives 15.171, and other 396.25 at 2.5 % gives 9.906, so the sum is 907.577.
    // 3 % of 907.58 is 27.23, leaving 880.347.
    CQuabexDoc doc = client({position(wall), reduction("3.000"), finalSum()}, "01.06.2010");
    recalc(doc);
    ASSERT_EQ(doc.formatierungen(), QStringLiteral("PRNS"));
    EXPECT_EQ(doc.cell(3, Col::Gesamt), QStringLiteral("880.35"));
    EXPECT_EQ(doc.status.net, QStringLiteral("Summe netto: 880.35"));
    // 880.35 × 1.10; the unrounded 880.347 would give 968.38.
    EXPECT_EQ(doc.status.gross, QStringLiteral("Summe brutto: 968.39"));
}

TEST_F(CalculationTest, ClientQuoteGetsNoSurchargeLines) {
    CQuabexDoc doc = client({position(kGroupedPosition), finalSum()}, "15.06.2010");
    // A quote, unlike an invoice, gets neither surcharge nor cost-index lines, so the total stays
    // at the positions' 30.00.
    doc.header.rechnung = false;
    doc.header.anbot = true;
    recalc(doc);
    EXPECT_EQ(doc.formatierungen(), QStringLiteral("PS"));
    EXPECT_EQ(doc.cell(1, Col::Gesamt), QStringLiteral("30.00"));
}

TEST_F(CalculationTest, InterimTotalOfAClientDocumentWithoutFinalSum) {
    // Without a final sum no lines are inserted (PP). The net status still includes the group
    // surcharge and the automatic reduction, and siteSetup shows the amount before that reduction.
    CQuabexDoc doc = client({position(kGroupedPosition), position(kGroupedPosition)});
    recalc(doc);
    // 60.00 − 4.00 − 1.00 = 55.00, less the automatic 3 %: 53.35.
    EXPECT_EQ(doc.formatierungen(), QStringLiteral("PP"));
    EXPECT_EQ(doc.status.net, QStringLiteral("Summe netto: 53.35"));
    EXPECT_EQ(doc.status.siteSetup, QStringLiteral("Summe für Baustelleneinrichtung: 55.00"));
}

TEST_F(CalculationTest, AssignSurchargesFromTheOrderNumber) {
    const PositionCells grouped{.lohn = "10.00",
                                .sonstiges = "0.00",
                                .einheitspreis = "10.00",
                                .gesamt = "10.00",
                                .rabattgruppe = "01.05",
                                .rabattLohn = "1.00",
                                .rabattSonstiges = "1.00",
                                .pos = "01.05010"};
    const PositionCells siteSetup{.lohn = "36.72",
                                  .sonstiges = "0.00",
                                  .einheitspreis = "36.72",
                                  .gesamt = "36.72",
                                  .rabattgruppe = "01.01",
                                  .rabattLohn = "7.00",
                                  .rabattSonstiges = "7.00",
                                  .pos = "01.01010"};
    const PositionCells unknownGroup{
        .rabattgruppe = "09.99", .rabattLohn = "4.00", .rabattSonstiges = "4.00"};
    CQuabexDoc doc = client({position(grouped), position(siteSetup), position(unknownGroup)});
    // With spezialinfo[0] cleared, KD and GT can come only from the order number in
    // spezialinfo[2].
    doc.header.spezialinfo[0].clear();
    doc.header.spezialinfo[2] = QStringLiteral("123456/12/3/T");
    DocumentEditor editor(doc, EditorContext{config, prompts, &dialogs, nullptr, &catalog});
    editor.assignSurcharges();
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(doc.header.spezialinfo[0], QStringLiteral("12/3/T"));
    // Group 01.05 gets the catalog fractions as percentages. The position numbered 01.01010 gets
    // 0.00 for both. Group 09.99 is not in the catalog, so its 4.00 stays, with no prompt.
    EXPECT_EQ(column(doc, Col::RabattLohn), (QStringList{"-5.00", "0.00", "4.00"}));
    EXPECT_EQ(column(doc, Col::RabattSonstiges), (QStringList{"-10.00", "0.00", "4.00"}));
    EXPECT_EQ(column(doc, Col::KDNummer), (QStringList{"12/3", "12/3", "12/3"}));

    const struct {
        const char* order;
        const char* message;
    } failures[] = {
        {"123456", "Ungültige Auftragsnummer. Auftragsnummer muß von der Form xxxxxx/KD/GT/T sein"},
        {"123456/77/4/T",
         "Fehler in Auftragsnummer: KD 77 oder GT 4 oder die Kombination aus beiden existiert "
         "nicht"},
    };
    // Each failure is one prompt: an order number without /KD/GT/T, or a KD/GT pair the catalog
    // lacks.
    for (const auto& f : failures) {
        prompts.clear();
        doc.header.spezialinfo[2] = QString::fromUtf8(f.order);
        editor.assignSurcharges();
        EXPECT_EQ(prompts.shown(), QStringList{QString::fromUtf8(f.message)}) << f.order;
    }
}

}  // namespace
