/*
 * Tests the payment QR code at three levels: the payload built from a single transfer, the payload
 * taken from an invoice document and the firm settings, and the code as printed in a PDF and read
 * back by external tools. The helper that builds expected payloads is shared by all three levels,
 * so every expectation has the same field order. The print tests first lay out the document, then
 * fill in the sums and write the PDF, in that order. The print tests skip when pdftoppm, zbarimg
 * or pdftotext cannot be found.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <functional>
#include <optional>

#include "common/NumberText.h"
#include "common/TextFile.h"
#include "document/CQuabexDoc.h"
#include "output/FormFile.h"
#include "output/PageLayout.h"
#include "output/PaymentCode.h"
#include "output/PdfExport.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

using PaymentCode::Transfer;

// Written with blanks in groups of four; every expected payload carries it compacted, and the
// check-digit case changes only its last digit.
const char* const kIban = "AT61 1904 3002 3457 3201";

// Builds an expected payload in a fixed order: the four header lines, then the BIC, name, compact
// IBAN, "EUR" joined to the amount, two empty lines and the text. With an empty text it still ends
// in three newlines, so the case for a missing text spells out its expectation in full.
QByteArray codeOf(const QByteArray& bic, const QByteArray& name, const QByteArray& amount,
                  const QByteArray& text) {
    return QByteArray("BCD\n002\n1\nSCT\n") + bic + '\n' + name + "\nAT611904300234573201\nEUR" +
           amount + "\n\n\n" + text;
}

// Counts characters, not bytes: repeated("ä", 80) is 80 characters but 160 bytes in UTF-8, which
// is what tells the character cuts apart from byte cuts.
QString repeated(const char* text, int times) {
    return QString::fromUtf8(text).repeated(times);
}

// A case whose expectation is nullopt must yield no payload at all; the other cases must match it
// byte for byte.
TEST(PaymentCodePayload, LinesForATableOfTransfers) {
    const Transfer plain{"BKAUATWW", "Baumeister Huber GmbH", kIban, "1234.50", "Rechnung 2026/17"};
    // Copies the plain transfer and applies one change to the copy, so each case differs from
    // plain only in the fields its lambda touches.
    const auto with = [&plain](auto change) {
        Transfer changed = plain;
        change(changed);
        return changed;
    };
    const struct {
        const char* name;
        Transfer transfer;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"plain", plain,
         codeOf("BKAUATWW", "Baumeister Huber GmbH", "1234.50", "Rechnung 2026/17")},
        {"IBAN and BIC in lower case with blanks", with([](Transfer& t) {
             // Leading, trailing and inner blanks, a tab and lower case all have to disappear,
             // since the expected code is the same as for the plain case.
             t.iban = QStringLiteral(" at61 1904\t3002 3457 3201 ");
             t.bic = QStringLiteral("bkau at ww");
         }),
         codeOf("BKAUATWW", "Baumeister Huber GmbH", "1234.50", "Rechnung 2026/17")},
        {"no BIC", with([](Transfer& t) { t.bic.clear(); }),
         codeOf("", "Baumeister Huber GmbH", "1234.50", "Rechnung 2026/17")},
        {"umlauts and ampersand as UTF-8",
         with([](Transfer& t) { t.name = QStringLiteral("Müller & Söhne Bau GmbH"); }),
         codeOf("BKAUATWW", "M\xc3\xbcller & S\xc3\xb6hne Bau GmbH", "1234.50",
                "Rechnung 2026/17")},
        {"a line break in the name would shift the fields",
         with([](Transfer& t) { t.name = QStringLiteral("Huber\r\nBau"); }),
         codeOf("BKAUATWW", "Huber Bau", "1234.50", "Rechnung 2026/17")},
        {"name cut to 70 characters, not bytes",
         with([](Transfer& t) { t.name = repeated("ä", 80); }),
         codeOf("BKAUATWW", repeated("ä", 70).toUtf8(), "1234.50", "Rechnung 2026/17")},
        {"text cut to 140 characters", with([](Transfer& t) { t.remittance = repeated("x", 150); }),
         codeOf("BKAUATWW", "Baumeister Huber GmbH", "1234.50", repeated("x", 140).toUtf8())},
        {"text shortened to 331 bytes in all", with([](Transfer& t) {
             // An empty BIC and a short amount keep everything besides the text at a known size,
             // so the byte limit alone decides where the text is cut.
             t.bic.clear();
             t.name = repeated("Ä", 70);
             t.amount = QStringLiteral("1.00");
             t.remittance = repeated("Ö", 140);
         }),
         // 187 bytes besides the text leave 144 for it: 72 two-byte characters.
         codeOf("", repeated("Ä", 70).toUtf8(), "1.00", repeated("Ö", 72).toUtf8())},
        {"no text: trailing empty lines left out", with([](Transfer& t) { t.remittance.clear(); }),
         QByteArray("BCD\n002\n1\nSCT\nBKAUATWW\nBaumeister Huber GmbH\nAT611904300234573201\n"
                    "EUR1234.50")},
        {"smallest amount", with([](Transfer& t) { t.amount = QStringLiteral("0.01"); }),
         codeOf("BKAUATWW", "Baumeister Huber GmbH", "0.01", "Rechnung 2026/17")},
        {"largest amount", with([](Transfer& t) { t.amount = QStringLiteral("999999999.99"); }),
         codeOf("BKAUATWW", "Baumeister Huber GmbH", "999999999.99", "Rechnung 2026/17")},
        {"one decimal", with([](Transfer& t) { t.amount = QStringLiteral("12.3"); }),
         codeOf("BKAUATWW", "Baumeister Huber GmbH", "12.3", "Rechnung 2026/17")},
        {"zero", with([](Transfer& t) { t.amount = QStringLiteral("0.00"); }), std::nullopt},
        {"a credit", with([](Transfer& t) { t.amount = QStringLiteral("-5.00"); }), std::nullopt},
        {"too large", with([](Transfer& t) { t.amount = QStringLiteral("1000000000.00"); }),
         std::nullopt},
        {"three decimals", with([](Transfer& t) { t.amount = QStringLiteral("1.005"); }),
         std::nullopt},
        {"decimal comma", with([](Transfer& t) { t.amount = QStringLiteral("1,50"); }),
         std::nullopt},
        {"no IBAN", with([](Transfer& t) { t.iban = QStringLiteral("  "); }), std::nullopt},
        // A mistyped IBAN gives no code rather than one the bank refuses.
        {"IBAN with a wrong check digit",
         with([](Transfer& t) { t.iban = QStringLiteral("AT61 1904 3002 3457 3202"); }),
         std::nullopt},
        {"no name", with([](Transfer& t) { t.name.clear(); }), std::nullopt},
    };
    // SCOPED_TRACE adds the case name to any failure, since all the cases share one test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QByteArray> bytes = PaymentCode::payload(c.transfer);
        EXPECT_EQ(bytes, c.expected);
        if (bytes) {
            // Every payload that is produced, including the cut ones, has to stay within the
            // published byte limit.
            EXPECT_LE(bytes->size(), PaymentCode::kMaxPayloadBytes);
        }
    }
}

// The default name matches the one in codeOf, so document payloads compare against the same
// expectation. The "not in euro" case changes WaehrungISO, which is a different key from the
// Waehrung set here.
void setFirm(ConfigStore& config, const QString& name = QStringLiteral("Baumeister Huber GmbH")) {
    config.setValue(ConfigKey::Firmenname, name);
    config.setValue(ConfigKey::PLZ, QStringLiteral("1100"));
    config.setValue(ConfigKey::Ort, QStringLiteral("Wien"));
    config.setValue(ConfigKey::Waehrung, QStringLiteral("EUR"));
    config.setValue(ConfigKey::IBAN, QString::fromLatin1(kIban));
    config.setValue(ConfigKey::BIC, QStringLiteral("BKAUATWW"));
}

// Writes the number zero-padded to two digits after "01.", so 5 becomes "01.05". The unit price
// and the total hold the same formatted amount because the quantity is 1.
Row position(int number, double total) {
    Row row(RowType::Position);
    row.set(Col::Pos, QStringLiteral("01.%1").arg(number, 2, 10, QLatin1Char('0')));
    row.set(Col::Anzahl, QStringLiteral("1.000"));
    row.set(Col::Einheit, QStringLiteral("Stk"));
    row.set(Col::Text, QStringLiteral("Position %1").arg(number));
    row.set(Col::Lohn, kDash);
    row.set(Col::Sonstiges, kDash);
    row.set(Col::EHPreis, NumberText::format(total, 2));
    row.set(Col::Gesamt, NumberText::format(total, 2));
    return row;
}

// A structural final-sum row holding only its net amount. Where it stands among the rows decides
// which sum the payload takes.
Row finalSum(const char* net) {
    Row row = Row::structural(RowType::Endsumme);
    row.set(Col::Gesamt, QString::fromLatin1(net));
    return row;
}

// The remittance text expected later, "Rechnung 2026/17", is this heading followed by the running
// number.
CQuabexDoc invoice() {
    CQuabexDoc doc;
    doc.header.ww = false;
    doc.header.ueberschrift = QStringLiteral("Rechnung");
    doc.header.fortlaufendeNummer = QStringLiteral("2026/17");
    doc.header.datum = QDate(2026, 3, 18);
    doc.header.kopf = QStringLiteral("Firma Muster;Hauptplatz 1;1010 Wien");
    doc.header.mwst = QStringLiteral("20");
    return doc;
}

// Each case starts from a fresh config and a fresh document, so no change carries over into the
// next case.
TEST(PaymentCodeDocument, AnInvoiceGetsItsPrintedGrossAmount) {
    const QByteArray expected =
        codeOf("BKAUATWW", "Baumeister Huber GmbH", "1481.48", "Rechnung 2026/17");
    const struct {
        const char* name;
        // The change receives both the document and the config, so a case can alter either one.
        std::function<void(CQuabexDoc&, ConfigStore&)> change;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"invoice", [](CQuabexDoc&, ConfigStore&) {}, expected},
        {"the last of two final sums",
         [](CQuabexDoc& doc, ConfigStore&) { doc.rows.insert(0, finalSum("10.00")); }, expected},
        {"no IBAN",
         [](CQuabexDoc&, ConfigStore& config) { config.setValue(ConfigKey::IBAN, QString()); },
         std::nullopt},
        {"not in euro",
         [](CQuabexDoc&, ConfigStore& config) {
             config.setValue(ConfigKey::WaehrungISO, QStringLiteral("CHF"));
         },
         std::nullopt},
        {"a quote",
         [](CQuabexDoc& doc, ConfigStore&) {
             // Only an invoice gets a code; when the quote flag is set instead, the payload is
             // empty.
             doc.header.rechnung = false;
             doc.header.anbot = true;
         },
         std::nullopt},
        {"no final sum", [](CQuabexDoc& doc, ConfigStore&) { doc.rows.removeLast(); },
         std::nullopt},
        {"nothing to pay",
         [](CQuabexDoc& doc, ConfigStore&) {
             // A zero gross amount yields no code, just as the zero amount does in the transfer
             // table.
             doc.rows.last().set(Col::Gesamt, QStringLiteral("0.00"));
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigStore config;
        setFirm(config);
        CQuabexDoc doc = invoice();
        doc.appendRow(position(1, 1234.567));
        // 1234.57 net and 20 % VAT: 1481.484 rounds to what the page prints.
        doc.appendRow(finalSum("1234.57"));
        c.change(doc, config);
        EXPECT_EQ(PaymentCode::payload(doc, config), c.expected);
    }
}

// --- on the printed page ---

bool haveTools() {
    // Every one of the three tools must be found on the search path, otherwise the print tests
    // cannot run.
    for (const char* tool : {"pdftoppm", "zbarimg", "pdftotext"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return false;
        }
    }
    return true;
}

// What the program writes to its standard output.
QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Waits at most 60 seconds. On a timeout it records a non-fatal failure and returns empty
    // output, so the caller's comparison fails as well. Standard error is never returned.
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    return process.readAllStandardOutput();
}

// The bytes of the codes zbarimg reads on the page at 300 dpi; -Sbinary
// keeps them as they are, UTF-8 included.
QByteArray scannedCodes(const QString& pdf, int page, const QString& folder) {
    // Grey levels without compression: as good for reading as PNG, and
    // written in a fraction of the time.
    const QString image = QDir(folder).filePath(QStringLiteral("page"));
    // The -singlefile option writes the image without a page-number suffix, and -gray writes it as
    // PGM, which is why zbarimg opens image + ".pgm". The -f and -l options limit the output to
    // one page.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
         QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
         QStringLiteral("-l"), QString::number(page), pdf, image});
    // The --raw option prints only the decoded data without the symbol type, and -q suppresses the
    // status summary, so the output is the code bytes alone.
    return run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                           QStringLiteral("-Sbinary"), image + ".pgm"});
}

// Reads the page field that the layout writes into the last final-sum row.
int finalSumPage(const CQuabexDoc& doc) {
    return static_cast<int>(NumberText::readInt(doc.rows.at(doc.lastFinalSum()).cell(Col::Seite)));
}

// The running total into every break and the final sum, as the calculation
// writes it after the layout.
void fillSums(CQuabexDoc& doc) {
    // Positions add to the running total, text rows are skipped, and every other row, whether a
    // break or a final sum, gets the total so far. For example, positions 101 to 105 give 515.00.
    double running = 0;
    for (Row& row : doc.rows) {
        if (row.is(RowType::Position)) {
            running += NumberText::read(row.cell(Col::Gesamt));
        } else if (!row.is(RowType::Text)) {
            row.set(Col::Gesamt, NumberText::format(running, 2));
        }
    }
}

// The share directory comes from a compile-time macro and is pasted into the literal path.
QString sampleForm() {
    return QStringLiteral(KESTROVAN_SHARE_DIR "/forms/Rechnung.txt");
}

// An invoice of positions with the sample form, laid out and written as PDF.
CQuabexDoc printed(ConfigStore& config, int positions, const QString& pdf) {
    CQuabexDoc doc = invoice();
    for (int i = 1; i <= positions; ++i) {
        doc.appendRow(position(i, 100.0 + i));
    }
    // The final sum starts empty and is only filled by fillSums.
    doc.appendRow(Row::structural(RowType::Endsumme));
    ScriptedPrompts prompts;
    // The layout has to come before fillSums, because the break rows it inserts are among the rows
    // that get the running totals.
    FormPageLayouter(config, prompts).layout(doc);
    fillSums(doc);
    EXPECT_TRUE(prompts.shown().isEmpty());
    // An empty error string means the PDF was written.
    EXPECT_EQ(PdfExport::write(doc, pdf, config), QString());
    return doc;
}

// The code is read back from the printed page byte for byte, umlauts
// included; with QRCode.x at -1 the page has none.
TEST(PaymentCodePrint, ScannedFromThePageByteForByte) {
    if (!haveTools()) {
        GTEST_SKIP() << "pdftoppm, pdftotext or zbarimg is not installed";
    }
    QFile sample(sampleForm());
    // The sample form must exist, and it must place the code at a numeric x position, or there
    // would be nothing to switch off.
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QByteArray withoutCode = sample.readAll();
    const QRegularExpression codeX(QStringLiteral("^QRCode\\.x=\\d+;"),
                                   QRegularExpression::MultilineOption);
    ASSERT_TRUE(codeX.match(QString::fromLatin1(withoutCode)).hasMatch());
    // Replacing only the value keeps the rest of the form byte for byte; the Latin-1 round trip
    // maps each byte to one character and back.
    withoutCode =
        QString::fromLatin1(withoutCode).replace(codeX, QStringLiteral("QRCode.x=-1;")).toLatin1();
    const struct {
        const char* name;
        QString form;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"sample form", sampleForm(),
         codeOf("BKAUATWW", "Baumeister M\xc3\xbcller & S\xc3\xb6hne GmbH", "618.00",
                "Rechnung 2026/17")},
        {"x at -1", QStringLiteral("ohne.txt"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkspace ws;
        // Both forms are written in each fresh workspace, so either case can name the variant
        // without the code.
        ws.writeFile(QStringLiteral("ohne.txt"), withoutCode);
        ConfigStore config = ws.config();
        // The umlauts in the firm name make the scan check the UTF-8 bytes of the name, not just
        // ASCII.
        setFirm(config, QStringLiteral("Baumeister Müller & Söhne GmbH"));
        config.setFormular(FormKey::RechnungNormal, c.form);
        const QString pdf = ws.path(QStringLiteral("rechnung.pdf"));
        // 101 + 102 + ... + 105 = 515, and 20 % VAT on it.
        const CQuabexDoc doc = printed(config, 5, pdf);
        // With only five positions the final sum stays on page 1, so scanning page 1 is enough.
        ASSERT_EQ(finalSumPage(doc), 1);
        const QByteArray scanned = scannedCodes(pdf, 1, ws.path(QString()));
        const QByteArray text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        if (c.expected) {
            // Compared as std::string so that gtest prints both byte sequences when they differ.
            EXPECT_EQ(scanned.toStdString(), c.expected->toStdString());
            EXPECT_TRUE(text.contains("Zahlen mit Code"));
        } else {
            EXPECT_EQ(scanned.toStdString(), std::string());
            EXPECT_FALSE(text.contains("Zahlen mit Code"));
        }
    }
}

// The inequalities are strict, so boxes that only touch at an edge do not count as overlapping.
// The top value is smaller than the bottom value, as in pdftotext's coordinates.
struct Box {
    qreal left, top, right, bottom;
    QString text;
    bool overlaps(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// The words of one page with their boxes in points.
QList<Box> wordsOn(const QString& pdf, int page) {
    // The -bbox option makes pdftotext print HTML in which each word element carries its xMin,
    // yMin, xMax and yMax.
    const QString html = QString::fromUtf8(
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")}));
    // Static so that the pattern is compiled once for all pages. Captures 1 to 4 are the
    // coordinates in that order, and capture 5 is the word.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Box> words;
    for (const auto& m : word.globalMatch(html)) {
        words.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                      m.captured(4).toDouble(), m.captured(5)});
    }
    return words;
}

// Wherever the final sum falls, the code stands beside it on its page above
// the bottom margin, and neither the sum, later rows nor the end text run
// into it.
TEST(PaymentCodePrint, SampleFormKeepsTheCodeClear) {
    if (!haveTools()) {
        GTEST_SKIP() << "pdftoppm, pdftotext or zbarimg is not installed";
    }
    const FormFile form = FormFile::parse(TextFile::readLines(sampleForm()).value());
    // Form lengths are in tenths of a millimetre: 254 of them make an inch of 72 points, so 2970
    // becomes about 841.9 points.
    const auto points = [](int tenths) { return tenths / 254.0 * 72.0; };
    const qreal limit =
        points(form.length(FormFile::Key::SeiteHoehe) - form.length(FormFile::Key::UntererRand));
    const qreal left = points(form.value(FormFile::Key::QRCodeX));
    const qreal side = points(form.length(FormFile::Key::QRCodeBreite));
    // Half a point of slack allows for rounding in the positions that pdftotext reports.
    const qreal footerTop = points(form.value(FormFile::Key::FusszeileY)) - 0.5;
    TempWorkspace ws;
    ConfigStore config = ws.config();
    setFirm(config);
    config.setFormular(FormKey::RechnungNormal, sampleForm());
    QSet<int> pages;
    // Growing the invoice one position at a time pushes the final sum from page 1 onto a later
    // page somewhere within the range.
    for (int positions = 1; positions <= 20; ++positions) {
        SCOPED_TRACE(positions);
        const QString pdf = ws.path(QStringLiteral("rechnung.pdf"));
        const CQuabexDoc doc = printed(config, positions, pdf);
        const int page = finalSumPage(doc);
        pages.insert(page);
        const QList<Box> words = wordsOn(pdf, page);
        QList<Box> caption;
        QList<Box> others;
        for (const Box& word : words) {
            // A caption word must be one of the three words and must lie within the code's column,
            // give or take a point.
            const bool inCaption =
                (word.text == "Zahlen" || word.text == "mit" || word.text == "Code") &&
                word.left >= left - 1 && word.right <= left + side + 1;
            (inCaption ? caption : others).append(word);
        }
        // Exactly three caption words means exactly one caption on the page.
        ASSERT_EQ(caption.size(), 3);
        // The code is taken as one side high above the caption's top, with the box reaching down
        // to the caption's bottom so that the caption is inside it.
        const Box code{left, caption.at(0).top - side, left + side, caption.at(0).bottom,
                       QString()};
        EXPECT_LE(code.bottom, limit);
        for (const Box& word : others) {
            EXPECT_FALSE(word.overlaps(code)) << word.text.toStdString();
            // Below the margin only the footer of the first page.
            if (word.bottom > limit) {
                // Words may lie below the limit only if they start at or below the footer's top.
                EXPECT_GE(word.top, footerTop) << word.text.toStdString();
            }
        }
    }
    // The final sum moved on to the next page on the way.
    EXPECT_EQ(pages.size(), 2);
}

}  // namespace
