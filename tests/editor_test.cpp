/*
 * Exercises DocumentEditor commands, the DocumentType initializers and the PeriodOfExecution
 * helpers on one in-memory document. The fixture pins the clock and applies a few config lines.
 * Each editor it hands out is wired to scripted prompts, scripted dialogs and an in-memory
 * catalog, so every user answer is queued before the command runs. Tests build rows with
 * DocBuilder helpers and call one command. They then check the row type letters from
 * formatierungen(), single cells, header fields and the messages the prompts recorded. Queued
 * dialog answers are used up in order; the newPosition and object lookup tests rely on a dialog
 * with nothing queued acting as a cancel.
 */
#include <gtest/gtest.h>

#include "app/ConfigFiles.h"
#include "common/Clock.h"
#include "document/DocumentEditor.h"
#include "document/DocumentType.h"
#include "document/PeriodOfExecution.h"
#include "support/DocBuilder.h"
#include "support/MemoryCatalog.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

using namespace DocBuilder;

class EditorTest : public ::testing::Test {
  protected:
    // ws must exist before config reads ws.config(); members are initialised in declaration order
    // and ws is declared first. The fixed clock makes every "today" 15 March 2010, and the config
    // lines give 20 % VAT and a 5 % automatic reduction. initializeNew turns ww and the automatic
    // reduction on (see the first test), so both are switched off here and tests that need them
    // set them again.
    EditorTest() : config(ws.config()) {
        Clock::setFixed(QDateTime(QDate(2010, 3, 15), QTime(9, 0)));
        ConfigFiles::applyKonfigLines(
            config, {QStringLiteral("MWST=20;"), QStringLiteral("MWSTAlternativ=20;"),
                     QStringLiteral("AutomatischerRabatt=5;")});
        DocumentType::initializeNew(doc, config);
        doc.header.ww = false;
        doc.header.automatischerRabattAktiv = false;
    }
    // Resets the pinned clock so the fixed date does not carry into other tests.
    ~EditorTest() override { Clock::reset(); }

    // Each call builds a new editor over the shared doc and doubles; tests that need one editor
    // across several commands keep it, the others call editor() per command. The fourth context
    // slot is null here.
    DocumentEditor editor() {
        return DocumentEditor(doc, EditorContext{config, prompts, &dialogs, nullptr, &catalog});
    }

    TempWorkspace ws;
    ConfigStore config;
    ScriptedPrompts prompts;
    ScriptedDialogs dialogs;
    MemoryCatalog catalog;
    CQuabexDoc doc;
};

// Uses its own document so the fixture's switched-off flags do not hide the defaults; the "5;"
// config line shows up as "5.00", and with no running number the title is the heading followed by
// a space.
TEST_F(EditorTest, NewDocumentStartsAsClientInvoice) {
    CQuabexDoc fresh;
    DocumentType::initializeNew(fresh, config);
    EXPECT_TRUE(fresh.rows.isEmpty());
    EXPECT_EQ(fresh.header.datum, QDate(2010, 3, 15));
    EXPECT_EQ(fresh.header.ueberschrift, QStringLiteral("Rechnung"));
    EXPECT_TRUE(fresh.header.rechnung);
    EXPECT_FALSE(fresh.header.anbot);
    EXPECT_TRUE(fresh.header.ww);
    EXPECT_TRUE(fresh.header.automatischerRabattAktiv);
    EXPECT_EQ(fresh.header.automatischerRabatt, QStringLiteral("5.00"));
    EXPECT_FALSE(fresh.modified);
    EXPECT_EQ(fresh.title(), QStringLiteral("Rechnung "));
}

// Two position dialogs are queued and used by the first two newPosition calls; the third call
// finds none and is cancelled. spezialinfo[0] "16/4/T" reaches the dialog as KD 16 and GT 4, and
// the row stores it as "16/4" without the "/T".
TEST_F(EditorTest, NewPositionAppendsTheDialogsRow) {
    doc.header.ww = true;
    doc.header.spezialinfo[0] = QStringLiteral("16/4/T");
    dialogs.onPosition([](PositionFields& f) {
        f.positionsbezeichnung = QStringLiteral("02.01010");
        f.anzahl = 2.5;
        f.einheit = QStringLiteral("m2");
        f.positionstext = QStringLiteral("Abbruch");
        f.lohn = 18.6;
        f.sonstiges = 2.4;
        f.einheitspreis = 21.0;
        f.gesamtpreis = 52.5;
        f.abschlagLohn = -4.0f;
        f.rabattgruppe = QStringLiteral("02.01");
        return true;
    });
    dialogs.onPosition([](PositionFields& f) {
        f.positionsbezeichnung = QStringLiteral("frei");
        f.einheitspreis = 9.9;
        f.gesamtpreis = 9.9;
        return true;
    });
    DocumentEditor e = editor();
    e.newPosition();
    EXPECT_EQ(dialogs.lastPositionFields.kdNummer, 16);
    EXPECT_EQ(dialogs.lastPositionFields.gtNummer, 4);
    EXPECT_EQ(dialogs.lastPositionFields.kennzahl, 101);
    EXPECT_EQ(doc.kennzahl, 101);
    e.newPosition();
    ASSERT_EQ(doc.rowCount(), 2);
    // Skips cell 0; quantities get three decimals, money two, an empty cell follows the total, the
    // wage reduction shows as "-4.00", then come discount group and KD/GT.
    const QStringList first(doc.rows.at(0).cells.begin() + 1, doc.rows.at(0).cells.end());
    EXPECT_EQ(first, (QStringList{"P", "02.01010", "2.500", "m2", "Abbruch", "18.60", "2.40",
                                  "21.00", "52.50", "", "-4.00", "0.00", "02.01", "16/4"}));
    // Without wage and other cost both show "-".
    EXPECT_EQ(doc.cell(1, Col::Lohn), QStringLiteral("-"));
    EXPECT_EQ(doc.cell(1, Col::Sonstiges), QStringLiteral("-"));
    EXPECT_EQ(doc.cell(1, Col::EHPreis), QStringLiteral("9.90"));
    // Only the last appended row stays selected.
    EXPECT_EQ(doc.selectedRows, QList<int>{1});
    EXPECT_TRUE(doc.modified);

    // Cancelled: nothing appended, yet the sums are computed.
    doc.modified = false;
    // Clearing status and modified shows that the cancelled call recomputes the sum yet leaves the
    // document unchanged: 52.50 + 9.90 = 62.40, wage 18.60 × 2.5 = 46.50, 62.40 + 1.86 = 64.26,
    // and 95 % of that is 61.047, shown as 61.05.
    doc.status = {};
    e.newPosition();
    EXPECT_EQ(doc.rowCount(), 2);
    EXPECT_FALSE(doc.modified);
    // 62.40, the wage surcharge of 1.86 (4 % of 46.50), less the automatic 5 %.
    EXPECT_EQ(doc.status.net, QStringLiteral("Summe netto: 61.05"));
}

// The header rate is written with a comma; finalSum stores it back as "5.00" and inserts a 5 %
// reduction row before the final sum, 200.00 × 0.95 = 190.00, giving the letters P, N, S.
TEST_F(EditorTest, FinalSumWithAutomaticReductionAndItsDeletion) {
    doc.rows = {total("200.00")};
    doc.header.automatischerRabattAktiv = true;
    doc.header.automatischerRabatt = QStringLiteral("5,00");
    DocumentEditor e = editor();
    // For an ordinary document the calculation switches the box off again,
    // so turn it on for the command the way a client document has it.
    doc.header.ww = true;
    doc.header.rechnung = false;
    doc.header.anbot = true;
    e.finalSum();
    ASSERT_EQ(doc.formatierungen(), QStringLiteral("PNS"));
    EXPECT_EQ(doc.cell(1, Col::Anzahl), QStringLiteral("5.000"));
    EXPECT_EQ(doc.cell(1, Col::Einheit), QStringLiteral("Prozent"));
    EXPECT_EQ(doc.cell(2, Col::Gesamt), QStringLiteral("190.00"));
    EXPECT_EQ(doc.header.automatischerRabatt, QStringLiteral("5.00"));

    // Deleting the final sum alone takes its automatic reduction along.
    doc.selectOnly(2);
    e.deleteSelectedRows();
    EXPECT_EQ(doc.formatierungen(), QStringLiteral("P"));

    // A reduction of another rate stays.
    doc.rows = {total("200.00"), reduction("7.000"), finalSum()};
    // The 7.000 reduction does not match the 5.00 rate, so only the final sum goes.
    doc.selectOnly(2);
    e.deleteSelectedRows();
    EXPECT_EQ(doc.formatierungen(), QStringLiteral("PN"));

    // Both selected: the companion is not deleted twice, the row above stays.
    doc.rows = {total("1.00"), total("2.00"), reduction("5.000"), finalSum()};
    // With rows 2 and 3 both selected only those two go; "2.00" still at row 1 shows no further
    // row was removed in place of the already-selected reduction.
    doc.selectedRows = {2, 3};
    e.deleteSelectedRows();
    EXPECT_EQ(doc.formatierungen(), QStringLiteral("PP"));
    EXPECT_EQ(doc.cell(1, Col::Gesamt), QStringLiteral("2.00"));
}

TEST_F(EditorTest, ClientInvoiceWithoutPeriodGetsNoFinalSum) {
    // ww is on and no period of execution is set, so finalSum shows the message and appends
    // nothing.
    doc.header.ww = true;
    doc.rows = {total("10.00")};
    editor().finalSum();
    EXPECT_EQ(prompts.shown(), QStringList{QStringLiteral("Ausführungsdatum nicht ausgefüllt!")});
    EXPECT_EQ(doc.formatierungen(), QStringLiteral("P"));
}

TEST_F(EditorTest, ClientFieldCheckShowsEachMissingField) {
    // This config line turns the check on; with order date and sum set, each of the three missing
    // fields gives one message in this order and the check returns false. As a quote the same
    // header returns true without any message.
    ConfigFiles::applyKonfigLines(config, {QStringLiteral("Ausfuellpruefung=1;")});
    doc.header.ww = true;
    doc.header.spezialinfo[1] = QStringLiteral("01.03.2010");
    doc.header.auftragssumme = QStringLiteral("500");
    EXPECT_FALSE(editor().clientFieldCheck());
    EXPECT_EQ(
        prompts.shown(),
        (QStringList{"Auftragsnummer nicht ausgefüllt!\nAbschläge werden nicht korrekt berechnet!!",
                     "Auftragskennzahl nicht ausgefüllt!", "Arbeitsbeginn nicht ausgefüllt!"}));
    prompts.clear();
    doc.header.anbot = true;
    doc.header.rechnung = false;
    EXPECT_TRUE(editor().clientFieldCheck());
    EXPECT_TRUE(prompts.shown().isEmpty());
    // The command goes on after the messages.
    doc.header.rechnung = true;
    doc.header.anbot = false;
    // subtotal still appends its Z row after the check's messages.
    editor().subtotal();
    EXPECT_EQ(doc.formatierungen(), QStringLiteral("Z"));
}

TEST_F(EditorTest, RowMoves) {
    // order() writes each position's text and the type letter of any other row, so "M" and "A"
    // stand for the manual and automatic break rows.
    const auto order = [this]() {
        QString texts;
        for (const Row& row : doc.rows) {
            texts += row.is(RowType::Position) ? row.cell(Col::Text) : row.type();
        }
        return texts;
    };
    const auto row = [](const char* text) { return position({.text = QString::fromLatin1(text)}); };
    struct Case {
        const char* name;
        QList<Row> rows;
        int mark;
        bool up;
        const char* expected;
        int newMark;
    };
    // At the edges rows and mark stay put. Otherwise the moved row jumps over break rows, swaps
    // with the next position and the mark follows it: in a b M c, c goes to index 1. With the
    // break at index 1 the row only trades places with the break ("abM"), and a break in the last
    // row is swapped with as if it were a position.
    const Case cases[] = {
        {"first row up", {row("a"), row("b")}, 0, true, "ab", 0},
        {"last row down", {row("a"), row("b")}, 1, false, "ab", 1},
        {"plain up", {row("a"), row("b"), row("c")}, 2, true, "acb", 1},
        {"up across a manual break",
         {row("a"), row("b"), manualBreak(), row("c")},
         3,
         true,
         "acMb",
         1},
        {"down across breaks",
         {row("a"), manualBreak(), autoBreak(), row("b")},
         0,
         false,
         "bMAa",
         3},
        {"up to a break at index 1", {row("a"), manualBreak(), row("b")}, 2, true, "abM", 1},
        {"down onto a break in the last row", {row("a"), manualBreak()}, 0, false, "Ma", 1},
    };
    for (const Case& c : cases) {
        doc.rows = c.rows;
        doc.selectOnly(c.mark);
        DocumentEditor e = editor();
        c.up ? e.rowUp() : e.rowDown();
        // The case name goes into any failure output.
        EXPECT_EQ(order(), QString::fromLatin1(c.expected)) << c.name;
        EXPECT_EQ(doc.selectionMark, c.newMark) << c.name;
    }
}

TEST_F(EditorTest, DoubleClickEditsTextAndPositionRowsOnly) {
    // Only row 0 (text) and row 4 (position) open a dialog; the subtotal, final sum and manual
    // break at rows 1 to 3 are passed over, so text calls stay at one and position calls at zero.
    doc.rows = {text("alt"), subtotal(), finalSum(), manualBreak(),
                position({.anzahl = "3.000",
                          .lohn = "-",
                          .sonstiges = "-",
                          .einheitspreis = "4.00",
                          .gesamt = "12.00",
                          .rabattgruppe = "01.05",
                          .rabattLohn = "-5.00",
                          .pos = "01.05010"})};
    // The "12/3" cell reaches the dialog as KD 12 and GT 3 and is unchanged after the edit.
    doc.rows[4].set(Col::KDNummer, QStringLiteral("12/3"));
    dialogs.onText(QStringLiteral("neu"));
    DocumentEditor e = editor();
    e.editRow(0);
    EXPECT_EQ(dialogs.lastText, QStringLiteral("alt"));
    EXPECT_EQ(doc.cell(0, Col::Text), QStringLiteral("neu"));
    for (int r : {1, 2, 3}) {
        e.editRow(r);
    }
    EXPECT_EQ(dialogs.textCalls, 1);
    EXPECT_EQ(dialogs.positionCalls, 0);

    dialogs.onPosition([](PositionFields& f) {
        f.anzahl = 4.0;
        f.gesamtpreis = 16.0;
        return true;
    });
    e.editRow(4);
    // The dialog receives the row parsed back: the "-" wage as 0.0 and rabattLohn "-5.00" as
    // abschlagLohn -5.
    const PositionFields& given = dialogs.lastPositionFields;
    EXPECT_DOUBLE_EQ(given.anzahl, 3.0);
    EXPECT_DOUBLE_EQ(given.einheitspreis, 4.0);
    EXPECT_DOUBLE_EQ(given.lohn, 0.0);
    EXPECT_EQ(given.kdNummer, 12);
    EXPECT_EQ(given.gtNummer, 3);
    EXPECT_FLOAT_EQ(given.abschlagLohn, -5.0f);
    // Only what the dialog changed differs afterwards, quantity 4.000 and total 16.00.
    EXPECT_EQ(doc.cell(4, Col::Anzahl), QStringLiteral("4.000"));
    EXPECT_EQ(doc.cell(4, Col::Gesamt), QStringLiteral("16.00"));
    EXPECT_EQ(doc.cell(4, Col::KDNummer), QStringLiteral("12/3"));
}

TEST_F(EditorTest, TypeConversion) {
    // Rebuilds the same quote so it can be converted once answering yes and once answering no.
    const auto quoteWithRows = [this]() {
        doc.header.rechnung = false;
        doc.header.anbot = true;
        doc.header.ueberschrift = QStringLiteral("Kostenvoranschlag");
        doc.header.fortlaufendeNummer = QStringLiteral("17");
        doc.header.index = 4;
        doc.header.datum = QDate(2009, 1, 2);
        doc.rows = {position({.lohn = "10.00",
                              .sonstiges = "2.50",
                              .einheitspreis = "99.00",
                              .gesamt = "99.00"}),
                    text("Hinweis")};
    };
    // Yes folds wage and other cost into the unit price, 10.00 + 2.50 = 12.50, and the wage cell
    // becomes "-"; no keeps 99.00 and 10.00. Either way the invoice gets index 0, the pinned date
    // and a title without the quote's number 17, and text rows stay.
    for (const bool yes : {true, false}) {
        quoteWithRows();
        prompts.answerYesNo(yes);
        editor().convertToInvoice();
        EXPECT_TRUE(doc.header.rechnung);
        EXPECT_FALSE(doc.header.anbot);
        EXPECT_EQ(doc.title(), QStringLiteral("Rechnung "));
        EXPECT_EQ(doc.header.index, 0);
        EXPECT_EQ(doc.header.datum, QDate(2010, 3, 15));
        EXPECT_EQ(doc.cell(0, Col::EHPreis),
                  yes ? QStringLiteral("12.50") : QStringLiteral("99.00"));
        EXPECT_EQ(doc.cell(0, Col::Lohn), yes ? QStringLiteral("-") : QStringLiteral("10.00"));
        EXPECT_EQ(doc.cell(1, Col::Text), QStringLiteral("Hinweis"));
    }
    // Each conversion asked exactly one yes/no question.
    EXPECT_TRUE(prompts.allAnswersUsed());

    doc.header.fortlaufendeNummer = QStringLiteral("3");
    doc.header.index = 9;
    // Converting back keeps index 9 and shows running number 3 in the title.
    editor().convertToQuote();
    EXPECT_EQ(doc.title(), QStringLiteral("Kostenvoranschlag 3"));
    EXPECT_EQ(doc.header.index, 9);
    EXPECT_EQ(doc.header.dokumenttyp(), QStringLiteral("Anbot"));
}

TEST_F(EditorTest, ObjectLookup) {
    // Catalog codes carry "-" and "," while the document code is digits only; "1234567" finds
    // "12-34,567" and "1234999" finds two objects.
    catalog.objectList = {{QStringLiteral("12-34,567"), QStringLiteral("Hauptstraße 1  ")},
                          {QStringLiteral("12-34,999"), QStringLiteral("Gasse 3")},
                          {QStringLiteral("12-34,999"), QStringLiteral("Gasse 5 ")}};
    doc.header.ww = true;
    struct Case {
        const char* code;
        std::optional<int> choice;
        const char* expected;
    };
    // One match: the address is trimmed and the two number groups appended without leading zeros,
    // 003 and 012 giving "/3/12"; all-zero groups add nothing. Several matches: the dialog lists
    // them last first with a "34., " prefix, choice 0 takes Gasse 5, and with no queued choice
    // baustelle stays.
    const Case cases[] = {
        {"1234567-003-012", std::nullopt, "Hauptstraße 1/3/12"},
        {"1234567-000-000", std::nullopt, "Hauptstraße 1"},
        {"1234567", std::nullopt, "alt"},             // exactly 7 characters: no lookup
        {"7654321-001-001", std::nullopt, "alt"},     // no object
        {"1234999-003-012", 0, "34., Gasse 5/3/12"},  // the last object stands first
        {"1234999-003-012", std::nullopt, "alt"},     // cancelled
    };
    for (const Case& c : cases) {
        // Reset each round so "alt" afterwards proves nothing was written.
        doc.header.baustelle = QStringLiteral("alt");
        doc.header.spezialinfo[3] = QString::fromUtf8(c.code);
        if (c.choice) {
            dialogs.onChooseObject(c.choice);
        }
        editor().lookUpObject();
        EXPECT_EQ(doc.header.baustelle, QString::fromUtf8(c.expected)) << c.code;
    }
    // These are the lines of the last multi-match lookup, the cancelled case.
    EXPECT_EQ(dialogs.lastObjectLines, (QStringList{"34., Gasse 5", "34., Gasse 3"}));
}

// An order of the client for KD 12 / GT 3 in the 10th district.
OrderEntry anOrder() {
    // Index 1 is the key createFromOrder looks up below; 99 finds nothing.
    OrderEntry order;
    order.index = 1;
    order.auftragsnummer = QStringLiteral("654321/12/3/T");
    order.kd = 12;
    order.gt = 3;
    order.auftragskennzahl = QStringLiteral("1234567-003-012");
    order.adresse = QStringLiteral("Hauptstraße 1");
    order.plz = QStringLiteral("1100");
    order.auftragsdatum = QDate(2010, 2, 1);
    order.arbeitsbeginn = QDate(2010, 2, 8);
    order.verantwortlicher = QStringLiteral("Ing. Berger");
    order.auftragssumme = 1234.9;
    return order;
}

TEST_F(EditorTest, InvoiceFromAnOrder) {
    // spezialinfo[0] gets "12/3/T", dates come out as dd.MM.yyyy, and the sum 1234.9 becomes
    // "1234", cut off rather than rounded; the site gets a "10., " prefix and a trailing space.
    DocumentType::fillFromOrder(doc, anOrder());
    const DocumentHeader& h = doc.header;
    EXPECT_EQ(h.spezialinfo[0], QStringLiteral("12/3/T"));
    EXPECT_EQ(h.spezialinfo[1], QStringLiteral("01.02.2010"));
    EXPECT_EQ(h.spezialinfo[2], QStringLiteral("654321/12/3/T"));
    EXPECT_EQ(h.spezialinfo[3], QStringLiteral("1234567-003-012"));
    EXPECT_EQ(h.zusatzinfo, QStringLiteral("Ing. Berger"));
    EXPECT_EQ(h.auftragssumme, QStringLiteral("1234"));
    EXPECT_EQ(h.arbeitsbeginn, QStringLiteral("08.02.2010"));
    EXPECT_EQ(h.baustelle, QStringLiteral("10., Hauptstraße 1 "));
}

TEST_F(EditorTest, LoadedPositionIsAppendedWithItsTotal) {
    // Three queued loads: a position, a 3 % reduction and a cancel, which adds nothing.
    dialogs.onLoadPosition(LoadedPosition{"P", "2.500", "m2", "12.00", "8.00", "20.00", "Estrich"});
    dialogs.onLoadPosition(LoadedPosition{"N", "3.000", "Prozent", "-", "-", "-", "Nachlass"});
    dialogs.onLoadPosition(std::nullopt);
    DocumentEditor e = editor();
    e.loadPosition();
    e.loadPosition();
    e.loadPosition();
    ASSERT_EQ(doc.formatierungen(), QStringLiteral("PN"));
    // Cells 1 to 9: the loaded position has no position number and its total is computed, 2.500 ×
    // 20.00 = 50.00; the reduction is 3 % of that, -1.50.
    const QStringList first(doc.rows.at(0).cells.begin() + 1, doc.rows.at(0).cells.begin() + 10);
    EXPECT_EQ(first,
              (QStringList{"P", "", "2.500", "m2", "Estrich", "12.00", "8.00", "20.00", "50.00"}));
    EXPECT_EQ(doc.cell(1, Col::Gesamt), QStringLiteral("-1.50"));  // the reduction, computed
    EXPECT_TRUE(doc.modified);
}

TEST_F(EditorTest, CreateDocumentFromAStoredOrder) {
    // A stored order with index 1 fills the header as fillFromOrder does and turns ww on; an index
    // with no order leaves a blank invoice.
    catalog.orders = {anOrder()};
    CQuabexDoc fromOrder;
    DocumentType::initializeNew(fromOrder, config);
    DocumentType::createFromOrder(fromOrder, catalog, 1);
    EXPECT_EQ(fromOrder.header.spezialinfo[0], QStringLiteral("12/3/T"));
    EXPECT_EQ(fromOrder.header.auftragssumme, QStringLiteral("1234"));
    EXPECT_EQ(fromOrder.header.baustelle, QStringLiteral("10., Hauptstraße 1 "));
    EXPECT_EQ(fromOrder.header.arbeitsbeginn, QStringLiteral("08.02.2010"));
    EXPECT_TRUE(fromOrder.header.ww);
    EXPECT_EQ(fromOrder.title(), QStringLiteral("Rechnung "));

    // An order that is gone: an empty invoice.
    CQuabexDoc gone;
    DocumentType::initializeNew(gone, config);
    DocumentType::createFromOrder(gone, catalog, 99);
    EXPECT_EQ(gone.header.spezialinfo[2], QString());
    EXPECT_TRUE(gone.header.rechnung);
}

TEST_F(EditorTest, PrintingAsksForTheMissingFinalSum) {
    // A yes answer leaves the rows as they are, a no appends the final sum; once an "S" row exists
    // the third call asks nothing, so two messages in all.
    doc.rows = {total("10.00")};
    prompts.answerYesNo(true);
    editor().preparePrinting();
    EXPECT_EQ(doc.formatierungen(), QStringLiteral("P"));
    prompts.answerYesNo(false);
    editor().preparePrinting();
    EXPECT_EQ(doc.formatierungen(), QStringLiteral("PS"));
    editor().preparePrinting();  // a final sum exists: no question
    EXPECT_EQ(prompts.shown().size(), 2);
}

TEST_F(EditorTest, HeaderFieldHandlers) {
    DocumentEditor e = editor();
    // The decimal comma becomes a point and " EUR" is dropped while the thousands point stays, so
    // "1.234,50 EUR" becomes "1.234.50".
    e.orderSumLeft(QStringLiteral("1.234,50 EUR"));
    EXPECT_EQ(doc.header.auftragssumme, QStringLiteral("1.234.50"));
    doc.header.ww = true;
    e.vatRateLeft(QString());
    // The calculation puts the configured rate back.
    EXPECT_EQ(doc.header.mwst, QStringLiteral("20"));
    doc.rows = {total("10.00"), autoBreak(), total("5.00")};
    // Turning manual-only breaks on removes the automatic break row and sets the header flag.
    e.manualBreaksOnlyToggled(true);
    EXPECT_EQ(doc.formatierungen(), QStringLiteral("PP"));
    EXPECT_TRUE(doc.header.seitenumbruecheNurManuell);
}

TEST_F(EditorTest, TextDateIsCheckedWhenLeft) {
    DocumentEditor e = editor();
    // One-digit day and month are accepted without a message; 31 February gives the message and
    // falls back to the pinned today.
    e.dateTextLeft(QStringLiteral("3.4.2009"));
    EXPECT_EQ(doc.header.datum, QDate(2009, 4, 3));
    EXPECT_TRUE(prompts.shown().isEmpty());
    e.dateTextLeft(QStringLiteral("31.02.2009"));
    EXPECT_EQ(doc.header.datum, QDate(2010, 3, 15));
    EXPECT_EQ(
        prompts.shown(),
        QStringList{QStringLiteral(
            "Der 31.02.2009 ist kein gültiges Datum!\nDatum wird auf heutiges Datum korrigiert.")});
}

TEST_F(EditorTest, PeriodOfExecutionWhileTyping) {
    using PeriodOfExecution::Part;
    DocumentHeader& h = doc.header;
    // Each step types a whole field value. A complete part moves focus on and extra characters are
    // dropped ("015" keeps "01", "20100" keeps "2010"); a three-digit year moves no focus and
    // leaves the text as it was. The text shows only the start until the end date is whole and
    // valid: 31.02.2010 is refused with a message, and month 03 then completes it.
    const struct {
        Part part;
        const char* typed;
        std::optional<Part> focus;
        const char* message;
        const char* text;
    } steps[] = {
        {Part::VonTag, "0", std::nullopt, "", "0.."},
        {Part::VonTag, "015", Part::VonMonat, "", "01.."},
        {Part::VonMonat, "03", Part::VonJahr, "", "01.03."},
        {Part::VonJahr, "201", std::nullopt, "", "01.03."},
        {Part::VonJahr, "20100", Part::BisTag, "", "01.03.2010"},
        {Part::BisTag, "31", Part::BisMonat, "", "01.03.2010"},
        {Part::BisMonat, "02", Part::BisJahr, "", "01.03.2010"},
        {Part::BisJahr, "2010", std::nullopt, "Ungültiges Datum", "01.03.2010"},
        {Part::BisMonat, "03", Part::BisJahr, "", "01.03.2010 - 31.03.2010"},
    };
    for (const auto& s : steps) {
        const auto reaction = PeriodOfExecution::partChanged(h, s.part, QString::fromUtf8(s.typed));
        EXPECT_EQ(reaction.moveFocusTo, s.focus) << s.typed;
        EXPECT_EQ(reaction.message, QString::fromUtf8(s.message)) << s.typed;
        EXPECT_EQ(h.ausfuehrungszeitraum, QString::fromUtf8(s.text)) << s.typed;
    }
    // The fifth typed digit never reaches the stored year.
    EXPECT_EQ(h.zeitraum.vonJahr, QStringLiteral("2010"));

    // The fields move on by themselves; a Tab pressed out of habit puts the
    // next digits into the wrong part. An impossible day or month stops there.
    DocumentHeader typed;
    const struct {
        Part part;
        const char* typed;
        std::optional<Part> focus;
        const char* message;
    } slips[] = {
        {Part::VonTag, "01", Part::VonMonat, ""},
        {Part::VonJahr, "12", std::nullopt, ""},
        {Part::BisTag, "20", Part::BisMonat, ""},
        {Part::BisMonat, "26", std::nullopt, "Ungültiges Datum"},
        {Part::BisMonat, "00", std::nullopt, "Ungültiges Datum"},
        {Part::BisTag, "32", std::nullopt, "Ungültiges Datum"},
        {Part::VonMonat, "x1", std::nullopt, "Ungültiges Datum"},
        {Part::VonMonat, "12", Part::VonJahr, ""},
    };
    for (const auto& s : slips) {
        const auto reaction =
            PeriodOfExecution::partChanged(typed, s.part, QString::fromUtf8(s.typed));
        EXPECT_EQ(reaction.moveFocusTo, s.focus) << s.typed;
        EXPECT_EQ(reaction.message, QString::fromUtf8(s.message)) << s.typed;
    }

    // parse pads one-digit parts to two and leaves the end parts empty when only one date is
    // given.
    const PeriodParts parsed = PeriodOfExecution::parse(QStringLiteral("1.3.2010 - 31.03.2010"));
    EXPECT_EQ(parsed, (PeriodParts{"01", "03", "2010", "31", "03", "2010"}));
    EXPECT_EQ(PeriodOfExecution::parse(QStringLiteral("15.06.2010")),
              (PeriodParts{"15", "06", "2010", "", "", ""}));
}

}  // namespace
