/*
 * Checks XML invoice output against golden files. Each case reads a document.json from the test
 * data and recalculates it through DocumentEditor, as a window would. It then builds the bytes
 * with XmlInvoice::build, checks them for well-formedness with xmllint and compares them with
 * expected.xml. Before any document is built, the fixture sets firm, tax and folder settings and
 * inserts a cost-index row for 2010. ScriptedPrompts records what build and write show, so tests
 * check which messages appeared. When KESTROVAN_UPDATE_GOLDEN is set, the expected file is
 * rewritten from the current output before the comparison.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <functional>

#include "app/ConfigFiles.h"
#include "catalogs/ClientCatalog.h"
#include "db/DbConnection.h"
#include "document/DocumentEditor.h"
#include "document/DocumentJson.h"
#include "output/XmlInvoice.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

// Returns an empty array when the file cannot be opened, so a missing expected.xml fails the byte
// comparison instead of stopping the test.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class XmlInvoiceTest : public ::testing::Test {
  protected:
    // config is built from ws, which works because ws is declared first among the members.
    XmlInvoiceTest() : config(ws.config()) {
        ConfigFiles::applyKonfigLines(
            config,
            {QStringLiteral("MWST=20;"), QStringLiteral("MWSTAlternativ=20;"),
             QStringLiteral("Firmenname=Hollerer Bau & Söhne GmbH;"),
             QStringLiteral("Anschrift=Industriestraße 14;"), QStringLiteral("PLZ=1210;"),
             QStringLiteral("Ort=Wien;"), QStringLiteral("Firmencode=4711;"),
             QStringLiteral("Kontonummer=283-415-776/00;"), QStringLiteral("Bankleitzahl=20111;"),
             QStringLiteral("ATU=ATU56781234;"), QStringLiteral("Firmenbuch=FN 284711 k;"),
             QStringLiteral("Waehrung=EUR;"), QStringLiteral("XMLVerzeichnis=XML;")});
        // The index row covers all of 2010, so the recalculation of a 2010 document finds a cost
        // index.
        DbConnection c(config.databasePath());
        c.exec(QStringLiteral(
            "INSERT INTO IndexWW (Index_Lohn, Index_Sonstiges, Datum_Von, Datum_Bis) "
            "VALUES (3.12, 2.25, '2010-01-01', '2010-12-31')"));
    }

    // The document of a golden case after the calculation a window runs.
    CQuabexDoc document(const QString& caseName) {
        // A read error is recorded as a test failure, but the document is still returned, so the
        // test goes on with whatever was read.
        CQuabexDoc doc;
        const QString dir = QStringLiteral(KESTROVAN_TEST_DATA "/xml/") + caseName;
        EXPECT_EQ(
            DocumentJson::read(readBytes(dir + QStringLiteral("/document.json")), doc, config),
            QString());
        ClientCatalog catalog(config);
        DocumentEditor editor(doc, EditorContext{config, prompts, nullptr, nullptr, &catalog});
        editor.recalculate();
        return doc;
    }

    // Every file must be well-formed XML, whatever was typed.
    static void expectWellFormed(const QByteArray& bytes) {
        // The bytes are flushed before xmllint opens the file by name. If the tool does not finish
        // within 30 s, the assertion stops this helper.
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        file.write(bytes);
        file.flush();
        QProcess xmllint;
        xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file.fileName()});
        ASSERT_TRUE(xmllint.waitForFinished(30000));
        EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    }

    // The expected file is written before it is read back, so with the variable set the comparison
    // always passes.
    void expectGolden(const QString& caseName, const QByteArray& bytes) {
        expectWellFormed(bytes);
        const QString expectedPath = QStringLiteral(KESTROVAN_TEST_DATA "/xml/") + caseName +
                                     QStringLiteral("/expected.xml");
        if (qEnvironmentVariableIsSet("KESTROVAN_UPDATE_GOLDEN")) {
            QFile out(expectedPath);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        EXPECT_EQ(bytes, readBytes(expectedPath)) << caseName.toStdString();
    }

    TempWorkspace ws;
    ConfigStore config;
    ScriptedPrompts prompts;
};

TEST_F(XmlInvoiceTest, InvoiceWithAllSections) {
    const CQuabexDoc doc = document(QStringLiteral("rechnung_alle_abschnitte"));
    // The row formats are pinned first, so a changed data file fails here instead of at the byte
    // comparison.
    ASSERT_EQ(doc.formatierungen(), QStringLiteral("PTPPPRRRRNS"));
    const QByteArray bytes = XmlInvoice::build(doc, config, prompts);
    // A complete document builds without any prompt.
    EXPECT_TRUE(prompts.shown().isEmpty());
    expectGolden(QStringLiteral("rechnung_alle_abschnitte"), bytes);
    // The file declares ISO-8859-1 and uses CRLF line ends with tab indentation. The check at 628
    // expects non-ASCII text as single bytes, not UTF-8.
    EXPECT_TRUE(bytes.startsWith(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
        "<!DOCTYPE dokument SYSTEM \"rechnung.dtd\"><dokument>\r\n\t<header_sektion>\r\n"));
    EXPECT_TRUE(bytes.contains("\t\t\t<abschlag_lohn>1.71</abschlag_lohn> \r\n"));
    EXPECT_TRUE(
        bytes.contains("stra\xdf"
                       "e"));  // Windows-1252
    EXPECT_TRUE(bytes.endsWith("</summen_sektion_nach_rabatt>\r\n</dokument>\r\n"));
}

// For a quote, no invoice-only element may appear, while an empty place element is still written.
TEST_F(XmlInvoiceTest, QuoteHasNoInvoiceLines) {
    const CQuabexDoc doc = document(QStringLiteral("anbot"));
    const QByteArray bytes = XmlInvoice::build(doc, config, prompts);
    expectGolden(QStringLiteral("anbot"), bytes);
    EXPECT_TRUE(bytes.contains("<dokument_typ>anbot</dokument_typ>"));
    for (const char* element : {"rechnungs_nummer", "leistungs_zeitraum", "bestell_datum",
                                "kd_nummer", "auftrags_summe", "summen_sektion"}) {
        EXPECT_FALSE(bytes.contains(element)) << element;
    }
    EXPECT_TRUE(
        bytes.contains("\t\t\t\t<postleitzahl>2340</postleitzahl>\r\n\t\t\t\t<ort></ort>\r\n"));
}

// All five XML special characters must come out as entities. The missing execution period gives
// one prompt and an empty leistungs_zeitraum element without datum_von.
TEST_F(XmlInvoiceTest, EveryTextIsEscaped) {
    const CQuabexDoc doc = document(QStringLiteral("sonderzeichen"));
    const QByteArray bytes = XmlInvoice::build(doc, config, prompts);
    expectGolden(QStringLiteral("sonderzeichen"), bytes);
    EXPECT_EQ(prompts.shown(),
              QStringList{
                  QStringLiteral("Fehler beim Speichern des Ausführungszeitraums in XML-Datei oder "
                                 "Ausführungszeitraum fehlt")});
    EXPECT_TRUE(bytes.contains("<LV_nummer>01.05&lt;010&gt;</LV_nummer>"));
    EXPECT_TRUE(bytes.contains("<kd_nummer>&lt;12&gt;</kd_nummer>"));
    EXPECT_TRUE(bytes.contains("<gt_nummer>3&amp;</gt_nummer>"));
    EXPECT_TRUE(bytes.contains(
        "<interne_referenz>Ref &quot;A&quot; &amp; &apos;B&apos;</interne_referenz>"));
    EXPECT_TRUE(bytes.contains("<ort> Wien &amp; Umgebung</ort>"));
    EXPECT_TRUE(bytes.contains("<name>Hollerer Bau &amp; S\xf6hne GmbH</name>"));
    EXPECT_FALSE(bytes.contains("<datum_von>"));
    EXPECT_TRUE(bytes.contains("<leistungs_zeitraum>\r\n\t\t</leistungs_zeitraum>"));
}

// What is typed reaches the client's system as typed or not at all: control
// characters become blanks, and a character the file cannot hold stops the
// file with a message naming the field and the character.
TEST_F(XmlInvoiceTest, TextsTheFileCannotHoldAsTheyAre) {
    // Four setters, two of which fill a "name" element: the customer's and the firm's. With six
    // texts, that makes 4 × 6 = 24 builds.
    struct Field {
        const char* element;
        std::function<void(CQuabexDoc&, ConfigStore&, const QString&)> set;
    };
    const Field fields[] = {
        {"baustelle",
         [](CQuabexDoc& d, ConfigStore&, const QString& t) { d.header.baustelle = t; }},
        {"name", [](CQuabexDoc& d, ConfigStore&, const QString& t) { d.customer.kunde = t; }},
        {"positionsbeschreibung",
         [](CQuabexDoc& d, ConfigStore&, const QString& t) { d.rows[1].set(Col::Text, t); }},
        {"name", [](CQuabexDoc&, ConfigStore& c,
                    const QString& t) { c.setValue(ConfigKey::Firmenname, t); }},
    };
    const struct {
        const char* what;
        QString character;
        QByteArray written;  // how "A?B" stands in the file; empty: not written
    } texts[] = {
        {"vertical tab", QStringLiteral("\v"), "A B"},
        {"form feed", QStringLiteral("\f"), "A B"},
        {"SOH", QString(QChar(0x01)), "A B"},
        {"euro sign", QString(QChar(0x20AC)),
         "A\x80"
         "B"},
        {"L with stroke", QString(QChar(0x0141)), QByteArray()},
        {"emoji", QString::fromUcs4(U"\U0001F600", 1), QByteArray()},
    };
    QDir().mkpath(ws.path(QStringLiteral("XML")));
    for (const Field& field : fields) {
        for (const auto& t : texts) {
            SCOPED_TRACE(std::string(field.element) + ", " + t.what);
            CQuabexDoc doc = document(QStringLiteral("rechnung_alle_abschnitte"));
            // A copy of the settings per case keeps a changed firm name out of the later cases.
            ConfigStore fieldConfig = config;
            field.set(doc, fieldConfig, QStringLiteral("A") + t.character + QStringLiteral("B"));
            prompts.clear();
            QString problem;
            const QByteArray bytes = XmlInvoice::build(doc, fieldConfig, prompts, &problem);
            // write is run as well, to check that a refused text also stops the file itself.
            const QString path = XmlInvoice::write(doc, fieldConfig, prompts);
            if (t.written.isEmpty()) {
                EXPECT_TRUE(problem.contains(QLatin1String(field.element)))
                    << problem.toStdString();
                EXPECT_TRUE(problem.contains(t.character)) << problem.toStdString();
                EXPECT_TRUE(path.isEmpty());
                // The refusal is shown once, with exactly the text build returned.
                EXPECT_EQ(prompts.messages(), QStringList{problem});
            } else {
                EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
                EXPECT_TRUE(bytes.contains(">" + t.written + "<"));
                expectWellFormed(bytes);
                EXPECT_FALSE(path.isEmpty());
            }
        }
    }
    // Only the files that were whole were written.
    EXPECT_EQ(QDir(ws.path(QStringLiteral("XML"))).entryList(QDir::Files).size(), 1);
}

TEST_F(XmlInvoiceTest, FileNames) {
    const struct {
        const char* number;
        const char* name;
    } cases[] = {{"42", "20100315_00042.xml"},
                 {"7", "20100315_00007.xml"},
                 {"Nr. 7/2010", "20100315_Nr. 72010.xml"},
                 {"2010123", "20100315_2010123.xml"},
                 {"a\\b:c%d\"e?f!g", "20100315_abcdefg.xml"},
                 {"", "20100315_00000.xml"}};
    for (const auto& c : cases) {
        CQuabexDoc doc;
        doc.header.datum = QDate(2010, 3, 15);
        doc.header.fortlaufendeNummer = QString::fromUtf8(c.number);
        EXPECT_EQ(XmlInvoice::fileName(doc), QString::fromUtf8(c.name)) << c.number;
    }
}

// Without the XML folder, write returns an empty path and shows one prompt that the folder does
// not exist.
TEST_F(XmlInvoiceTest, WritesIntoTheXmlFolderOrReports) {
    CQuabexDoc doc = document(QStringLiteral("anbot"));
    EXPECT_EQ(XmlInvoice::write(doc, config, prompts), QString());
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_TRUE(prompts.shown().first().contains(QStringLiteral("existiert nicht")));

    QDir().mkpath(ws.path(QStringLiteral("XML")));
    // The name comes from the quote's date and number, and the content equals a fresh build.
    const QString path = XmlInvoice::write(doc, config, prompts);
    EXPECT_EQ(path, ws.path(QStringLiteral("XML/20100315_Nr. 72010.xml")));
    EXPECT_EQ(readBytes(path), XmlInvoice::build(doc, config, prompts));
    // Nothing else is left in the folder, no temporary file.
    EXPECT_EQ(QDir(ws.path(QStringLiteral("XML"))).entryList(QDir::Files).size(), 1);
}

}  // namespace
