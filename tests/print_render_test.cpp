/*
 * Tests printing. A document is laid out into pages by FormPageLayouter and given running totals
 * by fillSums. PdfExport writes it as PDF, and the external pdftotext reads it back as page text
 * or as word boxes in points. Golden cases compare the whole text with an expected file per case
 * folder. Other tests write small form files, whose lengths are in tenths of a millimetre, to
 * check which keys switch printed items on. Lines and pictures leave no text, so they are checked
 * on the pixels of an image drawn by PageRenderer. Tests that read a PDF back skip when pdftotext
 * is missing.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <functional>

#include "common/NumberText.h"
#include "common/TextFile.h"
#include "document/CQuabexDoc.h"
#include "output/PageLayout.h"
#include "output/PageRenderer.h"
#include "output/PdfExport.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

// The text of a PDF, one entry per page; empty when pdftotext is missing.
QStringList pdfPages(const QString& pdf, const QStringList& options = {"-layout"}) {
    // Runs pdftotext with output to standard output and returns no pages after 30 seconds or on a
    // nonzero exit. Each page ends with a form feed, so splitting leaves a last blank entry, which
    // is dropped.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), options + QStringList{pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return {};
    }
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

// Keeps only lines with visible text, with runs of blanks collapsed to one, so checks do not
// depend on column spacing.
QStringList nonEmptyLines(const QString& page) {
    QStringList lines;
    for (const QString& line : page.split(u'\n')) {
        if (!line.trimmed().isEmpty()) {
            lines.append(line.simplified());
        }
    }
    return lines;
}

// The firm details the forms print; carry_over expects the firm name to begin the first line of
// page 1.
void setFirm(ConfigStore& config) {
    const std::pair<ConfigKey, const char*> values[] = {
        {ConfigKey::Firmenname, "Baumeister Huber GmbH"},
        {ConfigKey::PLZ, "1100"},
        {ConfigKey::Ort, "Wien"},
        {ConfigKey::Anschrift, "Favoritenstraße 12"},
        {ConfigKey::Telefon, "01 234 56 78"},
        {ConfigKey::Waehrung, "EUR"}};
    for (const auto& [key, value] : values) {
        config.setValue(key, QString::fromUtf8(value));
    }
}

Row position(int number, const QString& total) {
    Row row(RowType::Position);
    row.set(Col::Pos, QStringLiteral("01.%1").arg(number, 2, 10, QLatin1Char('0')));
    row.set(Col::Anzahl, QStringLiteral("2.000"));
    row.set(Col::Einheit, QStringLiteral("Stk"));
    row.set(Col::Text, QStringLiteral("Position %1").arg(number));
    row.set(Col::Lohn, QStringLiteral("-"));
    row.set(Col::Sonstiges, QStringLiteral("-"));
    row.set(Col::EHPreis, NumberText::format(NumberText::read(total) / 2, 2));
    row.set(Col::Gesamt, total);
    return row;
}

// What the calculation would write: the running total into every break and
// the final sum.
void fillSums(CQuabexDoc& doc) {
    // Adds the totals of positions, price reductions and surcharges in row order, and writes the
    // sum reached so far into each page break and the final sum. Rows of other kinds are left
    // alone. It must run after layout, which is what inserts the break rows.
    double running = 0;
    for (Row& row : doc.rows) {
        if (row.is(RowType::Position) || row.is(RowType::Preisnachlass) ||
            row.is(RowType::Abschlag)) {
            running += NumberText::read(row.cell(Col::Gesamt));
        } else if (row.is(RowType::AutoUmbruch) || row.is(RowType::ManuellerUmbruch) ||
                   row.is(RowType::Endsumme)) {
            row.set(Col::Gesamt, NumberText::format(running, 2));
        }
    }
}

// The header every case starts from; ww is passed through so a case can print either kind of
// document.
CQuabexDoc baseDocument(bool ww) {
    CQuabexDoc doc;
    doc.header.ww = ww;
    doc.header.ueberschrift = QStringLiteral("Rechnung");
    doc.header.fortlaufendeNummer = QStringLiteral("2024/17");
    doc.header.datum = QDate(2024, 3, 18);
    doc.header.kopf = QStringLiteral("Firma Muster;Hauptplatz 1;1010 Wien");
    doc.header.mwst = QStringLiteral("20");
    return doc;
}

// A one-position WW document with every header field set, including all five special-info values;
// used both by the case with captions and by the one without.
CQuabexDoc clientHeaderDocument() {
    CQuabexDoc doc = baseDocument(true);
    doc.header.baustelle = QStringLiteral("Wohnhausanlage Simmering, Stiege 3");
    doc.header.ausfuehrungszeitraum = QStringLiteral("04.03.2024 - 15.03.2024");
    doc.header.zusatzinfo = QStringLiteral("Ref. 4711");
    doc.header.spezialinfo = {QStringLiteral("12/34/T"), QStringLiteral("01.03.2024"),
                              QStringLiteral("123456/12/34/T"), QStringLiteral("A12B"),
                              QStringLiteral("M-998877")};
    doc.appendRow(position(1, QStringLiteral("20.00")));
    doc.appendRow(Row::structural(RowType::Endsumme));
    return doc;
}

// One golden case. Its folder holds form.txt and expected.txt, document builds the document and
// may set configuration first, and check tests the pages before the whole text is compared.
struct RenderCase {
    const char* name;  // folder under tests/data/print
    std::function<CQuabexDoc(ConfigStore&)> document;
    std::function<void(const QStringList& pages, const CQuabexDoc& doc)> check;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const RenderCase& c, std::ostream* os) {
    *os << c.name;
}

const RenderCase kCases[] = {
    {"carry_over",
     [](ConfigStore&) {
         // Fourteen positions of 10.00 up to 140.00 are more than page 1 holds with this form, so
         // layout must insert one automatic break and the PDF has two pages.
         CQuabexDoc doc = baseDocument(false);
         for (int i = 1; i <= 14; ++i) {
             doc.appendRow(position(i, NumberText::format(10.0 * i, 2)));
         }
         doc.appendRow(Row::structural(RowType::Endsumme));
         return doc;
     },
     [](const QStringList& pages, const CQuabexDoc& doc) {
         ASSERT_EQ(pages.size(), 2);
         // Takes the last automatic break; fillSums has written into it the amount carried from
         // page 1 to page 2.
         int breakRow = -1;
         for (int i = 0; i < doc.rowCount(); ++i) {
             if (doc.rows.at(i).is(RowType::AutoUmbruch)) {
                 breakRow = i;
             }
         }
         ASSERT_GT(breakRow, 0);
         const QString carried =
             QStringLiteral("Übertrag: ") + doc.rows.at(breakRow).cell(Col::Gesamt);
         // The row just before the break is the last one printed on page 1, so the carry-over must
         // stand after its text.
         const QString lastOnPage1 = doc.rows.at(breakRow - 1).cell(Col::Text);

         const QStringList first = nonEmptyLines(pages.at(0));
         EXPECT_TRUE(first.at(0).startsWith("Baumeister Huber GmbH"));
         EXPECT_FALSE(pages.at(0).contains("Seite"));
         // The carry-over stands once on page 1, at its foot below the rows.
         EXPECT_EQ(pages.at(0).count(u"Übertrag"), 1);
         EXPECT_GT(pages.at(0).indexOf(carried), pages.at(0).indexOf(lastOnPage1));
         EXPECT_FALSE(pages.at(0).contains("Vielen Dank"));

         const QStringList second = nonEmptyLines(pages.at(1));
         // Page 2 must open with the page number and end that first line with the carried amount;
         // only the last page holds the closing thanks.
         EXPECT_TRUE(second.at(0).startsWith("Seite 2")) << second.at(0).toStdString();
         EXPECT_TRUE(second.at(0).endsWith(carried)) << second.at(0).toStdString();
         EXPECT_EQ(pages.at(1).count(u"Übertrag"), 1);
         EXPECT_TRUE(second.constLast().contains("Vielen Dank für Ihren Auftrag!"));
     }},
    {"captions_client", [](ConfigStore&) { return clientHeaderDocument(); },
     [](const QStringList& pages, const CQuabexDoc&) {
         // In this WW document each header value is expected on its own line behind a fixed
         // caption; the additional info stands bare and no internal reference caption appears.
         ASSERT_EQ(pages.size(), 1);
         const QStringList lines = nonEmptyLines(pages.at(0));
         for (const char* expected :
              {"Baustelle: Wohnhausanlage Simmering, Stiege 3",
               "Datum der Ausführung/Lieferung: 04.03.2024 - 15.03.2024",
               "Kundendienstzentrum/Gebietsteil: 12/34/T", "Bestelldatum: 01.03.2024",
               "Auftragsnummer: 123456/12/34/T", "Auftragskennzahl: A12B",
               "Meldungsnummer: M-998877", "Ref. 4711"}) {
             EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected;
         }
         EXPECT_FALSE(pages.at(0).contains("Interne Ref."));
     }},
    {"captions_ordinary",
     [](ConfigStore& config) {
         // Captions for an ordinary document come from configuration. SpezialinfoText1 captions
         // the first special value, while the second, having no caption, prints bare.
         // ZusatzinfoText precedes the additional info with a blank, not a colon. The ampersand
         // checks that text is printed as written.
         config.setValue(ConfigKey::SpezialinfoText1, QStringLiteral("Objekt"));
         config.setValue(ConfigKey::ZusatzinfoText, QStringLiteral("Ihr Zeichen"));
         CQuabexDoc doc = baseDocument(false);
         doc.header.baustelle = QStringLiteral("Dachsanierung");
         doc.header.zusatzinfo = QStringLiteral("FM/12");
         doc.header.spezialinfo = {QStringLiteral("Haus 3"), QStringLiteral("zweiter Wert"),
                                   QString(), QString(), QString()};
         doc.appendRow(position(1, QStringLiteral("20.00")));
         doc.rows[0].set(Col::Text, QStringLiteral("Maler- & Anstreicharbeiten"));
         doc.appendRow(Row::structural(RowType::Endsumme));
         return doc;
     },
     [](const QStringList& pages, const CQuabexDoc&) {
         ASSERT_EQ(pages.size(), 1);
         const QStringList lines = nonEmptyLines(pages.at(0));
         for (const char* expected : {"Betrifft: Dachsanierung", "Objekt: Haus 3", "zweiter Wert",
                                      "Ihr Zeichen FM/12", "01.01 Maler- & Anstreicharbeiten"}) {
             EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected;
         }
         EXPECT_FALSE(pages.at(0).contains("Spezialinfo"));
         EXPECT_FALSE(pages.at(0).contains("Bestelldatum"));
     }},
    {"no_captions", [](ConfigStore&) { return clientHeaderDocument(); },
     [](const QStringList& pages, const CQuabexDoc&) {
         // The same document as captions_client, but every value is expected with none of the
         // captions.
         ASSERT_EQ(pages.size(), 1);
         const QStringList lines = nonEmptyLines(pages.at(0));
         for (const char* expected : {"Wohnhausanlage Simmering, Stiege 3",
                                      "04.03.2024 - 15.03.2024", "12/34/T", "Ref. 4711"}) {
             EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected;
         }
         for (const char* caption : {"Baustelle:", "Datum der Ausführung", "Kundendienstzentrum",
                                     "Bestelldatum", "Auftragsnummer"}) {
             EXPECT_FALSE(pages.at(0).contains(QString::fromUtf8(caption))) << caption;
         }
     }},
};

class PrintRender : public ::testing::TestWithParam<RenderCase> {};

// Renders the case's document with its form file and compares the text of
// the PDF with the expected text. KESTROVAN_UPDATE_GOLDEN=1 rewrites it.
TEST_P(PrintRender, PdfTextMatchesExpected) {
    // Without pdftotext the PDF cannot be read back, so the test is skipped rather than failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    const RenderCase& c = GetParam();
    const QString folder = QStringLiteral(KESTROVAN_TEST_DATA "/print/") + QLatin1String(c.name);
    TempWorkspace ws;
    ConfigStore config = ws.config();
    setFirm(config);
    // Every form key points to the case's single form file, whichever form the document asks for.
    for (FormKey key : ConfigStore::formKeys()) {
        config.setFormular(key, folder + QStringLiteral("/form.txt"));
    }
    ScriptedPrompts prompts;
    CQuabexDoc doc = c.document(config);
    // Layout first, since fillSums writes into the break rows that layout adds.
    FormPageLayouter(config, prompts).layout(doc);
    fillSums(doc);

    const QString pdf = ws.path(QStringLiteral("out.pdf"));
    // An empty string means the PDF was written; any problem comes back as a text.
    ASSERT_EQ(PdfExport::write(doc, pdf, config), QString());
    const QStringList pages = pdfPages(pdf);
    ASSERT_FALSE(pages.isEmpty());
    c.check(pages, doc);

    const QString expectedFile = folder + QStringLiteral("/expected.txt");
    const QString actual = pages.join(u'\f');
    // With the variable set to 1 the expected file is overwritten from this run before it is read,
    // so the comparison then always passes and the new file is the one to inspect.
    if (qEnvironmentVariableIntValue("KESTROVAN_UPDATE_GOLDEN") == 1) {
        QFile out(expectedFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(actual.toUtf8());
    }
    QFile expected(expectedFile);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << expectedFile.toStdString();
    EXPECT_EQ(actual, QString::fromUtf8(expected.readAll()));
    // Nothing during layout or export may prompt.
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// Each case is named by its folder in test output.
INSTANTIATE_TEST_SUITE_P(Golden, PrintRender, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RenderCase>& info) {
                             return std::string(info.param.name);
                         });

// The text of the one page printed with a small form file: the base lines
// plus the lines given.
QString printedWith(const QByteArray& extraLines, ConfigStore& config, TempWorkspace& ws,
                    CQuabexDoc doc) {
    // A minimal form with page height 2970 tenths of a millimetre and the margins and columns
    // layout needs, with CRLF line endings. The extra lines go after them. The document is passed
    // by value, so layout changes only this copy.
    ws.writeFile(QStringLiteral("form.txt"),
                 "SeiteHoehe=2970;\r\nUntererRand=400;\r\nVorschubErsteSeite=600;\r\n"
                 "VorschubErsteZeile=400;\r\nEinzugPositionstext=400;\r\n"
                 "RechterRandPositionstext=700;\r\nEinzugEinheitspreis=1400;\r\n"
                 "AbstandBeschriftungPreis=300;\r\nRechterRandSummenspalte=1950;\r\n"
                 "EinzugLohn=1000;\r\nEinzugSonstiges=1350;\r\n" +
                     extraLines);
    config.setFormular(FormKey::RechnungNormal, QStringLiteral("form.txt"));
    ScriptedPrompts prompts;
    FormPageLayouter(config, prompts).layout(doc);
    const QString pdf = ws.path(QStringLiteral("out.pdf"));
    EXPECT_EQ(PdfExport::write(doc, pdf, config), QString());
    return pdfPages(pdf).join(u'\f');
}

// Wage and other cost are printed under the text (0) or in their columns (1);
// a form file without the key prints neither, and the layout keeps no room
// for them.
TEST(PrintRender, WageAndOtherCostAsTheFormFileChooses) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    const struct {
        const char* line;
        bool underText;
        bool inColumns;
    } cases[] = {{"", false, false},
                 {"DarstellungLohnSonstiges=0;\r\n", true, false},
                 {"DarstellungLohnSonstiges=1;\r\n", false, true}};
    for (const auto& c : cases) {
        TempWorkspace ws;
        ConfigStore config = ws.config();
        CQuabexDoc doc = baseDocument(false);
        // Wage 4.00 and other cost 2.25, so the text shows whether they were printed at all and in
        // which style.
        Row row = position(1, QStringLiteral("12.50"));
        row.set(Col::Lohn, QStringLiteral("4.00"));
        row.set(Col::Sonstiges, QStringLiteral("2.25"));
        doc.appendRow(row);
        const QString text = printedWith(c.line, config, ws, doc);
        EXPECT_EQ(text.contains(QStringLiteral("Arbeit:")), c.underText) << c.line;
        EXPECT_EQ(text.contains(QStringLiteral("Lohn: 4.00")), c.inColumns) << c.line;
        EXPECT_EQ(text.contains(QStringLiteral("Sonstiges: 2.25")), c.inColumns) << c.line;
        EXPECT_TRUE(text.contains(QStringLiteral("Position 1"))) << c.line;
    }
}

// The firm's VAT number stands beside its bank lines where the form file
// places it.
TEST(PrintRender, TheFirmsVatNumberWhereTheFormFilePlacesIt) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    // The VAT number is expected as "UID: " and its value only when the form places it and the
    // configured value is not empty. An empty value prints not even the caption, and a missing
    // position prints nothing.
    const struct {
        const char* lines;
        const char* atu;
        bool printed;
    } cases[] = {{"UID.x=800;\r\nUID.y=-2870;\r\n", "ATU12345678", true},
                 {"UID.x=800;\r\nUID.y=-2870;\r\n", "", false},
                 {"", "ATU12345678", false}};
    for (const auto& c : cases) {
        TempWorkspace ws;
        ConfigStore config = ws.config();
        config.setValue(ConfigKey::ATU, QString::fromLatin1(c.atu));
        const QString text = printedWith(c.lines, config, ws, baseDocument(false));
        EXPECT_EQ(text.contains(QStringLiteral("UID: ATU12345678")), c.printed) << c.lines;
        EXPECT_EQ(text.contains(QStringLiteral("UID:")), c.printed) << c.lines;
    }
}

// One word box from pdftotext -bbox, in points measured from the page's top left corner.
struct Word {
    qreal left;
    qreal top;
    qreal bottom;
    QString text;
};

// The words of each page with their vertical extent in points.
QList<QList<Word>> pdfWords(const QString& pdf) {
    // Asks pdftotext for word boxes, joins its output again and splits it at each page element,
    // dropping what comes before the first. Captured word text keeps any markup escapes as
    // written, and the right edge is matched but not kept.
    QList<QList<Word>> pages;
    const QStringList html = pdfPages(pdf, {QStringLiteral("-bbox")});
    static const QRegularExpression pageStart(QStringLiteral("<page "));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    const QString all = html.join(QString());
    for (const QString& page : all.split(pageStart).mid(1)) {
        QList<Word> words;
        for (const auto& m : word.globalMatch(page)) {
            words.append({m.captured(1).toDouble(), m.captured(2).toDouble(),
                          m.captured(3).toDouble(), m.captured(4)});
        }
        pages.append(words);
    }
    return pages;
}

// --- lines, pictures and the printer offset ---

// Lines and pictures leave no text behind: they are looked for on an image
// in which one pixel is a tenth of a millimetre.
struct DrawingCase {
    const char* name;
    QStringList form;  // lines after SeiteHoehe
    // Page to render: 1 or 2 of the three-row document below.
    int page;
    QPoint at;  // paper position in tenths of a millimetre
    // Expected pixel colour as QImage::pixel returns it.
    QRgb expected;
};

void PrintTo(const DrawingCase& c, std::ostream* os) {
    *os << c.name;
}

// Opaque ARGB values, the form QImage::pixel returns for Format_RGB32.
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kRed = 0xffff0000;

class PageDrawing : public ::testing::TestWithParam<DrawingCase> {};

// Renders one page straight onto an A4-sized image at ten pixels per millimetre, so a pixel
// position is a paper position in tenths of a millimetre.
TEST_P(PageDrawing, PixelAtPosition) {
    const DrawingCase& c = GetParam();
    TempWorkspace ws;
    // A 10 × 10 red picture as background; nothing else on the page is red, so red at the probed
    // point can only come from it.
    QImage background(10, 10, QImage::Format_RGB32);
    background.fill(Qt::red);
    ASSERT_TRUE(background.save(ws.path(QStringLiteral("papier.png"))));
    ws.writeFile(QStringLiteral("form.txt"),
                 TextFile::joinLines(QStringList{QStringLiteral("SeiteHoehe=2970;")} + c.form));
    ConfigStore config = ws.config();
    // A WW document prints with RechnungAlternativ, as the missing-form message in
    // ProblemsComeBackAsText also shows.
    config.setFormular(FormKey::RechnungAlternativ, QStringLiteral("form.txt"));

    CQuabexDoc doc = baseDocument(true);
    doc.appendRow(position(1, QStringLiteral("10.00")));
    doc.appendRow(Row::structural(RowType::AutoUmbruch));
    doc.appendRow(position(2, QStringLiteral("10.00")));
    // Page 1 holds the first position and the break, and page 2 the second position, so both pages
    // have rows to render.
    for (const auto& [row, page] : {std::pair{0, "1"}, {1, "1"}, {2, "2"}}) {
        doc.rows[row].set(Col::Seite, QString::fromLatin1(page));
    }

    // 2970 pixels high match SeiteHoehe=2970, so the whole paper fits the image.
    QImage image(2100, 2970, QImage::Format_RGB32);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    image.fill(Qt::white);
    ScriptedPrompts prompts;
    FormFileReader reader(config, prompts);
    QPainter painter(&image);
    ASSERT_TRUE(PageRenderer(config, reader).render(painter, doc, c.page, c.page == 2));
    painter.end();
    EXPECT_EQ(image.pixel(c.at), c.expected);
}

// Fold marks are expected 4.5 mm from the left at 990, 1485 and 1980, which are a third, a half
// and two thirds of 2970. They appear only with the Faltmarken key and, even with value 1, only on
// page 1. Rasterzeichnen=1 draws ticks along the top, where the 20 mm tick reaches 4 mm down and
// the 10 mm tick ends before 4 mm. It also draws ticks along the left, where the 7 mm tick reaches
// 4 mm and the 17 mm tick does not. The background picture needs Formulardrucken=1 and appears on
// page 1 only.
INSTANTIATE_TEST_SUITE_P(
    Marks, PageDrawing,
    ::testing::Values(
        DrawingCase{"fold mark at a third", {"Faltmarken=0;"}, 1, {45, 990}, kBlack},
        DrawingCase{"fold mark at the half", {"Faltmarken=0;"}, 1, {45, 1485}, kBlack},
        DrawingCase{"fold mark at two thirds", {"Faltmarken=0;"}, 1, {45, 1980}, kBlack},
        DrawingCase{"no fold marks without the key", {"Rasterzeichnen=0;"}, 1, {45, 990}, kWhite},
        DrawingCase{"fold marks on the first page only", {"Faltmarken=1;"}, 2, {45, 990}, kWhite},
        DrawingCase{"long ruler tick at 20 mm", {"Rasterzeichnen=1;"}, 2, {200, 40}, kBlack},
        DrawingCase{"short ruler tick at 10 mm", {"Rasterzeichnen=1;"}, 2, {100, 20}, kBlack},
        DrawingCase{"short tick ends at 3 mm", {"Rasterzeichnen=1;"}, 2, {100, 40}, kWhite},
        DrawingCase{"left tick long at 7 mm", {"Rasterzeichnen=1;"}, 1, {40, 70}, kBlack},
        DrawingCase{"left tick short at 17 mm", {"Rasterzeichnen=1;"}, 1, {40, 170}, kWhite},
        DrawingCase{"no ruler unless 1", {"Rasterzeichnen=2;"}, 2, {200, 40}, kWhite},
        DrawingCase{"background picture on page 1",
                    {"Formulardrucken=1;", "Formulardatei=papier.png;"},
                    1,
                    {1050, 2900},
                    kRed},
        DrawingCase{"no background on page 2",
                    {"Formulardrucken=1;", "Formulardatei=papier.png;"},
                    2,
                    {1050, 2900},
                    kWhite},
        DrawingCase{"no background unless 1",
                    {"Formulardrucken=0;", "Formulardatei=papier.png;"},
                    1,
                    {1050, 2900},
                    kWhite}),
    [](const ::testing::TestParamInfo<DrawingCase>& info) {
        // Indexed names, since the case names contain blanks, which gtest does not allow in test
        // names.
        return "case" + std::to_string(info.index);
    });

// Form-file positions are on the paper: a printer whose printable area
// starts 15 mm from the left and 25 mm from the top must not shift them.
TEST(PrinterOffset, PositionsStayOnThePaper) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    TempWorkspace ws;
    ws.writeFile(QStringLiteral("form.txt"), "Titel.x=200;\r\nTitel.y=-750;\r\n");
    ConfigStore config = ws.config();
    config.setFormular(FormKey::RechnungAlternativ, QStringLiteral("form.txt"));
    const QString pdf = ws.path(QStringLiteral("offset.pdf"));
    {
        // The block ends the painter before the writer, so the PDF is finished before pdftotext
        // reads it.
        std::unique_ptr<QPdfWriter> writer = PdfExport::makeDevice(pdf);
        writer->setPageMargins(QMarginsF(15, 25, 0, 0), QPageLayout::Millimeter);
        // Margins of 15 and 25 mm must give an offset of 150 and 250 tenths of a millimetre, which
        // the renderer has to take back out.
        EXPECT_EQ(printerOffset(*writer), (PrinterOffset{150, 250}));
        ScriptedPrompts prompts;
        FormFileReader reader(config, prompts);
        QPainter painter(writer.get());
        ASSERT_TRUE(PageRenderer(config, reader).render(painter, baseDocument(true), 1, true));
    }
    const QList<QList<Word>> pages = pdfWords(pdf);
    ASSERT_EQ(pages.size(), 1);
    // The page must hold exactly one word, the title placed by the form. Its expected left, 200 /
    // 254 × 72 ≈ 56.7 points, is measured from the paper edge and not from the 15 mm margin. y =
    // -750 puts its top about 212.6 points down.
    ASSERT_EQ(pages.at(0).size(), 1);
    const Word& title = pages.at(0).at(0);
    EXPECT_EQ(title.text, "Rechnung");
    EXPECT_NEAR(title.left, 200 / 254.0 * 72.0, 1.0);
    // The glyph box starts a little below the top of the line.
    EXPECT_GE(title.top, 750 / 254.0 * 72.0 - 0.5);
    EXPECT_LE(title.top, 750 / 254.0 * 72.0 + 3.0);
}

// A missing form file comes back as a message naming its full path in the workspace, and no PDF is
// left behind. A target in a folder that does not exist is reported with both the file and the
// missing folder.
TEST(PdfExport, ProblemsComeBackAsText) {
    TempWorkspace ws;
    ConfigStore config = ws.config();
    const CQuabexDoc doc = baseDocument(true);
    config.setFormular(FormKey::RechnungAlternativ, QStringLiteral("fehlt.txt"));
    EXPECT_EQ(PdfExport::write(doc, ws.path(QStringLiteral("a.pdf")), config),
              QStringLiteral("Formatierungsdatei %1 konnte nicht gefunden werden!")
                  .arg(ws.path(QStringLiteral("fehlt.txt"))));
    EXPECT_FALSE(QFileInfo::exists(ws.path(QStringLiteral("a.pdf"))));

    ws.writeFile(QStringLiteral("form.txt"), "Titel.x=200;\r\n");
    config.setFormular(FormKey::RechnungAlternativ, QStringLiteral("form.txt"));
    const QString unwritable = ws.path(QStringLiteral("kein/Ordner/b.pdf"));
    EXPECT_EQ(PdfExport::write(doc, unwritable, config),
              QStringLiteral("Die PDF-Datei %1 konnte nicht geschrieben werden: Den Ordner %2 "
                             "gibt es nicht.")
                  .arg(unwritable, ws.path(QStringLiteral("kein/Ordner"))));
}

// --- the sample forms ---

// A document with every kind of row, long enough for several pages.
CQuabexDoc everyRowKind(bool ww, bool anbot) {
    // Sixty positions. A text row precedes each block of 15 and a subtotal follows it. Every third
    // position has a long text, and every second has wage 4.00 and other cost 2.25. The surcharge
    // takes 10 % of 30 × 4.00 = 120.00 and 5 % of 30 × 2.25 = 67.50, giving -12.00 and -3.38,
    // together -15.38. The price reduction is 3 % of 22860.00, which is -685.80.
    CQuabexDoc doc = baseDocument(ww);
    doc.header.rechnung = !anbot;
    doc.header.anbot = anbot;
    doc.header.baustelle = QStringLiteral("Wohnhausanlage Simmering");
    for (int i = 1; i <= 60; ++i) {
        if (i % 15 == 1) {
            Row text = Row::structural(RowType::Text);
            // i / 15 + 1 numbers the sections 1 to 4 for i = 1, 16, 31 and 46.
            text.set(Col::Text, QStringLiteral("Abschnitt %1").arg(i / 15 + 1));
            doc.appendRow(text);
        }
        Row row = position(i, NumberText::format(12.5 * i, 2));
        if (i % 3 == 0) {
            row.set(Col::Text, QStringLiteral("Ziegelmauerwerk 25 cm aus Hochlochziegeln, "
                                              "einschließlich Mörtel, Gerüstung bis 3,2 m "
                                              "Arbeitshöhe und Reinigung der Arbeitsstelle"));
        }
        if (i % 2 == 0) {
            row.set(Col::Lohn, QStringLiteral("4.00"));
            row.set(Col::Sonstiges, QStringLiteral("2.25"));
        }
        doc.appendRow(row);
        if (i % 15 == 0) {
            doc.appendRow(Row::structural(RowType::Zwischensumme));
        }
    }
    Row surcharge = Row::structural(RowType::Abschlag);
    surcharge.set(Col::Text, QStringLiteral("Abschlaggruppe 12345"));
    surcharge.set(Col::RabattLohn, QStringLiteral("10.00"));
    surcharge.set(Col::RabattSonstiges, QStringLiteral("5.00"));
    surcharge.set(Col::Lohn, QStringLiteral("-12.00"));
    surcharge.set(Col::Sonstiges, QStringLiteral("-3.38"));
    surcharge.set(Col::Gesamt, QStringLiteral("-15.38"));
    doc.appendRow(surcharge);
    Row reduction = Row::structural(RowType::Preisnachlass);
    reduction.set(Col::Anzahl, QStringLiteral("3.000"));
    reduction.set(Col::Text, QStringLiteral("Preisnachlass: (3.000 Prozent von 22860.00)"));
    reduction.set(Col::Gesamt, QStringLiteral("-685.80"));
    doc.appendRow(reduction);
    doc.appendRow(Row::structural(RowType::Endsumme));
    return doc;
}

// The page layout and the printed page must agree for every kind of row:
// nothing of the rows may run into the carry-over line or the footer.
TEST(SampleForms, RowsStayAboveTheBottomMargin) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    // Each sample form in the forms folder must have fold marks and an end text. Layout must raise
    // no prompt, and the PDF must have as many pages as PageRenderer::lastPage reports, at least
    // three. A word reaching below page height minus bottom margin must start at or below the
    // carry-over line's top, so only the carry-over and footer may sit there. The 0.5 points allow
    // for rounding.
    struct Sample {
        const char* file;
        bool ww;
        bool anbot;
    };
    for (const Sample& sample :
         {Sample{"Rechnung.txt", false, false}, Sample{"Rechnung_WW.txt", true, false},
          Sample{"Anbot.txt", false, true}, Sample{"Anbot_WW.txt", true, true}}) {
        SCOPED_TRACE(sample.file);
        const QString formPath =
            QStringLiteral(KESTROVAN_SHARE_DIR "/forms/") + QLatin1String(sample.file);
        TempWorkspace ws;
        ConfigStore config = ws.config();
        setFirm(config);
        for (FormKey key : ConfigStore::formKeys()) {
            config.setFormular(key, formPath);
        }
        // The form is parsed here as well, so the limits come from the same file the export uses.
        const std::optional<QStringList> lines = TextFile::readLines(formPath);
        ASSERT_TRUE(lines.has_value());
        const FormFile form = FormFile::parse(*lines);
        ASSERT_TRUE(form.has(FormFile::Key::Faltmarken));
        ASSERT_FALSE(form.endtext().isEmpty());

        ScriptedPrompts prompts;
        CQuabexDoc doc = everyRowKind(sample.ww, sample.anbot);
        FormPageLayouter(config, prompts).layout(doc);
        fillSums(doc);
        EXPECT_TRUE(prompts.shown().isEmpty());
        const QString pdf = ws.path(QStringLiteral("sample.pdf"));
        ASSERT_EQ(PdfExport::write(doc, pdf, config), QString());

        // Converts tenths of a millimetre to points: 254 tenths make an inch of 72 points, so 2970
        // becomes about 841.9.
        const auto points = [](int tenths) { return tenths / 254.0 * 72.0; };
        const qreal limit = points(form.length(FormFile::Key::SeiteHoehe) -
                                   form.length(FormFile::Key::UntererRand));
        const qreal carryOverTop = points(form.length(FormFile::Key::OberkanteUebertragUnten));
        const QList<QList<Word>> pages = pdfWords(pdf);
        ASSERT_EQ(pages.size(), PageRenderer::lastPage(doc));
        ASSERT_GE(pages.size(), 3);
        for (qsizetype p = 0; p < pages.size(); ++p) {
            for (const Word& word : pages.at(p)) {
                // Only words that reach past the bottom limit are checked; all of them must lie in
                // the carry-over or footer area.
                if (word.bottom > limit + 0.5) {
                    EXPECT_GE(word.top, carryOverTop - 0.5)
                        << "page " << p + 1 << ": \"" << word.text.toStdString() << "\"";
                }
            }
        }
    }
}

}  // namespace
