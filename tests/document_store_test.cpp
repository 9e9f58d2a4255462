/*
 * Exercises saving and loading documents through DocumentController and DocumentStore against a
 * temporary database. DocumentStoreTest runs on each engine in kBothEngines; DocumentStoreFileTest
 * runs again on SQLite alone. Each test builds a document with DocBuilder and saves it through the
 * fixture's save(). That helper copies the controller's document back even when saving throws.
 * Results are checked with plain SQL counts and a fresh load(). ScriptedPrompts gives the queued
 * answers in order and records every question shown, so the tests fix both the questions and their
 * sequence, while a fixed clock keeps dates and file names stable.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>

#include "app/ConfigFiles.h"
#include "catalogs/DocumentStore.h"
#include "common/Clock.h"
#include "db/DbConnection.h"
#include "document/DocumentType.h"
#include "output/DocumentController.h"
#include "support/DocBuilder.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

using namespace DocBuilder;

// These texts are compared whole with ScriptedPrompts::shown(), so they must match the
// controller's wording character for character; where several appear, their order is also checked.
const QString kNoPeriod =
    QStringLiteral("Ausführungszeitraum wurde nicht angegeben. Trotzdem speichern?");
const QString kNoNumber =
    QStringLiteral("Sie haben keine fortlaufende Nummer angegeben. Trotzdem speichern?");
const QString kNoFinalSum =
    QStringLiteral("Es wurde keine Endsumme gebildet. Ist das beabsichtigt?");
// The three bracketed choices map to answerThreeWay(0), (1) and (2) in the tests below: a new
// document, overwrite, and cancel.
const QString kExists = QStringLiteral(
    "Dokument bereits vorhanden. Neu Anlegen oder Überschreiben? [Neu "
    "anlegen|Überschreiben|Abbrechen]");
const QString kXml = QStringLiteral("XML-Datei speichern?");

// Each test gets its own TempWorkspace on the engine given by the parameter, so no database
// content carries over from one test to the next.
class DocumentStoreTest : public ::testing::TestWithParam<DbEngine> {
  protected:
    // config is initialised from ws, which works because ws is declared before config and so is
    // constructed first. The clock is fixed at 15 March 2010, 09:00, which the XML file name below
    // depends on. VAT of 20 % gives the gross amounts checked later, and the XML folder has to
    // exist before a client document writes its file there.
    DocumentStoreTest() : config(ws.config()) {
        Clock::setFixed(QDateTime(QDate(2010, 3, 15), QTime(9, 0)));
        ConfigFiles::applyKonfigLines(
            config, {QStringLiteral("MWST=20;"), QStringLiteral("MWSTAlternativ=20;"),
                     QStringLiteral("XMLVerzeichnis=XML;")});
        QDir().mkpath(ws.path(QStringLiteral("XML")));
    }
    // Resets the fixed clock so it cannot reach into other tests.
    ~DocumentStoreTest() override { Clock::reset(); }

    // An ordinary invoice with number and period, so saving asks nothing
    // but the final-sum question when there is no final sum.
    CQuabexDoc invoice(const QList<Row>& rows) {
        CQuabexDoc doc;
        DocumentType::initializeNew(doc, config);
        // Only the tests that set ww expect the XML question, so it stays off here.
        doc.header.ww = false;
        doc.header.automatischerRabattAktiv = false;
        doc.header.fortlaufendeNummer = QStringLiteral("42");
        doc.header.ausfuehrungszeitraum = QStringLiteral("01.03.2010");
        doc.header.zeitraum = PeriodParts{"01", "03", "2010"};
        doc.rows = rows;
        return doc;
    }

    // Saves the document as its window would; the document then shows what
    // the save did to it, also after a failure.
    DocumentController::SaveResult save(CQuabexDoc& doc) {
        // Each call uses a new controller. The scope guard copies the controller's document back
        // on every exit, including a DbError thrown by save(), so the tests can inspect index,
        // number and modified flag after a failure.
        DocumentController controller(config, prompts);
        controller.document() = doc;
        const auto takeBack = qScopeGuard([&] { doc = controller.document(); });
        return controller.save();
    }

    CQuabexDoc load(int index) {
        DocumentController controller(config, prompts);
        // Each call uses its own controller, set up as a new document before load(), so nothing
        // from an earlier save or load carries into the result.
        DocumentType::initializeNew(controller.document(), config);
        controller.load(index);
        return controller.document();
    }

    int count(const QString& sql) {
        // A separate connection per query, so the count sees what a save has written to the
        // database rather than the controller's in-memory document.
        DbConnection c(config.databasePath());
        return c.scalar(sql).toInt();
    }

    TempWorkspace ws{GetParam()};
    ConfigStore config;
    ScriptedPrompts prompts;
};

TEST_P(DocumentStoreTest, SavedDocumentReloadsWithItsRowsAndStructure) {
    // The text holds quotes, a semicolon and a newline, and it must come back unchanged;
    // rabattLohn 12.34 is expected to come back as 12.00.
    Row grouped = position({.anzahl = "2.500",
                            .lohn = "10.00",
                            .sonstiges = "5.00",
                            .einheitspreis = "15.00",
                            .gesamt = "37.50",
                            .rabattgruppe = "01.05",
                            .rabattLohn = "12.34",
                            .rabattSonstiges = "-5.00",
                            .pos = "01.05010",
                            .text = "Wand \"Nord\"; neu\nzweite Zeile"});
    // Seven rows whose types give the format string PTZPMNS checked below: position, text,
    // subtotal, position, manual break, reduction, final sum.
    CQuabexDoc doc = invoice({grouped, text("Hinweis: 'alles' <inkl.>"), subtotal(),
                              position({.einheitspreis = "9.90", .gesamt = "9.90", .pos = "frei"}),
                              manualBreak(), reduction("2.000"), finalSum()});
    doc.header.kunde = QStringLiteral("Huber & Söhne \"Bau\"");
    doc.header.zusatzinfo = QStringLiteral("Zeile 1\nZeile 2; mit Strichpunkt");
    // Set beforehand so that the check that save() clears it means something.
    doc.modified = true;
    EXPECT_EQ(save(doc), DocumentController::SaveResult::Saved);
    // Number, period and final sum are all present, so no question may appear; the join prints any
    // that did.
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.shown().join('|').toStdString();
    // The first document in an empty database gets index 1.
    EXPECT_EQ(doc.header.index, 1);
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Positionen")), 4);
    EXPECT_EQ(
        count(QStringLiteral("SELECT count(*) FROM Dokumente WHERE Formatierungen = 'PTZPMNS'")),
        1);

    CQuabexDoc loaded = load(doc.header.index);
    EXPECT_EQ(loaded.formatierungen(), QStringLiteral("PTZPMNS"));
    EXPECT_EQ(loaded.header.kunde, doc.header.kunde);
    EXPECT_EQ(loaded.header.zusatzinfo, doc.header.zusatzinfo);
    EXPECT_EQ(loaded.header.fortlaufendeNummer, QStringLiteral("42"));
    EXPECT_EQ(loaded.header.zeitraum.vonJahr, QStringLiteral("2010"));
    // The title combines the document type with the running number.
    EXPECT_EQ(loaded.title(), QStringLiteral("Rechnung 42"));
    EXPECT_EQ(loaded.cell(0, Col::Text), QStringLiteral("Wand \"Nord\"; neu\nzweite Zeile"));
    EXPECT_EQ(loaded.cell(0, Col::Anzahl), QStringLiteral("2.500"));
    EXPECT_EQ(loaded.cell(0, Col::RabattLohn), QStringLiteral("12.00"));
    EXPECT_EQ(loaded.cell(0, Col::RabattSonstiges), QStringLiteral("-5.00"));
    EXPECT_EQ(loaded.cell(1, Col::Text), QStringLiteral("Hinweis: 'alles' <inkl.>"));
    EXPECT_EQ(loaded.cell(3, Col::Lohn), QStringLiteral("-"));  // no wage and other cost
    EXPECT_EQ(loaded.cell(3, Col::EHPreis), QStringLiteral("9.90"));
    EXPECT_EQ(loaded.cell(5, Col::Anzahl), QStringLiteral("2.000"));
    // The sums come back too: 37.50 + 9.90 = 47.40, less 2 %.
    EXPECT_EQ(loaded.cell(2, Col::Gesamt), QStringLiteral("37.50"));
    // Worked: the subtotal on row 2 is 37.50; the final sum on row 6 is (37.50 + 9.90) × 0.98 =
    // 46.452, shown as 46.45.
    EXPECT_EQ(loaded.cell(6, Col::Gesamt), QStringLiteral("46.45"));
    EXPECT_FALSE(loaded.modified);
    // The gross amount adds the fixture's 20 % VAT to the net: 46.45 × 1.2 = 55.74.
    EXPECT_EQ(
        count(QStringLiteral(
            "SELECT count(*) FROM Dokumente WHERE Nettobetrag = 46.45 AND Bruttobetrag = 55.74")),
        1);
}

TEST_P(DocumentStoreTest, QuestionsBeforeSavingInTheirOrder) {
    CQuabexDoc doc = invoice({total("10.00")});
    // With both number and period empty, the questions come as period, then number, then final
    // sum.
    doc.header.fortlaufendeNummer.clear();
    doc.header.ausfuehrungszeitraum.clear();
    // No to the period: nothing more is asked, nothing written.
    prompts.answerYesNo(false);
    // Declined stops at the first No; the shown list proves that no later question was asked.
    EXPECT_EQ(save(doc), DocumentController::SaveResult::Declined);
    EXPECT_EQ(prompts.shown(), QStringList{kNoPeriod});
    // Yes, Yes, then No to the final sum appends it.
    prompts.clear();
    prompts.answerYesNo(true);
    prompts.answerYesNo(true);
    prompts.answerYesNo(false);
    EXPECT_EQ(save(doc), DocumentController::SaveResult::Saved);
    EXPECT_EQ(prompts.shown(), (QStringList{kNoPeriod, kNoNumber, kNoFinalSum}));
    // PS: the original total plus the final sum the save appended.
    EXPECT_EQ(doc.formatierungen(), QStringLiteral("PS"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Dokumente")), 1);

    // An Anbot is not asked about its period; the second save asks how.
    prompts.clear();
    // As an Anbot the period question is dropped. The number question remains, and because the
    // document now has an index, the new/overwrite/cancel question follows.
    doc.header.rechnung = false;
    doc.header.anbot = true;
    prompts.answerYesNo(true);
    // Overwrite, so the stored document changes its type to Anbot and the document count stays at
    // one.
    prompts.answerThreeWay(1);
    EXPECT_EQ(save(doc), DocumentController::SaveResult::Saved);
    EXPECT_EQ(prompts.shown(), (QStringList{kNoNumber, kExists}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Dokumente WHERE Dokumenttyp = 'Anbot'")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Dokumente")), 1);
}

TEST_P(DocumentStoreTest, InsertOverwriteAndCancel) {
    CQuabexDoc doc = invoice({total("10.00"), finalSum()});
    // Number, period and final sum are present, so this first save asks nothing.
    save(doc);
    const int first = doc.header.index;
    // A row is inserted and the heading changed before overwriting; the stored row count and
    // heading are checked afterwards.
    doc.rows.insert(1, total("5.00"));
    doc.header.ueberschrift = QStringLiteral("Schlussrechnung");
    prompts.answerThreeWay(1);  // overwrite
    save(doc);
    // Overwriting keeps the document's index.
    EXPECT_EQ(doc.header.index, first);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Positionen")), 2);
    // The overwrite keeps the stored heading.
    EXPECT_EQ(load(first).header.ueberschrift, QStringLiteral("Rechnung"));

    prompts.answerThreeWay(0);  // a new one
    save(doc);
    // A new document takes the next index, here 2.
    EXPECT_EQ(doc.header.index, first + 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Dokumente")), 2);

    // "Abbrechen" writes nothing, but a client document is still asked for the XML.
    doc.header.ww = true;
    doc.header.spezialinfo[1] = QStringLiteral("x");
    doc.modified = true;
    prompts.clear();
    prompts.answerThreeWay(2);
    prompts.answerYesNo(false);
    // Cancelled leaves modified set and the document count at two.
    EXPECT_EQ(save(doc), DocumentController::SaveResult::Cancelled);
    EXPECT_EQ(prompts.shown(), (QStringList{kExists, kXml}));
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Dokumente")), 2);
}

// Many rows go in by statements of several rows each: all of them come back,
// in their order, however many the last statement takes.
TEST_P(DocumentStoreTest, ManyRowsReloadInTheirOrder) {
    // Row counts at 63, 64 and 130. Each total is its 1-based row number, so a missing or
    // misordered row fails at the first wrong index.
    for (const int rows : {63, 64, 130}) {
        SCOPED_TRACE(rows);
        QList<Row> list;
        for (int i = 0; i < rows; ++i) {
            list.append(total(QStringLiteral("%1.00").arg(i + 1)));
        }
        // The final sum avoids the final-sum question and adds one row, hence rows + 1 on reload.
        list.append(finalSum());
        CQuabexDoc doc = invoice(list);
        save(doc);
        const CQuabexDoc loaded = load(doc.header.index);
        ASSERT_EQ(loaded.rowCount(), rows + 1);
        for (int i = 0; i < rows; ++i) {
            ASSERT_EQ(loaded.cell(i, Col::Gesamt), QStringLiteral("%1.00").arg(i + 1)) << i;
        }
    }
}

// Two workstations load the same document; the second to save is asked and
// never overwrites unseen what the first saved.
TEST_P(DocumentStoreTest, SavedElsewhereMeanwhileIsNeverOverwrittenUnseen) {
    // Asked when the stored document was saved again after it was loaded here; its three choices
    // map to answers 0, 1 and 2 as in cases[].
    const QString kElsewhere = QStringLiteral(
        "Das Dokument wurde inzwischen an einem anderen Arbeitsplatz geändert. [Als neues "
        "Dokument speichern|Trotzdem überschreiben|Abbrechen]");
    CQuabexDoc doc = invoice({total("10.00"), finalSum()});
    save(doc);
    const int index = doc.header.index;
    // A first save sets version 1, and each overwrite raises it by one.
    EXPECT_EQ(doc.header.version, 1);

    // Each case loads the document twice, overwrites it from the second copy with 20.00, then
    // saves the first copy with 30.00. Cancel keeps 20.00; overwrite stores 30.00; a new document
    // keeps 20.00 and adds a second document holding 30.00.
    const struct {
        int answer;
        DocumentController::SaveResult result;
        const char* storedTotal;  // the first row of the stored document afterwards
        int documents;
    } cases[] = {
        {2, DocumentController::SaveResult::Cancelled, "20.00", 1},  // Abbrechen
        {1, DocumentController::SaveResult::Saved, "30.00", 1},      // Trotzdem überschreiben
        {0, DocumentController::SaveResult::Saved, "20.00", 2},      // als neues Dokument
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        {
            DbConnection db(config.databasePath());
            // Every case starts from the single original document, removing the document that an
            // earlier case added as new.
            db.exec(QStringLiteral("DELETE FROM Dokumente WHERE \"Index\" <> ?"), {index});
        }
        // Both copies carry the same version; the save from there raises the stored version above
        // here's.
        CQuabexDoc here = load(index);
        CQuabexDoc there = load(index);
        there.rows = {total("20.00"), finalSum()};
        prompts.answerThreeWay(1);
        ASSERT_EQ(save(there), DocumentController::SaveResult::Saved);
        EXPECT_EQ(there.header.version, here.header.version + 1);

        here.rows = {total("30.00"), finalSum()};
        here.modified = true;
        prompts.clear();
        prompts.answerThreeWay(1);  // overwrite the document loaded here
        // The second three-way answer goes to the question about the change made elsewhere.
        prompts.answerThreeWay(c.answer);
        EXPECT_EQ(save(here), c.result);
        // The elsewhere question always follows the overwrite question, whatever it is answered.
        EXPECT_EQ(prompts.shown(), (QStringList{kExists, kElsewhere}));
        EXPECT_EQ(load(index).cell(0, Col::Gesamt), QString::fromLatin1(c.storedTotal));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Dokumente")), c.documents);
        // Only a cancelled save leaves here marked as changed.
        EXPECT_EQ(here.modified, c.result == DocumentController::SaveResult::Cancelled);
        // Saved as new, here gets an index other than the original and holds its own rows.
        if (c.answer == 0) {
            EXPECT_NE(here.header.index, index);
            EXPECT_EQ(load(here.header.index).cell(0, Col::Gesamt), QStringLiteral("30.00"));
        }
    }
    // The document saved last here is current: saving it again asks nothing more.
    CQuabexDoc current = load(index);
    prompts.clear();
    prompts.answerThreeWay(1);
    EXPECT_EQ(save(current), DocumentController::SaveResult::Saved);
    EXPECT_EQ(prompts.shown(), QStringList{kExists});
}

TEST_P(DocumentStoreTest, OverwritingADocumentDeletedMeanwhileStoresItAnew) {
    CQuabexDoc doc = invoice({total("10.00"), finalSum()});
    save(doc);
    {
        DbConnection c(config.databasePath());
        // Both tables are emptied behind the controller's back, so the index doc holds no longer
        // exists in the database.
        c.exec(QStringLiteral("DELETE FROM Dokumente"));
        c.exec(QStringLiteral("DELETE FROM Positionen"));
    }
    prompts.answerThreeWay(1);  // overwrite
    EXPECT_EQ(save(doc), DocumentController::SaveResult::Saved);
    // The last message shown reports that the document was stored as a new one.
    EXPECT_TRUE(prompts.shown().last().contains(QStringLiteral("als neues Dokument gespeichert")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Dokumente")), 1);
    // All rows are written again: the total plus the final sum.
    EXPECT_EQ(load(doc.header.index).formatierungen(), QStringLiteral("PS"));
}

TEST_P(DocumentStoreTest, RunningNumbersPerTypeAndYear) {
    {
        DbConnection c(config.databasePath());
        // For Rechnung in 2010 the stored numbers are 7, 12, A3 and " 12.5 ". The 99 lies in 2009,
        // and the 40 belongs to Anbot.
        for (const auto& [type, number, date] :
             {std::tuple{"Rechnung", "7", "2010-01-05"}, std::tuple{"Rechnung", "12", "2010-02-01"},
              std::tuple{"Rechnung", "A3", "2010-02-02"},
              std::tuple{"Rechnung", "99", "2009-12-31"}, std::tuple{"Anbot", "40", "2010-02-01"},
              std::tuple{"Rechnung", " 12.5 ", "2010-03-01"}}) {
            c.exec(QStringLiteral("INSERT INTO Dokumente (Dokumenttyp, FortlaufendeNummer, Datum) "
                                  "VALUES (?, ?, ?)"),
                   {QString::fromLatin1(type), QString::fromLatin1(number),
                    QString::fromLatin1(date)});
        }
        // Worked: the 2010 Rechnung numbers give 13; Anbot 40 gives 41; no Anbot in 2011 gives 1;
        // Rechnung 99 in 2009 gives 100.
        EXPECT_EQ(DocumentStore::nextRunningNumber(c, QStringLiteral("Rechnung"), 2010), 13);
        EXPECT_EQ(DocumentStore::nextRunningNumber(c, QStringLiteral("Anbot"), 2010), 41);
        EXPECT_EQ(DocumentStore::nextRunningNumber(c, QStringLiteral("Anbot"), 2011), 1);
        EXPECT_EQ(DocumentStore::nextRunningNumber(c, QStringLiteral("Rechnung"), 2009), 100);
    }
    // With proposing switched on, a save without a number takes the proposed next number, 13 for
    // the rows inserted above.
    ConfigFiles::applyKonfigLines(config, {QStringLiteral("FortlaufendeNummerVorschlagen=1;")});
    CQuabexDoc doc = invoice({total("1.00"), finalSum()});
    doc.header.fortlaufendeNummer.clear();
    save(doc);
    EXPECT_EQ(doc.header.fortlaufendeNummer, QStringLiteral("13"));
    EXPECT_EQ(doc.title(), QStringLiteral("Rechnung 13"));
}

// Large stored numbers are counted in 64 bits; a next number longer than the
// column is not proposed.
TEST_P(DocumentStoreTest, LargeRunningNumbersNeverWrap) {
    // Each year holds one stored number, so the cases do not affect each other. Worked: 3000000000
    // is beyond 32 bits and gives 3000000001; 1e10 counts as 10000000000. The 15-digit
    // 999999999999999 would need 16 digits, so nothing is proposed. The 14-digit 99999999999999
    // gives 100000000000000, which has 15 digits; 1e300 gives nothing.
    const struct {
        int year;
        const char* stored;
        std::optional<qint64> next;
    } cases[] = {{2001, "3000000000", 3000000001LL},
                 {2002, "1e10", 10000000001LL},
                 {2003, " 14.7 ", 16},
                 {2004, "A3", 1},
                 {2005, "999999999999999", std::nullopt},
                 {2006, "1e300", std::nullopt},
                 {2007, "99999999999999", 100000000000000LL}};
    {
        DbConnection c(config.databasePath());
        for (const auto& k : cases) {
            c.exec(QStringLiteral("INSERT INTO Dokumente (Dokumenttyp, FortlaufendeNummer, Datum) "
                                  "VALUES ('Rechnung', ?, ?)"),
                   {QString::fromLatin1(k.stored), QStringLiteral("%1-06-01").arg(k.year)});
        }
        for (const auto& k : cases) {
            EXPECT_EQ(DocumentStore::nextRunningNumber(c, QStringLiteral("Rechnung"), k.year),
                      k.next)
                << k.stored;
        }
    }
    // In 2001 the 64-bit proposal is taken without a question; in 2005 the number stays empty and
    // one message asks for it to be typed in.
    ConfigFiles::applyKonfigLines(config, {QStringLiteral("FortlaufendeNummerVorschlagen=1;")});
    for (int year : {2001, 2005}) {
        prompts.clear();
        CQuabexDoc doc = invoice({total("1.00"), finalSum()});
        doc.header.fortlaufendeNummer.clear();
        // The document's date decides which year's stored numbers count.
        doc.header.datum = QDate(year, 7, 1);
        EXPECT_EQ(save(doc), DocumentController::SaveResult::Saved);
        if (year == 2001) {
            EXPECT_EQ(doc.header.fortlaufendeNummer, QStringLiteral("3000000001"));
            EXPECT_TRUE(prompts.shown().isEmpty());
        } else {
            EXPECT_EQ(doc.header.fortlaufendeNummer, QString());
            EXPECT_EQ(prompts.messages(),
                      QStringList{QStringLiteral(
                          "Die nächste fortlaufende Nummer hätte mehr als 15 Stellen und wurde "
                          "nicht vergeben. Bitte tragen Sie die Nummer selbst ein.")});
        }
    }
}

// Overwriting decides by the stored document itself, not by its rows.
TEST_P(DocumentStoreTest, OverwritingADocumentStoredWithoutRowsKeepsOneDocument) {
    // With no rows at all, only the final-sum question is asked, and Yes saves the document as it
    // is.
    CQuabexDoc doc = invoice({});
    prompts.answerYesNo(true);  // no final sum, as intended
    save(doc);
    ASSERT_EQ(doc.header.index, 1);
    doc.rows = {total("10.00"), finalSum()};
    prompts.clear();
    prompts.answerThreeWay(1);  // overwrite
    EXPECT_EQ(save(doc), DocumentController::SaveResult::Saved);
    // No message: the stored document is found and overwritten, not stored anew as after a
    // deletion.
    EXPECT_EQ(prompts.messages(), QStringList());
    EXPECT_EQ(doc.header.index, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Dokumente")), 1);
    EXPECT_EQ(load(1).formatierungen(), QStringLiteral("PS"));
}

TEST_P(DocumentStoreTest, RowsLeftUnderAFreeKeyDoNotJoinANewDocument) {
    {
        DbConnection c(config.databasePath());
        // A row stored under index 1 with no document. The next document receives that index, so
        // its reload must not include the row, and Positionen must hold a single row afterwards.
        c.exec(
            QStringLiteral("INSERT INTO Positionen (Index_Dokumente, Positionstyp, "
                           "Positionstext) VALUES (1, 'T', 'fremd')"));
    }
    CQuabexDoc doc = invoice({total("10.00"), finalSum()});
    save(doc);
    ASSERT_EQ(doc.header.index, 1);
    const CQuabexDoc stored = load(1);
    EXPECT_EQ(stored.formatierungen(), QStringLiteral("PS"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Positionen")), 1);
}

TEST_P(DocumentStoreTest, HandTypedSiteIsStoredOnce) {
    CQuabexDoc doc = invoice({total("1.00"), finalSum()});
    doc.header.kunde = QStringLiteral("Huber");
    // A customer index and a typed-in site name with no site index: the save creates the site and
    // sets indexBaustelle.
    doc.header.indexKunde = 3;
    doc.header.baustelle = QStringLiteral("Gartenhaus");
    save(doc);
    EXPECT_GT(doc.header.indexBaustelle, 0);
    CQuabexDoc second = invoice({total("2.00"), finalSum()});
    second.header.kunde = QStringLiteral("Huber");
    second.header.indexKunde = 3;
    second.header.baustelle = QStringLiteral("Gartenhaus");
    // The same customer and site name find the stored site rather than creating another.
    save(second);
    EXPECT_EQ(second.header.indexBaustelle, doc.header.indexBaustelle);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Baustellen")), 1);
    // Worked: the site's stored number is 30000 plus its index, for example 30001 for index 1.
    EXPECT_EQ(count(QStringLiteral("SELECT BaustellenKennzahl FROM Baustellen")),
              30000 + doc.header.indexBaustelle);
}

// What only a database file can show: triggers of SQLite, its file lock,
// numbers another program wrote beyond any document.
class DocumentStoreFileTest : public DocumentStoreTest {};

TEST_P(DocumentStoreFileTest, FailureDuringSaveKeepsTheStoredDocument) {
    CQuabexDoc doc = invoice({total("10.00"), total("20.00"), finalSum()});
    save(doc);
    {
        DbConnection c(config.databasePath());
        // The trigger aborts any insert of a row whose Gesamtpreis is 99, so the overwrite fails
        // while writing its rows.
        c.exec(QStringLiteral(
            "CREATE TRIGGER keineZeile BEFORE INSERT ON Positionen WHEN NEW.Gesamtpreis = 99 "
            "BEGIN SELECT RAISE(ABORT, 'Platte voll'); END"));
    }
    doc.rows = {total("99.00"), finalSum()};
    doc.modified = true;
    // Overwrite; the thrown DbError is checked inside the catch block.
    prompts.answerThreeWay(1);
    try {
        save(doc);
        ADD_FAILURE() << "the save should fail";
    } catch (const DbError& error) {
        // What failed first, then the engine's reason.
        EXPECT_TRUE(error.text().startsWith(
            QStringLiteral("Dokument %1 konnte nicht gespeichert werden.\n").arg(doc.header.index)))
            << error.text().toStdString();
        EXPECT_TRUE(error.text().contains(QStringLiteral("Platte voll")));
    }
    // The failed save leaves the document marked changed and the stored one as it was: 10.00 +
    // 20.00 = 30.00 on its final sum.
    EXPECT_TRUE(doc.modified);
    const CQuabexDoc stored = load(doc.header.index);
    EXPECT_EQ(stored.formatierungen(), QStringLiteral("PPS"));
    EXPECT_EQ(stored.cell(2, Col::Gesamt), QStringLiteral("30.00"));

    // A failing first save leaves the document unsaved and its number unused.
    CQuabexDoc fresh = invoice({total("99.00"), finalSum()});
    // The same trigger makes a first save fail; index 0 means no index was given out, and the
    // document count stays at one.
    EXPECT_THROW(save(fresh), DbError);
    EXPECT_EQ(fresh.header.index, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Dokumente")), 1);
}

// Another program holding the write lock beyond the busy timeout.
TEST_P(DocumentStoreFileTest, ALockedDatabaseIsReportedInGerman) {
    CQuabexDoc doc = invoice({total("10.00"), finalSum()});
    save(doc);
    // This second connection opens a transaction and keeps it until the test ends, so the write
    // below has to wait and then fail.
    DbConnection other(config.databasePath());
    Transaction holding(other);
    CQuabexDoc fresh = invoice({total("20.00"), finalSum()});
    try {
        DocumentStore::write(config.databasePath(), fresh, false, false);
        ADD_FAILURE() << "the save should wait and fail";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.text().startsWith(
            QStringLiteral("Das Dokument konnte nicht gespeichert werden.\nDie Datenbank wird "
                           "gerade von einem anderen Programm benutzt.")))
            << error.text().toStdString();
    }
    // The failed write leaves fresh without an index.
    EXPECT_EQ(fresh.header.index, 0);
}

// Saving gives the document its index and number outside the history;
// undo and redo after it keep them, so the next save overwrites the stored
// document instead of storing it twice.
TEST_P(DocumentStoreTest, UndoAndRedoAfterSavingKeepTheStoredDocument) {
    ConfigFiles::applyKonfigLines(config, {QStringLiteral("FortlaufendeNummerVorschlagen=1;")});
    DocumentController controller(config, prompts);
    // A reference into the controller, so the effects of editor() and save() are seen through it.
    CQuabexDoc& doc = controller.document();
    doc = invoice({total("10.00"), finalSum()});
    doc.header.fortlaufendeNummer.clear();
    // A subtotal is made as a history step before saving, so there is something to undo
    // afterwards.
    controller.editor().subtotal();
    ASSERT_EQ(controller.save(), DocumentController::SaveResult::Saved);
    const DocumentHeader saved = doc.header;
    ASSERT_EQ(saved.index, 1);
    ASSERT_FALSE(saved.fortlaufendeNummer.isEmpty());
    EXPECT_FALSE(doc.modified);

    // Undo removes the subtotal, but index and number stay as the save set them. Redo returns to
    // the saved state, so modified is false and the header equals the saved one.
    controller.editor().undo();
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(doc.header.index, saved.index);
    EXPECT_EQ(doc.header.fortlaufendeNummer, saved.fortlaufendeNummer);
    controller.editor().redo();
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(doc.header, saved);

    // After a further edit, the save overwrites document 1 (answer 1) instead of storing a second
    // document.
    controller.editor().subtotal();
    prompts.clear();
    prompts.answerThreeWay(1);
    EXPECT_EQ(controller.save(), DocumentController::SaveResult::Saved);
    EXPECT_EQ(prompts.shown(), QStringList{kExists});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Dokumente")), 1);
}

TEST_P(DocumentStoreTest, MissingDocumentLoadsEmpty) {
    DocumentController controller(config, prompts);
    controller.document() = invoice({total("1.00")});
    // Index 4711 is not stored, so the rows set by invoice are cleared.
    controller.load(4711);
    EXPECT_TRUE(controller.document().rows.isEmpty());
    // Without a choice nothing is loaded.
    EXPECT_FALSE(controller.openStored());
}

// What was written is confirmed in the status bar, with the file's path.
TEST_P(DocumentStoreTest, SaveXmlAndPdfAreConfirmed) {
    CQuabexDoc doc = invoice({total("10.00"), finalSum()});
    save(doc);
    // A plain save puts one notice with the document's title in the status bar.
    EXPECT_EQ(prompts.notices(), QStringList{QStringLiteral("Rechnung 42 gespeichert")});

    prompts.clear();
    doc.header.ww = true;
    prompts.answerThreeWay(1);
    prompts.answerYesNo(true);  // the XML file
    save(doc);
    // Worked: the file name is the fixed clock's date 20100315 followed by the running number 42
    // padded to 00042.
    const QString xml = ws.path(QStringLiteral("XML/20100315_00042.xml"));
    EXPECT_TRUE(QFileInfo::exists(xml));
    EXPECT_EQ(prompts.notices(), (QStringList{QStringLiteral("Rechnung 42 gespeichert"),
                                              QStringLiteral("XML-Datei geschrieben: ") + xml}));

    prompts.clear();
    config.setFormular(FormKey::RechnungAlternativ,
                       QStringLiteral(KESTROVAN_SOURCE_DIR "/share/forms/Rechnung_WW.txt"));
    DocumentController controller(config, prompts);
    // The controller takes ownership of the dialogs through the moved unique_ptr, and scripted
    // keeps a reference for setting answers and reading what was proposed.
    auto dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs& scripted = *dialogs;
    const QString pdf = ws.path(QStringLiteral("ausgabe.pdf"));
    scripted.onChoosePdfFile(pdf);
    controller.setDialogs(std::move(dialogs));
    controller.document() = doc;
    EXPECT_TRUE(controller.saveAsPdf());
    // The proposed name is the title plus .pdf, in the workspace folder.
    EXPECT_EQ(scripted.lastProposedPdf, QDir(ws.workspace().folder()).filePath("Rechnung 42.pdf"));
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_EQ(prompts.notices(), QStringList{QStringLiteral("PDF-Datei geschrieben: ") + pdf});
    // Cancelled: nothing written, nothing noted.
    prompts.clear();
    EXPECT_FALSE(controller.saveAsPdf());
    EXPECT_TRUE(prompts.notices().isEmpty());
}

// A stored number no document can hold (from another program, or damaged)
// loads as 0.00, and one message names its rows.
TEST_P(DocumentStoreFileTest, StoredNumbersNoDocumentCanHoldLoadAsZero) {
    CQuabexDoc doc = invoice(
        {position(
             {.lohn = "10.00", .sonstiges = "5.00", .einheitspreis = "15.00", .gesamt = "15.00"}),
         total("1.00"), subtotal(), total("2.00"), finalSum()});
    save(doc);
    {
        DbConnection c(config.databasePath());
        // 1e308 in one row's Lohn and 5e12 in another row's Anzahl are values the document cannot
        // hold.
        c.exec(QStringLiteral("UPDATE Positionen SET Lohn = 1e308 WHERE Gesamtpreis = 15"));
        c.exec(QStringLiteral("UPDATE Positionen SET Anzahl = 5e12 WHERE Gesamtpreis = 2"));
    }
    prompts.clear();
    const CQuabexDoc loaded = load(doc.header.index);
    // Only the damaged cell reads as zero; the row's other values load as stored.
    EXPECT_EQ(loaded.cell(0, Col::Lohn), QStringLiteral("0.00"));
    EXPECT_EQ(loaded.cell(0, Col::Sonstiges), QStringLiteral("5.00"));
    EXPECT_EQ(loaded.cell(3, Col::Anzahl), QStringLiteral("0.000"));
    // Rows are named from 1: the first row and the fourth, which is index 3.
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("In den Zeilen 1, 4 standen Zahlen, die kein Dokument "
                                         "halten kann. Sie werden als 0.00 gezeigt; bitte prüfen "
                                         "Sie die Zeilen, bevor Sie speichern.")});
}

TEST_P(DocumentStoreTest, ClientNumbersStoredFromSpezialinfo1) {
    const struct {
        const char* text;
        int kd;
        int gt;
    } cases[] = {{"4711/22/x", 4711, 22}, {"4711/22", 4711, 0}, {"4711", 0, 0}, {"12/3/T", 12, 3}};
    for (const auto& c : cases) {
        CQuabexDoc doc = invoice({total("1.00"), finalSum()});
        doc.header.ww = true;
        doc.header.spezialinfo[0] = QString::fromLatin1(c.text);
        doc.header.zeitraum = PeriodParts{"01", "03", "2010"};
        // One No per iteration answers that iteration's XML question.
        prompts.answerYesNo(false);  // no XML
        save(doc);
        DbConnection db(config.databasePath());
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT KD_Nummer, GT_Nummer FROM Dokumente WHERE \"Index\" = ?"),
            {doc.header.index});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), c.kd) << c.text;
        EXPECT_EQ(q.value(1).toInt(), c.gt) << c.text;
    }
}

// Every DocumentStoreTest runs on each engine; the file tests need SQLite triggers and file locks,
// so they run on SQLite only.
INSTANTIATE_TEST_SUITE_P(Engines, DocumentStoreTest, kBothEngines, engineName);
INSTANTIATE_TEST_SUITE_P(File, DocumentStoreFileTest, ::testing::Values(DbEngine::Sqlite),
                         engineName);

}  // namespace
