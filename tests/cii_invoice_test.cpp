// E-invoices by EN 16931 in the CII syntax, checked with the official rules
// of CEN/TC 434 (the validation kit beside the project, ../shared/einvoice,
// or where KESTROVAN_EINVOICE_KIT points: the schema and the business rules,
// run with xmllint and Saxon). All invoices of a run go to the checker in one
// call.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <functional>

#include "app/ConfigFiles.h"
#include "common/Clock.h"
#include "document/Calculation.h"
#include "document/DocumentType.h"
#include "einvoice/CiiInvoice.h"
#include "einvoice/EInvoiceExport.h"
#include "einvoice/FacturX.h"
#include "output/DocumentController.h"
#include "output/PageLayout.h"
#include "support/DocBuilder.h"
#include "support/MemoryCatalog.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

using namespace DocBuilder;

// Result of one external tool run; an exitCode of -1 marks a run that did not finish normally, so
// a check on exit code 0 fails for it.
struct ToolRun {
    // Stays -1 on timeout, crash or failure to start, because run() only copies the exit code
    // after a normal finish.
    int exitCode = -1;
    // Standard output and standard error together, because run() merges both channels.
    QString out;
};

// Starts the program and blocks until it ends, returning its exit code and all of its output.
ToolRun run(const QString& program, const QStringList& arguments) {
    QProcess process;
    // Merging the channels puts error messages into the same text that the tests print on failure.
    // It also means anything the tool writes to stderr ends up inside an attachment extracted with
    // qpdf.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun result;
    // Waits at most 180000 ms, which is three minutes. A timeout or crash leaves exitCode at -1,
    // but whatever output exists is still read below.
    if (process.waitForFinished(180000) && process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    result.out = QString::fromUtf8(process.readAll());
    return result;
}

// The checker of the official rules; empty when it is not there.
QString validator() {
    // The environment variable, when set, replaces the default kit folder next to the source tree.
    const QString kit = qEnvironmentVariable(
        "KESTROVAN_EINVOICE_KIT", QStringLiteral(KESTROVAN_SOURCE_DIR "/../shared/einvoice"));
    const QString script = QDir(kit).filePath(QStringLiteral("validate-cii"));
    // A missing or non-executable script gives an empty string, and the main test then skips
    // validation.
    return QFileInfo(script).isExecutable() ? script : QString();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Fails if the file cannot be opened or if fewer bytes are written than given.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty array, so a comparison fails instead of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of the first element of this name.
QString element(const QByteArray& xml, const QString& name) {
    // Matches only elements with the ram: prefix, allows attributes on the opening tag, and
    // captures text up to the first '<'. Nested content does not match, and a missing element
    // gives an empty string.
    const QRegularExpression pattern(QStringLiteral("<ram:%1[^>]*>([^<]*)</ram:%1>").arg(name));
    return pattern.match(QString::fromUtf8(xml)).captured(1);
}

// Builds the cells of a priced position from C strings. The unit parameter is not used; units are
// set afterwards with withUnit.
PositionCells priced(const char* pos, const char* quantity, const char* unit, const char* price,
                     const char* total, const char* text) {
    // Designated initializers have to follow the declaration order of PositionCells. All other
    // cells keep their defaults.
    PositionCells cells{.anzahl = quantity,
                        .einheitspreis = price,
                        .gesamt = total,
                        .pos = QString::fromUtf8(pos),
                        .text = QString::fromUtf8(text)};
    Q_UNUSED(unit);
    return cells;
}

// Takes the row by value and returns a copy with its unit cell set.
Row withUnit(Row row, const char* unit) {
    row.set(Col::Einheit, QString::fromUtf8(unit));
    return row;
}

class CiiInvoiceTest : public ::testing::Test {
  protected:
    // config is built from the workspace, which works because ws is declared, and so constructed,
    // before config.
    CiiInvoiceTest() : config(ws.config()) {
        // A fixed clock makes every date in the XML reproducible. The due date 20260330 checked
        // later is 16 March plus the 14 days of Zahlungsziel.
        Clock::setFixed(QDateTime(QDate(2026, 3, 16), QTime(9, 0)));
        // The firm's settings that the XML draws on: name, address, seller UID, contact, rate 20
        // %, IBAN, BIC and payment term.
        ConfigFiles::applyKonfigLines(
            config,
            {QStringLiteral("Firmenname=Baumeister Müller & Söhne GmbH;"),
             QStringLiteral("Anschrift=Lände 3;"), QStringLiteral("PLZ=1030;"),
             QStringLiteral("Ort=Wien;"), QStringLiteral("ATU=ATU12345678;"),
             QStringLiteral("Firmenbuch=FN 123456a;"), QStringLiteral("Email=office@bau.at;"),
             QStringLiteral("Telefon=+43 1 234 56;"), QStringLiteral("MWST=20;"),
             QStringLiteral("MWSTAlternativ=20;"), QStringLiteral("IBAN=AT61 1904 3002 3457 3201;"),
             QStringLiteral("BIC=BKAUATWW;"), QStringLiteral("Zahlungsziel=14;")});
        // Surcharge groups under key 16 for the client-invoice cases. Their pairs sit beside the
        // percentages those cases write into their rows: -6.00/-4.00 for 02.01 and -2.00/0.00 for
        // 03.01.
        catalog.surcharges[16] = {{QStringLiteral("02.01"), {-0.06, -0.04}},
                                  {QStringLiteral("03.01"), {-0.02, 0.0}}};
        // A cost index valid for all of 2026, covering both the fixed clock date and every period
        // used below.
        catalog.costIndexes = {{3.12, 2.5, QDate(2026, 1, 1), QDate(2026, 12, 31)}};
    }
    // Resets the fixed clock so later tests see real time again.
    ~CiiInvoiceTest() override { Clock::reset(); }

    // An ordinary invoice of a customer with a UID, calculated.
    CQuabexDoc invoice(const QList<Row>& rows) {
        // Gives a ready-to-write invoice: a new document of the configured type, numbered 2026/17,
        // for a customer with UID ATU87654321.
        CQuabexDoc doc;
        DocumentType::initializeNew(doc, config);
        doc.header.ww = false;
        doc.header.fortlaufendeNummer = QStringLiteral("2026/17");
        // Six parts give the period 2.3.2026 to 13.3.2026 as day, month, year twice.
        doc.header.zeitraum = PeriodParts{"2", "3", "2026", "13", "3", "2026"};
        doc.customer = CustomerBlock{QStringLiteral("7"),         QStringLiteral("Firma"),
                                     QStringLiteral("Huber KG"),  QStringLiteral("Ring 1"),
                                     QStringLiteral("8010 Graz"), QStringLiteral("ATU87654321")};
        // The header customer is kept equal to the customer block.
        doc.header.kunde = doc.customer.kunde;
        doc.rows = rows;
        // Recalculation fills the totals, including the final-sum cell that the XML totals and the
        // printed texts are compared against.
        recalculate(doc);
        return doc;
    }

    void recalculate(CQuabexDoc& doc) {
        // The memory catalog supplies the surcharge groups and the cost index to the calculation.
        EditorContext context{config, prompts, nullptr, nullptr, &catalog};
        Calculation::recalculate(doc, context);
    }

    // Must stay declared before config, whose constructor initializer reads ws.config().
    TempWorkspace ws;
    ConfigStore config;
    ScriptedPrompts prompts;
    MemoryCatalog catalog;
};

// The invoices of the table are written, each also as a Factur-X PDF whose
// attachment is taken out again with qpdf; all of them must pass every rule.
TEST_F(CiiInvoiceTest, EveryKindOfInvoicePassesTheOfficialRules) {
    // Shared by several cases: 2.000 × 100.00 = 200.00.
    const Row plainPosition =
        position(priced("01.01010", "2.000", "", "100.00", "200.00", "Baustelleneinrichtung"));
    // Each case builds its document lazily in a lambda, so it can use the fixture and
    // plainPosition by reference.
    const struct {
        const char* name;
        std::function<CQuabexDoc()> make;
    } cases[] = {
        {"plain",
         [&] {
             return invoice({plainPosition, finalSum()});
         }},
        {"text row",
         [&] {
             return invoice({text(QStringLiteral("Erdgeschoß")), plainPosition, finalSum()});
         }},
        {"subtotals and page breaks",
         [&] {
             // 3.500 × 12.40 = 43.40; subtotals and both kinds of page break must not become
             // invoice lines.
             return invoice({plainPosition, subtotal(), manualBreak(),
                             position(priced("02.01020", "3.500", "", "12.40", "43.40", "Putz")),
                             subtotal(), autoBreak(), finalSum()});
         }},
        {"price reduction and surcharge",
         [&] {
             // A reduction of 3.000 % after the first position, then a negative one of -2.500,
             // which acts as a surcharge.
             return invoice({plainPosition, reduction(QStringLiteral("3.000")),
                             position(priced("", "1.000", "", "80.00", "80.00", "Nacharbeit")),
                             reduction(QStringLiteral("-2.500")), finalSum()});
         }},
        {"client invoice with surcharge groups and cost index",
         [&] {
             CQuabexDoc doc;
             DocumentType::initializeNew(doc, config);
             doc.header.fortlaufendeNummer = QStringLiteral("2026/18");
             // Special info 16/4/T with order data; the 16 matches the key of the catalog's
             // surcharge groups.
             doc.header.spezialinfo = {QStringLiteral("16/4/T"), QStringLiteral("02.03.2026"),
                                       QStringLiteral("604711/16/4/T"), QStringLiteral("0110001"),
                                       QString()};
             doc.header.zeitraum = PeriodParts{"12", "1", "2026", "23", "1", "2026"};
             doc.header.baustelle = QStringLiteral("34., Leopoldauer Platz 3/3/12");
             doc.customer = CustomerBlock{QStringLiteral("1"),
                                          QStringLiteral("Firma"),
                                          QStringLiteral("Dudivo Zadira Wohnbau"),
                                          QStringLiteral("Rathausplatz 3"),
                                          QStringLiteral("1010 Wien"),
                                          QString()};
             // 14.500 × 15.30 = 221.85, and the price splits as 14.20 labour plus 1.10 other.
             PositionCells a = priced("02.01020", "14.500", "", "15.30", "221.85", "Abbruch");
             a.lohn = "14.20";
             a.sonstiges = "1.10";
             a.rabattgruppe = "02.01";
             a.rabattLohn = "-6.00";
             a.rabattSonstiges = "-4.00";
             // 22.000 × 19.10 = 420.20, with 12.80 + 6.30 = 19.10.
             PositionCells b = priced("03.01010", "22.000", "", "19.10", "420.20", "Innenputz");
             b.lohn = "12.80";
             b.sonstiges = "6.30";
             b.rabattgruppe = "03.01";
             b.rabattLohn = "-2.00";
             b.rabattSonstiges = "0.00";
             // Both positions carry the unit m2, which the unit table codes as MTK.
             doc.rows = {withUnit(position(a), "m2"), withUnit(position(b), "m2"), finalSum()};
             recalculate(doc);
             return doc;
         }},
        // A cost-index line of 1.005 (three decimals) and a reduction of 3 %.
        {"cost index ending in 5",
         [&] {
             CQuabexDoc doc;
             DocumentType::initializeNew(doc, config);
             doc.header.fortlaufendeNummer = QStringLiteral("2026/20");
             doc.header.spezialinfo = {QStringLiteral("16/4/T"), QString(), QString(), QString(),
                                       QString()};
             // Three parts give a single date rather than a period.
             doc.header.zeitraum = PeriodParts{"2", "3", "2026"};
             doc.customer =
                 CustomerBlock{QStringLiteral("1"),         QString(),
                               QStringLiteral("Wohnbau"),   QStringLiteral("Rathausplatz 3"),
                               QStringLiteral("1010 Wien"), QString()};
             // The whole price of 32.21 is labour.
             PositionCells cells = priced("01.01010", "1.000", "", "32.21", "32.21", "Einrichtung");
             cells.lohn = "32.21";
             cells.sonstiges = "0.00";
             doc.rows = {position(cells), reduction(QStringLiteral("3.000")), finalSum()};
             recalculate(doc);
             return doc;
         }},
        {"reverse charge",
         [&] {
             // Rate 0 is accepted here because the customer from invoice() has a UID. The refusal
             // test shows that rate 0 without one is refused.
             CQuabexDoc doc = invoice({plainPosition, finalSum()});
             doc.header.mwst = QStringLiteral("0");
             recalculate(doc);
             doc.header.mwst = QStringLiteral("0");
             return doc;
         }},
        {"several units",
         [&] {
             QList<Row> rows;
             // Covers every mapped unit and two that fall back to C62: Karton and the empty unit.
             const char* units[] = {"m2", "m",    "m3", "ST", "Stk", "h",      "Std",
                                    "PA", "psch", "kg", "t",  "l",   "Karton", ""};
             for (const char* unit : units) {
                 rows.append(withUnit(
                     position(priced("", "1.500", "", "10.00", "15.00", "Material")), unit));
             }
             rows.append(finalSum());
             return invoice(rows);
         }},
        {"umlauts and & in every text",
         [&] {
             // &, <, > and quotes in text rows, position numbers, position text, customer and site
             // must all come out escaped. The customer and site are changed after recalculation.
             CQuabexDoc doc = invoice(
                 {text(QStringLiteral("Küche & Bad <Ö>")),
                  position(priced("Ä&1", "1.000", "", "50.00", "50.00", "Fliesen \"Grün\" & Weiß")),
                  reduction(QStringLiteral("1.000")), finalSum()});
             doc.customer.kunde = QStringLiteral("Müller & Söhne <Bau>");
             doc.customer.adresse = QStringLiteral("Straße 1 & 2");
             doc.header.baustelle = QStringLiteral("Hof & Garten");
             return doc;
         }},
    };

    // Every XML and PDF of the run is written into one workspace folder.
    const QString folder = ws.path(QStringLiteral("einvoice"));
    QDir().mkpath(folder);
    // The form files let FormPageLayouter lay out the pages for the Factur-X PDF.
    config.setFormular(FormKey::RechnungNormal,
                       QStringLiteral(KESTROVAN_SOURCE_DIR "/share/forms/Rechnung.txt"));
    config.setFormular(FormKey::RechnungAlternativ,
                       QStringLiteral(KESTROVAN_SOURCE_DIR "/share/forms/Rechnung_WW.txt"));
    QStringList files;
    int number = 0;
    // Each case adds two files to the list, its XML and the XML taken back out of its PDF.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQuabexDoc doc = c.make();
        // The buyer country stored for this document; the same value goes to both problems() and
        // write().
        const QString country = CiiInvoice::storedBuyerCountry(doc, config);
        const QStringList problems = CiiInvoice::problems(doc, config, country);
        // ASSERT leaves the whole test on the first refused case, so later cases and the
        // validation do not run.
        ASSERT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
        const QByteArray xml = CiiInvoice::write(doc, config, country);

        // The totals exactly as printed.
        const Calculation::FinalSumTexts printed = Calculation::finalSumTexts(
            doc.rows.at(doc.lastFinalSum()).cell(Col::Gesamt), doc.header.mwst);
        EXPECT_EQ(element(xml, QStringLiteral("TaxBasisTotalAmount")), printed.net);
        EXPECT_EQ(element(xml, QStringLiteral("GrandTotalAmount")), printed.gross);
        // Every price reduction with the amount printed beside its text.
        for (const Row& row : doc.rows) {
            if (row.is(RowType::Preisnachlass)) {
                QString amount = row.cell(Col::Gesamt);
                // Allowances and charges appear in the XML without a sign, so -2.500 is compared
                // as 2.500.
                amount.remove(QLatin1Char('-'));
                // The reason is HTML-escaped the way the XML escapes it, then regex-escaped, so
                // texts containing & or quotes still match literally.
                const QRegularExpression allowance(
                    QStringLiteral("<ram:ActualAmount>([^<]*)</ram:ActualAmount>\\s*"
                                   "<ram:Reason>%1</ram:Reason>")
                        .arg(QRegularExpression::escape(row.cell(Col::Text).toHtmlEscaped())));
                EXPECT_EQ(allowance.match(QString::fromUtf8(xml)).captured(1), amount)
                    << row.cell(Col::Text).toStdString();
            }
        }

        // Numbers start at 1 and the PDF reuses the same number, so 3.xml pairs with 3.pdf.
        const QString path = QStringLiteral("%1/%2.xml").arg(folder).arg(++number);
        ASSERT_TRUE(writeBytes(path, xml));
        files.append(path);

        // The same XML inside the Factur-X file.
        FormPageLayouter layouter(config, prompts);
        layouter.layout(doc);
        const QString pdf = QStringLiteral("%1/%2.pdf").arg(folder).arg(number);
        // An empty string from FacturX::write means the PDF was written.
        ASSERT_EQ(FacturX::write(doc, xml, pdf, config), QString());
        // qpdf --check exits 0 only for a structurally sound PDF.
        const ToolRun check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
        // qpdf prints the embedded factur-x.xml on its output, which must equal the written XML
        // byte for byte.
        const ToolRun attached =
            run(QStringLiteral("qpdf"), {QStringLiteral("--show-attachment=factur-x.xml"), pdf});
        EXPECT_EQ(attached.out.toUtf8(), xml);
        const QString extracted = QStringLiteral("%1/%2-aus-pdf.xml").arg(folder).arg(number);
        // The extracted copy is validated as well, so the official rules also cover what the PDF
        // carries.
        ASSERT_TRUE(writeBytes(extracted, attached.out.toUtf8()));
        files.append(extracted);
    }

    // The kit is looked up only after all XML and PDF checks, so those still run when the kit is
    // absent.
    const QString checker = validator();
    if (checker.isEmpty()) {
        GTEST_SKIP() << "the validation kit is not there (../shared/einvoice or "
                        "KESTROVAN_EINVOICE_KIT)";
    }
    // One call validates every file of the run.
    const ToolRun validated = run(checker, files);
    // The last non-empty output line is expected to begin with the error count.
    const QString last = validated.out.trimmed().section(QLatin1Char('\n'), -1);
    EXPECT_EQ(validated.exitCode, 0) << validated.out.toStdString();
    EXPECT_TRUE(last.startsWith(QStringLiteral("0 errors"))) << validated.out.toStdString();
}

TEST_F(CiiInvoiceTest, WhatTheXmlSaysOfAClientInvoice) {
    // A unit with no standard code, Karton, which is expected as C62 plus a note naming it.
    CQuabexDoc doc =
        invoice({withUnit(position(priced("01.01010", "2.000", "", "100.00", "200.00", "Gerüst")),
                          "Karton"),
                 finalSum()});
    // Lower-case "de" is written as the country code DE.
    const QByteArray xml = CiiInvoice::write(doc, config, QStringLiteral("de"));
    const QString text = QString::fromUtf8(xml);
    EXPECT_EQ(element(xml, QStringLiteral("ID")), QStringLiteral("urn:cen.eu:en16931:2017"));
    // The IBAN appears without the blanks it has in the configuration.
    EXPECT_TRUE(text.contains(QStringLiteral("<ram:IBANID>AT611904300234573201</ram:IBANID>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<ram:BICID>BKAUATWW</ram:BICID>")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("<ram:Description>Zahlbar innerhalb von 14 Tagen ohne "
                                     "Abzug.</ram:Description>")));
    // 16 March and 14 days.
    EXPECT_TRUE(text.contains(QStringLiteral("<udt:DateTimeString format=\"102\">20260330<")));
    EXPECT_TRUE(text.contains(QStringLiteral("<ram:CountryID>DE</ram:CountryID>")));
    EXPECT_TRUE(text.contains(QStringLiteral("unitCode=\"C62\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("<ram:Content>Einheit: Karton</ram:Content>")));
    // The buyer's UID is written with schemeID VA.
    EXPECT_TRUE(text.contains(QStringLiteral("<ram:ID schemeID=\"VA\">ATU87654321</ram:ID>")));
}

// From the window: a refusal names what is missing; else the file chosen is
// written and noted.
TEST_F(CiiInvoiceTest, SavingFromTheWindow) {
    // The controller takes ownership of the dialogs; the reference is kept to script them and read
    // what they recorded.
    DocumentController controller(config, prompts);
    auto owned = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs& dialogs = *owned;
    controller.setDialogs(std::move(owned));
    controller.document() =
        invoice({position(priced("", "1.000", "", "10.00", "10.00", "Arbeit")), finalSum()});
    // Without a running number the export must be refused before any file dialog opens.
    controller.document().header.fortlaufendeNummer.clear();
    EXPECT_FALSE(EInvoiceExport(controller).saveXml());
    // The refusal shows one message listing the missing item.
    EXPECT_EQ(prompts.messages(), QStringList{CiiInvoice::refusal({QStringLiteral(
                                      "Die Rechnung hat keine fortlaufende Nummer.")})});
    EXPECT_TRUE(dialogs.opened.isEmpty());

    prompts.clear();
    controller.document().header.fortlaufendeNummer = QStringLiteral("2026/19");
    const QString file = ws.path(QStringLiteral("rechnung.xml"));
    // The scripted dialog answers with this file on the next save.
    dialogs.onChooseEInvoiceFile(file);
    EXPECT_TRUE(EInvoiceExport(controller).saveXml());
    EXPECT_EQ(dialogs.opened, QStringList{QStringLiteral("Als E-Rechnung (CII-XML) speichern")});
    // The proposed name lies in the workspace folder, with the / of 2026/19 turned into -.
    EXPECT_EQ(dialogs.lastProposedPdf,
              QDir(ws.workspace().folder()).filePath(QStringLiteral("Rechnung 2026-19.xml")));
    // The saved bytes equal what write() gives for this document with no country passed.
    EXPECT_EQ(readBytes(file), CiiInvoice::write(controller.document(), config, QString()));
    EXPECT_EQ(prompts.notices(), QStringList{QStringLiteral("E-Rechnung geschrieben: ") + file});
}

TEST_F(CiiInvoiceTest, UnitsAsTheStandardCodesThem) {
    const struct {
        const char* unit;
        const char* code;
    } cases[] = {{"m2", "MTK"},   {"m²", "MTK"}, {"m", "MTR"},   {"m3", "MTQ"},   {"ST", "H87"},
                 {"Stk.", "H87"}, {"h", "HUR"},  {"Std", "HUR"}, {"PA", "LS"},    {"psch", "LS"},
                 {"kg", "KGM"},   {"t", "TNE"},  {"l", "LTR"},   {"Sack", "C62"}, {"", "C62"}};
    for (const auto& c : cases) {
        // Spellings such as m² or Stk. map to the same code as m2 or ST, while Sack and the empty
        // unit fall back to C62.
        EXPECT_EQ(CiiInvoice::unitCode(QString::fromUtf8(c.unit)), QString::fromLatin1(c.code))
            << c.unit;
    }
}

// What cannot become a valid e-invoice is refused, naming everything missing.
TEST_F(CiiInvoiceTest, DocumentsThatCannotBeEInvoicesAreRefused) {
    const Row line = position(priced("", "1.000", "", "10.00", "10.00", "Arbeit"));
    const struct {
        const char* name;
        // Changes a fresh invoice or a copy of the settings so that it can no longer be written.
        std::function<void(CQuabexDoc&, ConfigStore&)> spoil;
        QStringList expected;
        // Defaults to no country; only the country cases pass one.
        const char* country = "";
    } cases[] = {
        {"no seller VAT id",
         [](CQuabexDoc&, ConfigStore& c) { c.setValue(ConfigKey::ATU, {}); },
         {"Die UID-Nummer der Firma (ATU) fehlt in der Konfiguration."}},
        {"a line without a quantity",
         [](CQuabexDoc& d, ConfigStore&) { d.rows[0].set(Col::Anzahl, QStringLiteral("-")); },
         {"Zeile 1: Die Position hat keine Menge."}},
        {"no buyer address",
         [](CQuabexDoc& d, ConfigStore&) {
             // Clearing both street and postal code leaves the customer without an address.
             d.customer.adresse.clear();
             d.customer.postleitzahl.clear();
         },
         {"Die Anschrift des Kunden fehlt."}},
        {"rate 0 without a buyer VAT id",
         [](CQuabexDoc& d, ConfigStore&) {
             d.header.mwst = QStringLiteral("0");
             d.customer.uid.clear();
         },
         {"Ein Steuersatz von 0 % geht nur bei Übergang der Steuerschuld und verlangt die "
          "UID-Nummer des Kunden."}},
        {"a quote without number and final sum",
         [](CQuabexDoc& d, ConfigStore&) {
             // Turns the invoice into a quote; removing the last row drops its final sum, and all
             // three problems are expected in this order.
             d.header.rechnung = false;
             d.header.anbot = true;
             d.header.fortlaufendeNummer.clear();
             d.rows.removeLast();
         },
         {"Nur Rechnungen können E-Rechnungen werden.",
          "Die Rechnung hat keine fortlaufende Nummer.", "Die Rechnung hat keine Endsumme."}},
        {"a wrong IBAN and country",
         [](CQuabexDoc&, ConfigStore& c) {
             // Only the last digit differs from the valid IBAN of the fixture, so the check digits
             // fail.
             c.setValue(ConfigKey::IBAN, QStringLiteral("AT61 1904 3002 3457 3202"));
             // With no country passed, the expected messages also show the buyer's country taken
             // from this value, upper-cased.
             c.setValue(ConfigKey::Land, QStringLiteral("Österreich"));
         },
         {"Das Land der Firma (\"Österreich\") ist kein Ländercode wie AT oder DE.",
          "Die IBAN der Konfiguration ist ungültig.",
          "Das Land des Kunden (\"ÖSTERREICH\") ist kein Ländercode wie AT oder DE."}},
        // Countries by ISO 3166: the United Kingdom is GB, Greece GR.
        {"buyer country UK",
         [](CQuabexDoc&, ConfigStore&) {},
         {"Das Land des Kunden (\"UK\") ist kein Ländercode wie AT oder DE."},
         "UK"},
        {"buyer country EL",
         [](CQuabexDoc&, ConfigStore&) {},
         {"Das Land des Kunden (\"EL\") ist kein Ländercode wie AT oder DE."},
         "EL"},
        {"buyer country DE", [](CQuabexDoc&, ConfigStore&) {}, {}, "de"},
        {"UID with a label",
         [](CQuabexDoc& d, ConfigStore&) { d.customer.uid = QStringLiteral("UID: ATU12345678"); },
         {"Die UID-Nummer des Kunden (\"UID:ATU12345678\") ist keine UID-Nummer wie ATU12345678."}},
        {"seller UID of no country",
         [](CQuabexDoc&, ConfigStore& c) {
             // Has the shape of a UID, but its prefix is not a country code.
             c.setValue(ConfigKey::ATU, QStringLiteral("EU123456789"));
         },
         {"Die UID-Nummer der Firma (\"EU123456789\") ist keine UID-Nummer wie ATU12345678."}},
        {"UID with blanks",
         [](CQuabexDoc& d, ConfigStore&) { d.customer.uid = QStringLiteral("ATU 1234 5678"); },
         {}},
        // Typed without a customer: a fifth line that names a country is no
        // UID, so a rate of 0 is refused.
        {"country line in a typed address block",
         [](CQuabexDoc& d, ConfigStore&) {
             // Clears the customer so the address comes only from the typed header block.
             d.customer = CustomerBlock{};
             d.header.kopf = QStringLiteral(
                 "Firma;Bau GmbH;Leopoldstraße 1;80331 München;"
                 "Deutschland;");
             d.header.mwst = QStringLiteral("0");
         },
         {"Ein Steuersatz von 0 % geht nur bei Übergang der Steuerschuld und verlangt die "
          "UID-Nummer des Kunden."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case spoils its own copy of the settings, so one case's changes never reach the
        // next.
        ConfigStore settings = config;
        // Every case starts from a valid invoice with one position and a final sum.
        CQuabexDoc doc = invoice({line, finalSum()});
        c.spoil(doc, settings);
        // An empty expected list means the spoiled document is still accepted.
        EXPECT_EQ(CiiInvoice::problems(doc, settings, QString::fromLatin1(c.country)), c.expected);
    }
}

}  // namespace
