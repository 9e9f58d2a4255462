/*
 * Tests the position dialog's logic and the price-list search against a temporary client database.
 * The suites run once per engine in kBothEngines, except the file suite, which runs on SQLite
 * only. Before every test the fixture fills PreiseWW and AbschlaggruppenWW. The dialog is built
 * from PositionFields, shows its state as PositionTexts and sends refusals and errors to
 * ScriptedPrompts, whose recorded messages the tests compare. Each test makes the calls a window
 * would make when a field is left, a catalog line is chosen or the dialog is closed. It then
 * checks the shown texts and the prompts raised.
 */
#include <gtest/gtest.h>

#include "catalogs/PositionDialogLogic.h"
#include "catalogs/PriceListSearch.h"
#include "db/DbConnection.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

// The exact message expected when a Regie position is closed with a unit outside the list; it is
// compared as a whole, so every blank and line break inside it must match.
const QString kUnitsMessage = QString::fromUtf8(
    "Für Regiepositionen bei WW sind nur folgende Einheiten erlaubt: \n"
    "h    Stunden\n"
    "m    Meter\n"
    "m2    Quadratmeter\n"
    "m3    Kubikmeter\n"
    "PA    Pauschale\n"
    "ST    Stück\n"
    "t        Tonnen\n"
    "VE    Verrechnungseinheiten\n"
    "kg    Kilogramm\n"
    "l        Liter\n"
    "Pkg    Packung");

// The one prompt expected whenever a number field cannot be read or holds a value the dialog
// refuses.
const QString kNotANumber = QStringLiteral("Geben Sie eine Zahl ein.");

// A client database with a small price list: district 12 has surcharge
// groups, including one for the site set-up.
class PositionDialogTest : public ::testing::TestWithParam<DbEngine> {
  protected:
    // The path comes from ws, which is declared before it and so is built first. All rows are
    // written through one connection that closes when the constructor ends. Group rows hold wage
    // and other-cost surcharges as fractions, which the dialog shows as percent: 0.05 is shown as
    // 5 and 0.125 as 12.5.
    PositionDialogTest() : path(ws.database()) {
        DbConnection c(path);
        addPrice(c, "06.12345", "Mauerwerk abbrechen", "m2", 12.34567, 7.5, 19.84567, "2023-03-05");
        addPrice(c, "70.01020", "Regiematerial", "VE", 0.0, 1.0, 1.0, "2023-01-01");
        // No wage, no other cost and an empty date, which addPrice stores as NULL; district 12 has
        // no 02.00 group, only district 13 does.
        addPrice(c, "02.00100", "Rohr 1/2\" verlegen", "m", 0.0, 0.0, 9.9, "");
        addPrice(c, "01.01010", "Baustelleneinrichtung", "PA", 40.0, 0.0, 40.0, "2023-01-01");
        c.exec(
            QStringLiteral("INSERT INTO AbschlaggruppenWW (KD_Nummer, Abschlaggruppe, "
                           "Abschlag_Lohn, Abschlag_Sonstiges) VALUES "
                           "(12, '06.12', 0.05, 0.125), (12, '70.01', 0.1, 0.2), "
                           "(12, '01.01', 0.07, 0.07), (13, '02.00', 0.3, 0.3)"));
    }

    // Inserts one price-list row with bound values; an empty date string becomes a null QVariant,
    // so Datum is NULL rather than an empty text.
    static void addPrice(DbConnection& c, const char* number, const char* text, const char* unit,
                         double lohn, double sonstiges, double preis, const char* datum) {
        c.exec(QStringLiteral("INSERT INTO PreiseWW (Positionsnummer, Kurztext, Einheit, Lohn, "
                              "Sonstiges, EH_Preis, Datum) VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {QString::fromUtf8(number), QString::fromUtf8(text), QString::fromUtf8(unit), lohn,
                sonstiges, preis, *datum ? QVariant(QString::fromLatin1(datum)) : QVariant()});
    }

    // The dialog of a position of district 12 as the caller opens it.
    PositionDialogLogic dialog(const PositionFields& fields = clientFields()) {
        // Every call builds a fresh dialog on the same path and the same prompts object, so
        // messages from earlier dialogs stay recorded until prompts.clear().
        return PositionDialogLogic(fields, path, prompts);
    }

    // District 12 is the one with surcharge groups in the fixture; all other fields keep
    // PositionFields' defaults.
    static PositionFields clientFields() {
        PositionFields f;
        f.kdNummer = 12;
        f.gtNummer = 3;
        return f;
    }

    // Built from the test's engine parameter, so each test gets its own fresh database of that
    // kind.
    TempWorkspace ws{GetParam()};
    QString path;
    ScriptedPrompts prompts;
};

// Tests of a database file as such.
class PositionDialogFileTest : public PositionDialogTest {};

// Compares every text field separately, so a failure names the field that changed; used where a
// refused or failed action must leave the dialog as it was.
void expectSameTexts(const PositionTexts& a, const PositionTexts& b) {
    EXPECT_EQ(a.nummer, b.nummer);
    EXPECT_EQ(a.anzahl, b.anzahl);
    EXPECT_EQ(a.einheit, b.einheit);
    EXPECT_EQ(a.lohn, b.lohn);
    EXPECT_EQ(a.sonstiges, b.sonstiges);
    EXPECT_EQ(a.einheitspreis, b.einheitspreis);
    EXPECT_EQ(a.gesamtpreis, b.gesamtpreis);
    EXPECT_EQ(a.positionstext, b.positionstext);
    EXPECT_EQ(a.abschlagLohn, b.abschlagLohn);
    EXPECT_EQ(a.abschlagSonstiges, b.abschlagSonstiges);
    EXPECT_EQ(a.rabattgruppe, b.rabattgruppe);
}

TEST_P(PositionDialogTest, LeavingANumberFieldRecalculatesAndShowsTheShortestForm) {
    struct Case {
        const char *lohn, *sonstiges, *einheitspreis, *anzahl;
        const char *shownLohn, *shownPreis, *shownGesamt;
    };
    const Case cases[] = {
        {"12.5", "7.5", "0", "3", "12.5", "20", "60"},
        // Without wage and other cost a typed unit price stays.
        {"0", "0", "9.9", "3", "0", "9.9", "29.7"},
        {"12,5", "0", "0", "1", "12.5", "12.5", "12.5"},
        {"0", "0", "12,50", "2", "0", "12.5", "25"},
        // Shares that cancel out still decide the unit price.
        {"-3", "3", "7", "1", "-3", "0", "0"},
        {"0.1", "0.2", "0", "1", "0.1", "0.3", "0.3"},
        {" 2 ", "0", "5", "1,5", "2", "2", "3"},
        {"1e2", "0", "0", "2", "100", "100", "200"},
    };
    // A new dialog per case keeps one case's values from carrying into the next.
    for (const Case& c : cases) {
        PositionDialogLogic logic = dialog();
        PositionTexts t = logic.texts();
        t.lohn = QString::fromLatin1(c.lohn);
        t.sonstiges = QString::fromLatin1(c.sonstiges);
        t.einheitspreis = QString::fromLatin1(c.einheitspreis);
        t.anzahl = QString::fromLatin1(c.anzahl);
        ASSERT_TRUE(logic.numberFieldLeft(t)) << c.lohn;
        EXPECT_EQ(logic.texts().lohn, QString::fromLatin1(c.shownLohn)) << c.lohn;
        EXPECT_EQ(logic.texts().einheitspreis, QString::fromLatin1(c.shownPreis)) << c.lohn;
        EXPECT_EQ(logic.texts().gesamtpreis, QString::fromLatin1(c.shownGesamt)) << c.lohn;
    }
    // None of these inputs may raise a prompt, not even the ones with a comma or exponent.
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// Every bad text is tried in each of the four number fields. The dialog must name the refused
// field, show kNotANumber exactly once and keep every shown text unchanged. The list mixes texts
// that cannot be read at all with values such as 1e308 and -2e12, which read as numbers but must
// be refused all the same.
TEST_P(PositionDialogTest, ANumberFieldThatIsNoNumberIsRefusedAndNothingChanges) {
    // Numbers no document can hold count as none.
    const QString bad[] = {QStringLiteral("abc"),   QString(),
                           QStringLiteral("12a"),   QStringLiteral("1.2.3"),
                           QStringLiteral("1,2,3"), QStringLiteral("inf"),
                           QStringLiteral("1e308"), QStringLiteral("-2e12")};
    // Pairs each field id with the PositionTexts member it comes from, so one loop can put the bad
    // text into one field at a time.
    const std::pair<PositionNumberField, QString PositionTexts::*> fields[] = {
        {PositionNumberField::Anzahl, &PositionTexts::anzahl},
        {PositionNumberField::Lohn, &PositionTexts::lohn},
        {PositionNumberField::Sonstiges, &PositionTexts::sonstiges},
        {PositionNumberField::Einheitspreis, &PositionTexts::einheitspreis},
    };
    for (const auto& [field, member] : fields) {
        for (const QString& text : bad) {
            // Cleared per case so the message check sees only this case's prompt.
            prompts.clear();
            PositionFields start = clientFields();
            start.positionsbezeichnung = QStringLiteral("alt");
            start.lohn = 4.0;
            PositionDialogLogic logic = dialog(start);
            const PositionTexts before = logic.texts();
            PositionTexts t = before;
            // The number is edited too, and expectSameTexts then shows that a refusal throws away
            // edits in other fields as well.
            t.nummer = QStringLiteral("neu");
            t.*member = text;
            EXPECT_FALSE(logic.numberFieldLeft(t)) << text.toStdString();
            EXPECT_EQ(logic.refusedField(), field) << text.toStdString();
            EXPECT_EQ(prompts.messages(), QStringList{kNotANumber});
            expectSameTexts(logic.texts(), before);
            // Closing is refused the same way.
            EXPECT_FALSE(logic.close(t));
            EXPECT_EQ(logic.refusedField(), field);
        }
    }
}

// Leaving the number field looks the number up in PreiseWW. For the Regie number 70.01020 the
// entry is taken only when the unit is exactly VE and the price reads as 1. So 1,0 counts, while
// 1.5, h or lower-case ve keep the typed values. An unknown number changes nothing, and no case
// may raise a prompt.
TEST_P(PositionDialogTest, LeavingNummerTakesTheCatalogEntryUnlessItIsATypedRegiePosition) {
    struct Case {
        const char* number;
        const char* einheit;
        const char* preis;
        bool taken;
    };
    const Case cases[] = {
        {"06.12345", "", "0", true},
        {"70.01020", "h", "45", false},
        {"70.01020", "VE", "1", true},
        {"70.01020", "VE", "1,0", true},
        {"70.01020", "VE", "1.5", false},
        {"70.01020", "ve", "1", false},
        {"99.99999", "", "0", false},
        // A quote in the number is a value like any other.
        {"06.1\"2", "", "0", false},
    };
    for (const Case& c : cases) {
        PositionFields start = clientFields();
        // Nonzero starting surcharges and an own text make it visible that a refused lookup leaves
        // them untouched and sets no discount group.
        start.abschlagLohn = 3.0f;
        start.abschlagSonstiges = 4.0f;
        start.positionstext = QStringLiteral("eigener Text");
        PositionDialogLogic logic = dialog(start);
        PositionTexts t = logic.texts();
        t.nummer = QString::fromUtf8(c.number);
        t.einheit = QString::fromLatin1(c.einheit);
        t.einheitspreis = QString::fromLatin1(c.preis);
        t.anzahl = QStringLiteral("2");
        EXPECT_EQ(logic.nummerLeft(t), c.taken) << c.number << " " << c.einheit;
        const PositionTexts shown = logic.texts();
        if (!c.taken) {
            EXPECT_EQ(shown.positionstext, QStringLiteral("eigener Text")) << c.number;
            EXPECT_EQ(shown.einheit, QString::fromLatin1(c.einheit)) << c.number;
            EXPECT_EQ(shown.abschlagLohn, QStringLiteral("3")) << c.number;
            EXPECT_EQ(shown.rabattgruppe, QString()) << c.number;
        }
    }
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.shown().join(QLatin1Char('|')).toStdString();

    // The taken entry: amounts to three decimals, group and surcharges.
    PositionDialogLogic logic = dialog();
    // Amounts are rounded to three decimals: 12.34567 is shown as 12.346 and 19.84567 as 19.846.
    // The expected total 39.692 is 2 × 19.846, so the rounded price is what gets multiplied; the
    // unrounded one would give 39.691. The discount group is the number's first five characters,
    // and group 06.12 of district 12 supplies the surcharges 5 and 12.5.
    PositionTexts t = logic.texts();
    t.nummer = QStringLiteral("06.12345");
    t.anzahl = QStringLiteral("2");
    ASSERT_TRUE(logic.nummerLeft(t));
    const PositionTexts shown = logic.texts();
    EXPECT_EQ(shown.positionstext, QStringLiteral("Mauerwerk abbrechen"));
    EXPECT_EQ(shown.einheit, QStringLiteral("m2"));
    EXPECT_EQ(shown.lohn, QStringLiteral("12.346"));
    EXPECT_EQ(shown.sonstiges, QStringLiteral("7.5"));
    EXPECT_EQ(shown.einheitspreis, QStringLiteral("19.846"));
    EXPECT_EQ(shown.gesamtpreis, QStringLiteral("39.692"));
    EXPECT_EQ(shown.rabattgruppe, QStringLiteral("06.12"));
    EXPECT_EQ(shown.abschlagLohn, QStringLiteral("5"));
    EXPECT_EQ(shown.abschlagSonstiges, QStringLiteral("12.5"));

    // The Regie placeholder is filled from the catalog with its own group.
    PositionDialogLogic regie = dialog();
    // Group 70.01 of district 12 holds 0.1 and 0.2, which must appear as 10 and 20.
    t = regie.texts();
    t.nummer = QStringLiteral("70.01020");
    t.einheit = QStringLiteral("VE");
    t.einheitspreis = QStringLiteral("1");
    ASSERT_TRUE(regie.nummerLeft(t));
    EXPECT_EQ(regie.texts().positionstext, QStringLiteral("Regiematerial"));
    EXPECT_EQ(regie.texts().rabattgruppe, QStringLiteral("70.01"));
    EXPECT_EQ(regie.texts().abschlagLohn, QStringLiteral("10"));
    EXPECT_EQ(regie.texts().abschlagSonstiges, QStringLiteral("20"));
}

// Without a row for the district and group, the group is still shown as the number's first five
// characters, and the starting surcharges 3 and 4.5 stay as they were.
TEST_P(PositionDialogTest, AMissingSurchargeGroupKeepsTheSurcharges) {
    // District 13 has no group "06.12"; district 12 has none for "02.00".
    const std::pair<int, const char*> cases[] = {{13, "06.12345"}, {12, "02.00100"}};
    for (const auto& [kd, number] : cases) {
        PositionFields start = clientFields();
        start.kdNummer = kd;
        start.abschlagLohn = 3.0f;
        start.abschlagSonstiges = 4.5f;
        PositionDialogLogic logic = dialog(start);
        PositionTexts t = logic.texts();
        t.nummer = QString::fromLatin1(number);
        ASSERT_TRUE(logic.nummerLeft(t)) << number;
        EXPECT_EQ(logic.texts().rabattgruppe, QString::fromLatin1(number).left(5));
        EXPECT_EQ(logic.texts().abschlagLohn, QStringLiteral("3")) << number;
        EXPECT_EQ(logic.texts().abschlagSonstiges, QStringLiteral("4.5")) << number;
    }
}

// Lines come from a real search with Kennzahl 0, so the amounts taken over are the list's
// two-decimal texts. For example, 19.85 × 2 = 39.7 rather than a total built from 19.84567. The
// fixed site set-up line needs no database row and brings 36.72. The pipe line keeps the starting
// surcharges 1 and 2 because district 12 has no 02.00 group. Site set-up gets 0 and 0 even though
// group 01.01 holds 0.07.
TEST_P(PositionDialogTest, AChosenLineFillsTheFieldsAndSiteSetUpHasNoSurcharge) {
    const PriceListSearch search(path, 0);
    // Finds the line with the given number and turns it into a choice; a missing line fails the
    // test and yields an empty choice, so the case table can still be built.
    auto chosen = [&](const QString& keyword, const QString& number) {
        for (const PriceListRow& row : search.search(keyword)) {
            if (row.positionsnummer == number) {
                return row.choice();
            }
        }
        ADD_FAILURE() << "no line " << number.toStdString();
        return PriceListChoice{};
    };
    struct Case {
        PriceListChoice choice;
        const char *lohn, *sonstiges, *preis, *gesamt, *gruppe, *abschlagLohn, *abschlagSonstiges;
    };
    const Case cases[] = {
        {chosen(QStringLiteral("Mauer"), QStringLiteral("06.12345")), "12.35", "7.5", "19.85",
         "39.7", "06.12", "5", "12.5"},
        // "-" for wage and other cost reads as 0; the price stays.
        {chosen(QStringLiteral("Rohr"), QStringLiteral("02.00100")), "0", "0", "9.9", "19.8",
         "02.00", "1", "2"},
        // Group 01.01 has surcharges, but site set-up never takes them.
        {chosen(QStringLiteral("einrichtung"), QStringLiteral("01.01010")), "40", "0", "40", "80",
         "01.01", "0", "0"},
        {PriceListSearch::siteSetUpRow().choice(), "36.72", "0", "36.72", "73.44", "01.01", "0",
         "0"},
    };
    for (const Case& c : cases) {
        PositionFields start = clientFields();
        // Count 2 makes every expected total twice the unit price; the starting surcharges 1 and 2
        // show which choices overwrite them.
        start.anzahl = 2.0;
        start.abschlagLohn = 1.0f;
        start.abschlagSonstiges = 2.0f;
        PositionDialogLogic logic = dialog(start);
        ASSERT_TRUE(logic.takeOver(c.choice)) << c.choice.positionsnummer.toStdString();
        const PositionTexts t = logic.texts();
        const std::string at = c.choice.positionsnummer.toStdString();
        EXPECT_EQ(t.nummer, c.choice.positionsnummer);
        EXPECT_EQ(t.einheit, c.choice.einheit) << at;
        EXPECT_EQ(t.positionstext, c.choice.kurztext) << at;
        EXPECT_EQ(t.lohn, QString::fromLatin1(c.lohn)) << at;
        EXPECT_EQ(t.sonstiges, QString::fromLatin1(c.sonstiges)) << at;
        EXPECT_EQ(t.einheitspreis, QString::fromLatin1(c.preis)) << at;
        EXPECT_EQ(t.gesamtpreis, QString::fromLatin1(c.gesamt)) << at;
        EXPECT_EQ(t.rabattgruppe, QString::fromLatin1(c.gruppe)) << at;
        EXPECT_EQ(t.abschlagLohn, QString::fromLatin1(c.abschlagLohn)) << at;
        EXPECT_EQ(t.abschlagSonstiges, QString::fromLatin1(c.abschlagSonstiges)) << at;
    }
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// Only the number 70.01020, matched exactly, restricts the unit. The unit must equal one of the
// listed abbreviations character for character. Wrong case, a leading blank, an empty unit or a
// similar symbol such as m² fails closing with kUnitsMessage.
TEST_P(PositionDialogTest, ClosingARegiePositionNeedsOneOfTheClientsUnits) {
    const char* allowed[] = {"h", "m", "m2", "m3", "PA", "ST", "t", "VE", "kg", "l", "Pkg"};
    const char* refused[] = {"Stk", "st", "H", "", " h", "m²", "PKG"};
    // Wage 2,5 with count 4 gives the recalculated total 10 (unit price 2.5 × 4), whether or not
    // closing then succeeds.
    auto close = [&](const char* number, const char* unit) {
        prompts.clear();
        PositionDialogLogic logic = dialog();
        PositionTexts t = logic.texts();
        t.nummer = QString::fromLatin1(number);
        t.einheit = QString::fromUtf8(unit);
        t.lohn = QStringLiteral("2,5");
        t.anzahl = QStringLiteral("4");
        const bool closed = logic.close(t);
        // Closing always recalculates first.
        EXPECT_EQ(logic.fields().gesamtpreis, 10.0) << unit;
        return closed;
    };
    for (const char* unit : allowed) {
        EXPECT_TRUE(close("70.01020", unit)) << unit;
        EXPECT_TRUE(prompts.shown().isEmpty()) << unit;
    }
    for (const char* unit : refused) {
        EXPECT_FALSE(close("70.01020", unit)) << unit;
        EXPECT_EQ(prompts.messages(), QStringList{kUnitsMessage}) << unit;
    }
    // Other numbers, even close ones, have no unit rule.
    for (const char* number : {"06.12345", "70.010200", " 70.01020", ""}) {
        EXPECT_TRUE(close(number, "Stk")) << number;
        EXPECT_TRUE(prompts.shown().isEmpty()) << number;
    }
}

// Dropping a table makes the next query fail. The dialog must show the engine's message once, name
// no refused field and keep its texts. The second half drops the surcharge table; taking over the
// site set-up line must then fail with a message naming that table and leave the texts as before.
TEST_P(PositionDialogTest, ADatabaseErrorIsShownAndChangesNothing) {
    {
        DbConnection c(path);
        // Scoped so the connection is closed and the table gone before the dialog runs its own
        // query.
        c.exec(QStringLiteral("DROP TABLE PreiseWW"));
    }
    PositionDialogLogic logic = dialog();
    PositionTexts t = logic.texts();
    t.nummer = QStringLiteral("06.12345");
    EXPECT_FALSE(logic.nummerLeft(t));
    ASSERT_EQ(prompts.messages().size(), 1);
    // The server names the table as it folded it: in lower case.
    EXPECT_TRUE(
        prompts.messages().first().contains(QStringLiteral("PreiseWW"), Qt::CaseInsensitive))
        << prompts.messages().first().toStdString();
    // A database error is not an input error, so no field is named as refused.
    EXPECT_FALSE(logic.refusedField());
    EXPECT_EQ(logic.texts().positionstext, QString());

    {
        DbConnection c(path);
        c.exec(QStringLiteral("DROP TABLE AbschlaggruppenWW"));
    }
    prompts.clear();
    const PositionTexts before = logic.texts();
    EXPECT_FALSE(logic.takeOver(PriceListSearch::siteSetUpRow().choice()));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages().first().contains(QStringLiteral("AbschlaggruppenWW"),
                                                    Qt::CaseInsensitive))
        << prompts.messages().first().toStdString();
    expectSameTexts(logic.texts(), before);
}

// A file of 4096 bytes 'x' is not a database. The dialog reports the engine's message, which must
// name the file. PriceListSearch throws DbError instead of prompting.
TEST_P(PositionDialogFileTest, AFileThatIsNoDatabaseIsReportedWithTheEnginesText) {
    ws.writeFile(QStringLiteral("kaputt.sqlite"), QByteArray(4096, 'x'));
    PositionDialogLogic logic(clientFields(), ws.path(QStringLiteral("kaputt.sqlite")), prompts);
    PositionTexts t = logic.texts();
    t.nummer = QStringLiteral("06.12345");
    EXPECT_FALSE(logic.nummerLeft(t));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages().first().contains(QStringLiteral("kaputt.sqlite")));
    EXPECT_THROW(PriceListSearch(ws.path(QStringLiteral("kaputt.sqlite")), 0).search(QString()),
                 DbError);
}

// The search lists PreiseWW and NKVWW together.
class PriceListSearchTest : public PositionDialogTest {
  protected:
    // Adds one line each for groups 7 and 8 in NKVWW, and a PreiseWW row with only a number and a
    // unit, whose missing short text must not keep it out of the list.
    PriceListSearchTest() {
        DbConnection c(path);
        addGroupPrice(c, 7, "06.15000", "Mauer verputzen", "m2", 3.0, 4.0, 7.0);
        addGroupPrice(c, 8, "06.17000", "Mauer streichen", "m2", 0.0, 0.0, 5.5);
        c.exec(
            QStringLiteral("INSERT INTO PreiseWW (Positionsnummer, Einheit) VALUES ('09.00000', "
                           "'St')"));
    }

    // The NKVWW counterpart of addPrice, with the group's Kennzahl first and a fixed date that the
    // amounts test expects as 31.12.2022.
    static void addGroupPrice(DbConnection& c, int kennzahl, const char* number, const char* text,
                              const char* unit, double lohn, double sonstiges, double preis) {
        c.exec(QStringLiteral("INSERT INTO NKVWW (Kennzahl, Positionsnummer, Kurztext, Einheit, "
                              "Lohn, Sonstiges, EH_Preis, Datum) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {kennzahl, QString::fromLatin1(number), QString::fromUtf8(text),
                QString::fromLatin1(unit), lohn, sonstiges, preis, QStringLiteral("2022-12-31")});
    }

    // Reduces rows to their numbers so a whole result list compares in one expectation.
    static QStringList numbers(const QList<PriceListRow>& rows) {
        QStringList list;
        for (const PriceListRow& row : rows) {
            list.append(row.positionsnummer);
        }
        return list;
    }
};

// Kennzahl 0 lists the price list together with every group's lines. Any other Kennzahl adds only
// its own group, and 9, which has no lines, gives the price list alone. Results are in ascending
// number order. A keyword matches any part of the short text, so Mauer finds Mauerwerk. Percent
// and underscore match nothing, so they are not treated as pattern wildcards.
TEST_P(PriceListSearchTest, ListsAscendingWithTheGroupsOfTheDocument) {
    struct Case {
        int kennzahl;
        const char* keyword;
        QStringList expected;
    };
    const Case cases[] = {
        // The empty keyword lists everything, also a line without short text.
        {0,
         "",
         {"01.01010", "02.00100", "06.12345", "06.15000", "06.17000", "09.00000", "70.01020"}},
        // An empty keyword field gives a null text, which must list all too.
        {7, nullptr, {"01.01010", "02.00100", "06.12345", "06.15000", "09.00000", "70.01020"}},
        {8, "Mauer", {"06.12345", "06.17000"}},
        {9, "Mauer", {"06.12345"}},
        {0, "verputzen", {"06.15000"}},
        // Taken literally: no wildcards, a quote is just a character.
        {0, "1/2\"", {"02.00100"}},
        {0, "%", {}},
        {0, "_", {}},
    };
    for (const Case& c : cases) {
        const QList<PriceListRow> rows =
            PriceListSearch(path, c.kennzahl).search(QString::fromUtf8(c.keyword));
        EXPECT_EQ(numbers(rows), c.expected)
            << c.kennzahl << " " << (c.keyword ? c.keyword : "null");
    }
}

// A number in the price list and in a group's list: the group's line comes
// first, on both engines.
TEST_P(PriceListSearchTest, LinesOfOneNumberComeInTheSameOrderOnBothEngines) {
    {
        DbConnection c(path);
        // Together with the fixture this makes three lines of 06.15000: group 7's, group 8's and
        // the price list's. The expected list puts both group lines, group 7's first, ahead of the
        // price list's.
        addPrice(c, "06.15000", "Mauer verputzen alt", "m2", 1.0, 1.0, 2.0, "2020-01-01");
        addGroupPrice(c, 8, "06.15000", "Mauer verputzen acht", "m2", 1.0, 1.0, 2.0);
    }
    QStringList texts;
    for (const PriceListRow& row : PriceListSearch(path, 0).search(QStringLiteral("verputzen"))) {
        texts.append(row.positionsnummer + QLatin1Char(' ') + row.kurztext);
    }
    EXPECT_EQ(texts, (QStringList{"06.15000 Mauer verputzen", "06.15000 Mauer verputzen acht",
                                  "06.15000 Mauer verputzen alt"}));
}

// Amounts are shown with two decimals. A line whose wage and other cost are both zero shows a dash
// in each, while 70.01020, with 0 and 1, shows 0.00 and 1.00. Dates turn from the stored
// year-month-day form into day.month.year, and a NULL date becomes an empty text.
TEST_P(PriceListSearchTest, ShowsAmountsWithTwoDecimalsAndADashWithoutShares) {
    const QList<PriceListRow> rows = PriceListSearch(path, 0).search(QString());
    auto row = [&](const char* number) {
        for (const PriceListRow& r : rows) {
            if (r.positionsnummer == QLatin1String(number)) {
                return r;
            }
        }
        ADD_FAILURE() << number;
        return PriceListRow{};
    };
    struct Case {
        const char *number, *lohn, *sonstiges, *preis, *datum, *einheit;
    };
    const Case cases[] = {
        {"06.12345", "12.35", "7.50", "19.85", "05.03.2023", "m2"},
        {"02.00100", "-", "-", "9.90", "", "m"},
        {"06.15000", "3.00", "4.00", "7.00", "31.12.2022", "m2"},
        {"06.17000", "-", "-", "5.50", "31.12.2022", "m2"},
        {"70.01020", "0.00", "1.00", "1.00", "01.01.2023", "VE"},
    };
    for (const Case& c : cases) {
        const PriceListRow r = row(c.number);
        EXPECT_EQ(r.lohn, QString::fromLatin1(c.lohn)) << c.number;
        EXPECT_EQ(r.sonstiges, QString::fromLatin1(c.sonstiges)) << c.number;
        EXPECT_EQ(r.preis, QString::fromLatin1(c.preis)) << c.number;
        EXPECT_EQ(r.datum, QString::fromLatin1(c.datum)) << c.number;
        EXPECT_EQ(r.einheit, QString::fromLatin1(c.einheit)) << c.number;
    }
    EXPECT_EQ(row("06.12345").kurztext, QStringLiteral("Mauerwerk abbrechen"));
}

// With the price list's own 01.01010 deleted, the fixed site set-up line is offered first whenever
// the keyword occurs in its text, regardless of case. So (kein matches literally, while Baustelle
// with a trailing blank does not occur in Baustelleneinrichtung. Its other cost is shown as 0, not
// 0.00, and it has no date.
TEST_P(PriceListSearchTest, OffersTheFixedSiteSetUpOnlyWhenThePriceListHasNone) {
    {
        DbConnection c(path);
        c.exec(QStringLiteral("DELETE FROM PreiseWW WHERE Positionsnummer = '01.01010'"));
    }
    const PriceListSearch search(path, 0);
    struct Case {
        const char* keyword;
        bool offered;
    };
    const Case cases[] = {{"einrichtung", true}, {"", true},       {"EINRICHTUNG", true},
                          {"(kein", true},       {"Mauer", false}, {"Baustelle ", false}};
    for (const Case& c : cases) {
        const QList<PriceListRow> rows = search.search(QString::fromUtf8(c.keyword));
        // When offered, the fixed line must be the first row of the result.
        const bool offered = !rows.isEmpty() && rows.first().positionsnummer == "01.01010";
        EXPECT_EQ(offered, c.offered) << c.keyword;
        if (offered) {
            const PriceListRow& r = rows.first();
            EXPECT_EQ(r.kurztext,
                      QStringLiteral("Baustelleneinrichtung bis 300,00 Euro (kein Abschlag)"));
            EXPECT_EQ(r.einheit, QStringLiteral("PA"));
            EXPECT_EQ(r.lohn, QStringLiteral("36.72"));
            EXPECT_EQ(r.sonstiges, QStringLiteral("0"));
            EXPECT_EQ(r.preis, QStringLiteral("36.72"));
            EXPECT_EQ(r.datum, QString());
        }
    }

    // A group's own site set-up line, or one whose number only contains it,
    // replaces the fixed one.
    {
        // A group-7 line whose number only contains 01.01010 replaces the fixed line for Kennzahl
        // 7; group 8 has no such line and still gets the fixed one.
        DbConnection c(path);
        addGroupPrice(c, 7, "X01.01010", "Baustelleneinrichtung Gruppe", "PA", 50.0, 0.0, 50.0);
    }
    EXPECT_EQ(numbers(PriceListSearch(path, 7).search(QStringLiteral("einrichtung"))),
              QStringList{"X01.01010"});
    EXPECT_EQ(numbers(PriceListSearch(path, 8).search(QStringLiteral("einrichtung"))),
              QStringList{"01.01010"});
}

// Dialog and search suites run once per engine. The file suite runs on SQLite only, whose database
// is a plain file that can be replaced by arbitrary bytes.
INSTANTIATE_TEST_SUITE_P(Engines, PositionDialogTest, kBothEngines, engineName);
INSTANTIATE_TEST_SUITE_P(Engines, PositionDialogFileTest, ::testing::Values(DbEngine::Sqlite),
                         engineName);
INSTANTIATE_TEST_SUITE_P(Engines, PriceListSearchTest, kBothEngines, engineName);

}  // namespace
