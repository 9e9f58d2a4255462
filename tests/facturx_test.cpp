// Factur-X files: the printed invoice as PDF/A-3 with its XML inside, checked
// with qpdf's command-line tool rather than with the library that wrote them.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <csignal>
#include <optional>

#include "common/TextFile.h"
#include "einvoice/FacturX.h"
#include "output/PageLayout.h"
#include "output/PdfExport.h"
#include "support/DocBuilder.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

// exitCode stays -1 when the tool does not finish within the wait or ends by a crash, so checks
// against 0 fail rather than pass.
struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the program and waits up to 60 s. If it cannot start, the wait fails, exitCode stays -1
// and both outputs are empty.
ToolRun run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    ToolRun result;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    // Read after the wait, so everything the tool wrote before it ended is collected, even when it
    // timed out.
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Gives an empty array when the file cannot be opened, so a comparison with expected bytes then
// fails.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The objects of a PDF as qpdf shows them in JSON: names as "/Name",
// references as "3 0 R", text strings as "u:text".
class PdfObjects {
  public:
    // With --json-key=qpdf, the top level holds only the "qpdf" array, whose second element maps
    // "obj:N G R" and "trailer" to objects. Inline stream data arrives base64-encoded. If qpdf
    // fails, the parse gives an empty object and every lookup yields empty values.
    explicit PdfObjects(const QString& pdf) {
        const ToolRun shown = run(QStringLiteral("qpdf"),
                                  {QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"),
                                   QStringLiteral("--json-stream-data=inline"), pdf});
        const QJsonArray parts = QJsonDocument::fromJson(shown.out).object()[u"qpdf"].toArray();
        objects_ = parts.at(1).toObject();
    }

    // The trailer's dictionary sits under its "value" member, like any non-stream object.
    QJsonObject trailer() const { return objects_[u"trailer"][u"value"].toObject(); }

    // A referenced value (a stream's dictionary), or the value itself.
    QJsonValue resolve(const QJsonValue& value) const {
        const QJsonObject object = referenced(value);
        if (object.isEmpty()) {
            return value;
        }
        return object.contains(u"stream") ? object[u"stream"][u"dict"] : object[u"value"];
    }
    // An empty object when the resolved value is no dictionary, for example a missing key.
    QJsonObject dict(const QJsonValue& value) const { return resolve(value).toObject(); }

    // Empty when the value is no reference or the object has no stream data.
    QByteArray streamData(const QJsonValue& reference) const {
        return QByteArray::fromBase64(
            referenced(reference)[u"stream"][u"data"].toString().toLatin1());
    }

  private:
    // Only strings ending in " R" are references. An empty result is what tells resolve() to keep
    // the value as it is.
    QJsonObject referenced(const QJsonValue& value) const {
        const QString text = value.toString();
        if (!text.endsWith(QStringLiteral(" R"))) {
            return {};
        }
        return objects_[QStringLiteral("obj:") + text].toObject();
    }

    QJsonObject objects_;
};

// A value that is no string yields an empty text.
QString textOf(const QJsonValue& value) {
    return value.toString().mid(2);  // without "u:"
}

// A date of the document info, "D:20240318123456+01'00'".
QDateTime fromPdfDate(const QString& date) {
    // Captures 14 digits, then an optional "Z" or sign with hours and minutes, where the final
    // apostrophe is optional. With "Z" or no zone the captures are empty and read as 0, so the
    // time is UTC. "+01'00'" gives 1 * 3600 = 3600 s, and "-05'30'" gives -(18000 + 1800) = -19800
    // s.
    static const QRegularExpression format(
        QStringLiteral("^D:(\\d{14})(?:Z|([+-])(\\d\\d)'(\\d\\d)'?)?$"));
    const QRegularExpressionMatch match = format.match(date);
    if (!match.hasMatch()) {
        return {};
    }
    // Only the date and the time are taken from this result; the zone is applied on its own from
    // the offset.
    const QDateTime local =
        QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMddHHmmss"));
    const int sign = match.captured(2) == QStringLiteral("-") ? -1 : 1;
    const int offset = sign * (match.captured(3).toInt() * 3600 + match.captured(4).toInt() * 60);
    return QDateTime(local.date(), local.time(), Qt::OffsetFromUTC, offset);
}

// The texts of an XMP packet by namespace and element name, such as
// "http://ns.adobe.com/xap/1.0/CreateDate"; a value in an rdf:Alt or rdf:Seq
// counts for the property around it. Empty when the packet is no XML.
QMap<QString, QString> xmpProperties(const QByteArray& xmp) {
    const QString rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    QMap<QString, QString> properties;
    QStringList open;
    QXmlStreamReader reader(xmp);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                open.append(reader.namespaceUri() == rdf
                                ? QString()
                                : reader.namespaceUri().toString() + reader.name().toString());
                break;
            case QXmlStreamReader::EndElement:
                open.removeLast();
                break;
            case QXmlStreamReader::Characters:
                // Indentation between elements would otherwise overwrite values with blanks.
                if (!reader.isWhitespace()) {
                    for (auto it = open.crbegin(); it != open.crend(); ++it) {
                        if (!it->isEmpty()) {
                            properties[*it] = reader.text().toString();
                            break;
                        }
                    }
                }
                break;
            default:
                break;
        }
    }
    // A parse error drops every property found so far, so the caller sees the empty map the
    // comment above promises.
    return reader.hasError() ? QMap<QString, QString>() : properties;
}

// Files written by this process end after the bytes given, as on a full
// disk, while the limit lives.
class FileSizeLimit {
  public:
    // Lowers only the soft limit and keeps the hard one. SIGXFSZ is ignored, so a write past the
    // limit fails with an error instead of ending the test process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the old limit and the old handler, so later cases and tests write without a limit.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

  private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

// Every check reads files through qpdf, so the whole fixture is skipped without it. SetUp lays out
// an invoice with two totals, a text row and a final sum, using the form file configured for
// RechnungNormal, because ww is false.
class FacturXTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()) {
            GTEST_SKIP() << "qpdf is not installed";
        }
        config.setFormular(FormKey::RechnungNormal,
                           QStringLiteral(KESTROVAN_SOURCE_DIR "/share/forms/Rechnung.txt"));
        doc.header.ww = false;
        doc.header.ueberschrift = QStringLiteral("Rechnung");
        doc.header.fortlaufendeNummer = QStringLiteral("2024/17");
        doc.header.datum = QDate(2024, 3, 18);
        doc.header.kopf = QStringLiteral("Firma Müller & Söhne;Hauptplatz 1;1010 Wien");
        doc.header.mwst = QStringLiteral("20");
        for (const Row& row :
             {DocBuilder::total("120.00"), DocBuilder::text(QStringLiteral("Fliesen im Bad")),
              DocBuilder::total("80.50"), DocBuilder::finalSum()}) {
            doc.appendRow(row);
        }
        ScriptedPrompts prompts;
        FormPageLayouter(config, prompts).layout(doc);
        // Any prompt the layouter showed, such as an unfound form file, stops the test here with
        // the prompt's text.
        ASSERT_TRUE(prompts.shown().isEmpty()) << prompts.shown().join(u'\n').toStdString();
    }

    // What the file carries is bytes to it; umlauts and "&" show that none
    // is changed on the way.
    const QByteArray xml = QStringLiteral(
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<rsm:CrossIndustryInvoice xmlns:rsm=\"urn:un:unece:uncefact:data:"
                               "standard:CrossIndustryInvoice:100\">\n"
                               "  <!-- Müller &amp; Söhne, Größe 3 -->\n"
                               "</rsm:CrossIndustryInvoice>\n")
                               .toUtf8();
    // Each test gets its own temporary folder. config is taken from it, and the tests change it or
    // copy it.
    TempWorkspace ws;
    ConfigStore config = ws.config();
    CQuabexDoc doc;
};

// The file holds the printed pages, passes qpdf's check, gives back the XML
// byte for byte, and declares itself PDF/A-3 and Factur-X the way readers
// look for it.
TEST_F(FacturXTest, WritesThePrintedPagesAsPdfA3WithTheXml) {
    // Makes sure the byte comparison of the attachment below checks real content.
    ASSERT_FALSE(xml.isEmpty());
    const QString file = ws.path(QStringLiteral("Rechnung 2024-17.pdf"));
    // An empty string means success here, as for every write and embed call in these tests.
    ASSERT_EQ(FacturX::write(doc, xml, file, config), QString());

    // Both outputs are attached to a failure, so qpdf's findings show in the test log.
    const ToolRun check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    const ToolRun attachment =
        run(QStringLiteral("qpdf"), {QStringLiteral("--show-attachment=factur-x.xml"), file});
    EXPECT_EQ(attachment.exitCode, 0) << attachment.err.toStdString();
    EXPECT_EQ(attachment.out, xml);
    EXPECT_TRUE(readFile(file).startsWith("%PDF-1.7\n"));

    const PdfObjects pdf(file);
    // The catalog is reached from the trailer's /Root reference. Its entries may be direct or
    // referenced, so they are read through resolve() and dict().
    const QJsonObject catalog = pdf.dict(pdf.trailer()[u"/Root"]);
    // QPdfWriter's colour profile is kept.
    const QJsonArray intents = pdf.resolve(catalog[u"/OutputIntents"]).toArray();
    // Exactly one output intent must be kept, of subtype GTS_PDFA1.
    ASSERT_EQ(intents.size(), 1);
    EXPECT_EQ(pdf.dict(intents.at(0))[u"/S"].toString(), QStringLiteral("/GTS_PDFA1"));

    // The catalog names the XML as the invoice's alternative form.
    const QJsonArray associated = pdf.resolve(catalog[u"/AF"]).toArray();
    // Exactly one associated file, a file specification, must name factur-x.xml and have a
    // non-empty description.
    ASSERT_EQ(associated.size(), 1);
    const QJsonObject spec = pdf.dict(associated.at(0));
    EXPECT_EQ(spec[u"/Type"].toString(), QStringLiteral("/Filespec"));
    EXPECT_EQ(spec[u"/AFRelationship"].toString(), QStringLiteral("/Alternative"));
    EXPECT_EQ(textOf(spec[u"/F"]), QStringLiteral("factur-x.xml"));
    EXPECT_EQ(textOf(spec[u"/UF"]), QStringLiteral("factur-x.xml"));
    EXPECT_FALSE(textOf(spec[u"/Desc"]).isEmpty());
    const QJsonObject stream = pdf.dict(spec[u"/EF"][u"/F"]);
    EXPECT_EQ(stream[u"/Type"].toString(), QStringLiteral("/EmbeddedFile"));
    EXPECT_EQ(stream[u"/Subtype"].toString(), QStringLiteral("/text/xml"));
    const QJsonObject params = pdf.dict(stream[u"/Params"]);
    // /Size must equal the number of XML bytes.
    EXPECT_EQ(params[u"/Size"].toInteger(), xml.size());
    const QJsonArray names =
        pdf.dict(pdf.dict(catalog[u"/Names"])[u"/EmbeddedFiles"])[u"/Names"].toArray();
    // The name tree is a flat array of name and file specification pairs, so size 2 means one
    // attachment. Its second element must be the same reference as the /AF entry, so that both
    // point to one file specification.
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(textOf(names.at(0)), QStringLiteral("factur-x.xml"));
    EXPECT_EQ(names.at(1).toString(), associated.at(0).toString());

    // The XMP declares PDF/A-3 B and the Factur-X fields, and repeats the
    // document info.
    const QJsonValue metadata = catalog[u"/Metadata"];
    // The metadata stream carries no /Filter, so the XMP is stored unencoded.
    EXPECT_FALSE(pdf.dict(metadata).contains(u"/Filter"));
    const QMap<QString, QString> xmp = xmpProperties(pdf.streamData(metadata));
    ASSERT_FALSE(xmp.isEmpty());
    const QString fx = QStringLiteral("urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#");
    const QString schema = QStringLiteral("http://www.aiim.org/pdfa/ns/schema#");
    // Keys are namespace plus element name, as xmpProperties builds them. The schema entries check
    // the PDF/A extension schema that declares the fx prefix. title must equal the document's own
    // title.
    const std::pair<QString, QString> expected[] = {
        {QStringLiteral("http://www.aiim.org/pdfa/ns/id/part"), QStringLiteral("3")},
        {QStringLiteral("http://www.aiim.org/pdfa/ns/id/conformance"), QStringLiteral("B")},
        {fx + QStringLiteral("DocumentType"), QStringLiteral("INVOICE")},
        {fx + QStringLiteral("DocumentFileName"), QStringLiteral("factur-x.xml")},
        {fx + QStringLiteral("Version"), QStringLiteral("1.0")},
        {fx + QStringLiteral("ConformanceLevel"), QStringLiteral("EN 16931")},
        {schema + QStringLiteral("namespaceURI"), fx},
        {schema + QStringLiteral("prefix"), QStringLiteral("fx")},
        {QStringLiteral("http://purl.org/dc/elements/1.1/title"), doc.title()},
        {QStringLiteral("http://ns.adobe.com/xap/1.0/CreatorTool"), QStringLiteral("Kestrovan")},
    };
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(xmp.value(name), value) << name.toStdString();
    }
    const QJsonObject info = pdf.dict(pdf.trailer()[u"/Info"]);
    EXPECT_EQ(textOf(info[u"/Title"]), doc.title());
    // Producer must match between the XMP and the document info, whatever its value.
    EXPECT_EQ(xmp.value(QStringLiteral("http://ns.adobe.com/pdf/1.3/Producer")),
              textOf(info[u"/Producer"]));
    const QDateTime created = fromPdfDate(textOf(info[u"/CreationDate"]));
    ASSERT_TRUE(created.isValid()) << textOf(info[u"/CreationDate"]).toStdString();
    // QDateTime equality compares moments, so an ISO date with another zone notation still matches
    // if it names the same instant.
    EXPECT_EQ(QDateTime::fromString(
                  xmp.value(QStringLiteral("http://ns.adobe.com/xap/1.0/CreateDate")), Qt::ISODate),
              created);
    // The embedded file's /ModDate must name the same moment as the file's creation.
    EXPECT_EQ(fromPdfDate(textOf(params[u"/ModDate"])), created);

    // The pages are those of the plain PDF.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        const QString plain = ws.path(QStringLiteral("plain.pdf"));
        ASSERT_EQ(PdfExport::write(doc, plain, config), QString());
        // -layout keeps the positions on the page, and "-" sends the text to standard output, so
        // equal text means equal pages.
        const auto pagesOf = [](const QString& pdfFile) {
            return run(QStringLiteral("pdftotext"),
                       {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")})
                .out;
        };
        const QByteArray pages = pagesOf(file);
        EXPECT_TRUE(pages.contains("Fliesen im Bad")) << pages.toStdString();
        EXPECT_EQ(pages, pagesOf(plain));
    }
}

// Embedding into a file that already carries an XML replaces it: one
// attachment, one associated file.
TEST_F(FacturXTest, EmbeddingAgainReplacesTheXml) {
    // Renders the pages into bytes, then embeds twice: the second embed works on the output of the
    // first. The result must hold one attachment, one /AF entry, and the bytes given to the second
    // call.
    QByteArray pages;
    ASSERT_EQ(PdfExport::drawArchival(doc, ws.path(QStringLiteral("x.pdf")), config, pages),
              QString());
    QByteArray first;
    ASSERT_EQ(FacturX::embed(pages, xml, first), QString());
    const QByteArray corrected = QByteArray(xml).replace("471102", "471103");
    QByteArray second;
    ASSERT_EQ(FacturX::embed(first, corrected, second), QString());

    const QString file = ws.path(QStringLiteral("neu.pdf"));
    // qpdf reads only files, so the bytes are written out first.
    ASSERT_EQ(TextFile::writeAtomically(file, second), QString());
    const ToolRun list = run(QStringLiteral("qpdf"), {QStringLiteral("--list-attachments"), file});
    // factur-x.xml must appear exactly once in qpdf's list of attachments.
    EXPECT_EQ(list.out.count("factur-x.xml"), 1) << list.out.toStdString();
    EXPECT_EQ(
        run(QStringLiteral("qpdf"), {QStringLiteral("--show-attachment=factur-x.xml"), file}).out,
        corrected);
    const PdfObjects pdf(file);
    EXPECT_EQ(pdf.resolve(pdf.dict(pdf.trailer()[u"/Root"])[u"/AF"]).toArray().size(), 1);
}

// What cannot become a Factur-X file is refused with a German reason, and
// nothing is made of it.
TEST_F(FacturXTest, EmbeddingRefusesWhatCannotBecomeAFacturXFile) {
    // Three inputs are refused. The plain PdfExport output has no PDF/A colour profile, "kein PDF"
    // is no PDF, and an empty XML is empty. The expected reason is a part of each German message.
    const QString plainFile = ws.path(QStringLiteral("plain.pdf"));
    ASSERT_EQ(PdfExport::write(doc, plainFile, config), QString());
    QByteArray archival;
    ASSERT_EQ(PdfExport::drawArchival(doc, plainFile, config, archival), QString());
    const struct {
        const char* name;
        QByteArray pdf;
        QByteArray xml;
        const char* reason;
    } cases[] = {
        {"plain PDF without colour profile", readFile(plainFile), xml, "PDF/A-Farbprofil"},
        {"no PDF", "kein PDF", xml, "konnte nicht eingebettet werden"},
        {"no XML", archival, "", "leer"},
    };
    for (const auto& c : cases) {
        // A fresh result for each case, so that bytes from an earlier case cannot hide output that
        // should not exist.
        QByteArray result;
        const QString error = FacturX::embed(c.pdf, c.xml, result);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason)))
            << c.name << ": " << error.toStdString();
        // A refusal must leave no output bytes at all.
        EXPECT_TRUE(result.isEmpty()) << c.name;
    }
}

// A file that cannot be written gives a German message and leaves an old
// file as it was, with nothing else beside it.
TEST_F(FacturXTest, AFailedWriteLeavesTheOldFile) {
    // Each case's target lies in a folder named after the case, so the folder listing sees only
    // that case's files. The cases are: a directory at the target, a missing parent folder, a
    // missing form file, and a file size limit of 2048 bytes.
    const QByteArray old = "ALT";
    enum class Existing { Nothing, OldFile, Folder };
    const struct {
        const char* name;
        const char* target;  // in a folder of its own
        Existing existing;
        const char* message;
        // By default the form path is the working form file and the size limit is 0, which means
        // no limit.
        const char* form = "/share/forms/Rechnung.txt";
        rlim_t sizeLimit = 0;
    } cases[] = {
        {"folder", "Ordner", Existing::Folder, "ist ein Ordner"},
        {"missing folder", "fehlt/rechnung.pdf", Existing::Nothing, "Den Ordner"},
        {"missing form file", "rechnung.pdf", Existing::OldFile, "Formatierungsdatei",
         "/share/forms/Fehlt.txt"},
        {"full disk", "rechnung.pdf", Existing::OldFile, "Schreibfehler",
         "/share/forms/Rechnung.txt", 2048},
    };
    for (const auto& c : cases) {
        const QDir folder(ws.path(QString::fromUtf8(c.name)));
        ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
        const QString target = folder.filePath(QString::fromUtf8(c.target));
        // OldFile cases write "ALT" first. The Folder case creates a directory where the file
        // should go.
        if (c.existing == Existing::OldFile) {
            ASSERT_EQ(TextFile::writeAtomically(target, old), QString());
        } else if (c.existing == Existing::Folder) {
            ASSERT_TRUE(folder.mkdir(QString::fromUtf8(c.target)));
        }
        // A copy, so the changed form path stays out of the fixture's config and out of later
        // cases.
        ConfigStore changed = config;
        changed.setFormular(FormKey::RechnungNormal,
                            QStringLiteral(KESTROVAN_SOURCE_DIR) + QLatin1String(c.form));
        QString error;
        {
            // The limit lives only around the write. Its destructor runs at the end of the block,
            // before the checks read files.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit > 0) {
                limit.emplace(c.sizeLimit);
            }
            error = FacturX::write(doc, xml, target, changed);
        }
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message)))
            << c.name << ": " << error.toStdString();
        // The old file must keep its bytes. Hidden entries are listed too, so a leftover temporary
        // file beside the target would fail the check.
        if (c.existing == Existing::OldFile) {
            EXPECT_EQ(readFile(target), old) << c.name;
            EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{c.target})
                << c.name;
        }
    }
}

}  // namespace
