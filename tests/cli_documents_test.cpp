/*
 * Tests the document commands of the command-line program against a workspace made by "init
 * --demo", plus one stored client invoice. The fixture builds that invoice through
 * DocumentController with scripted prompts, saves it, and keeps its Index. Each test then runs the
 * CLI as a separate process, usually through cli(), which adds --home and the workspace folder.
 * The checks cover exit codes (0 success, 1 refused or failed, 2 wrong call), exact stdout and
 * stderr text, and the files left on disk. The commands covered are listing, showing, XML, PDF,
 * e-invoice and Factur-X output, saving JSON documents, and writing output files only whole.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>

#include "app/ConfigFiles.h"
#include "document/DocumentType.h"
#include "output/DocumentController.h"
#include "support/DocBuilder.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

using namespace DocBuilder;

// A demo workspace with one stored client invoice.
class CliDocumentsTest : public ::testing::Test {
  protected:
    CliDocumentsTest() {
        folder = ws.path(QStringLiteral("firma"));
        // The workspace must exist before its configuration can be read, so init runs first and
        // must succeed.
        EXPECT_EQ(runCli({QStringLiteral("init"), folder, QStringLiteral("--demo")}).exitCode, 0);
        config = ConfigStore(Workspace(folder));
        // A separate ScriptedPrompts is used for reading Konfig.txt and Formulare.txt, so that
        // reading cannot use up the answer scripted below for the save.
        ScriptedPrompts quiet;
        ConfigFiles::readKonfig(config, quiet);
        ConfigFiles::readFormulare(config, quiet);

        ScriptedPrompts prompts;
        prompts.answerYesNo(false);  // no XML now
        // The controller edits and saves the document it returns from document(), using the
        // configuration read above.
        DocumentController controller(config, prompts);
        CQuabexDoc& doc = controller.document();
        // initializeNew runs first, so that the fields set below are not left to whatever
        // initialization assigns.
        DocumentType::initializeNew(doc, config);
        doc.header.datum = QDate(2010, 3, 15);
        doc.header.fortlaufendeNummer = QStringLiteral("42");
        doc.header.ausfuehrungszeitraum = QStringLiteral("01.03.2010");
        doc.header.zeitraum = PeriodParts{"01", "03", "2010"};
        doc.header.spezialinfo = {"12/3/T", "01.02.2010", "654321/12/3/T", "1234567-003-012", ""};
        doc.header.auftragssumme = QStringLiteral("500");
        doc.header.arbeitsbeginn = QStringLiteral("08.02.2010");
        doc.header.kunde = QStringLiteral("Maria Steindl");
        // One position of 2.000 units at 15.00 gives 30.00, followed by a final sum row; the tests
        // below expect a net sum of 30.00.
        doc.rows = {position({.anzahl = "2.000",
                              .lohn = "10.00",
                              .sonstiges = "5.00",
                              .einheitspreis = "15.00",
                              .gesamt = "30.00",
                              .pos = "03.01010",
                              .text = "Mauerwerk"}),
                    finalSum()};
        // save() must report Saved; the stored Index is read from the header only after it.
        EXPECT_EQ(controller.save(), DocumentController::SaveResult::Saved);
        // The Index as text is the number the tests pass to show, xml, pdf and einvoice.
        index = QString::number(doc.header.index);
    }

    // Putting "--home folder" in front points every call at this fixture's workspace; tests that
    // need no --home, or a second runCli argument, call runCli directly.
    CliResult cli(QStringList arguments) {
        arguments.prepend(folder);
        arguments.prepend(QStringLiteral("--home"));
        return runCli(arguments);
    }

    // ws owns the temporary directory; folder is its "firma" subfolder, created by init.
    TempWorkspace ws;
    QString folder;
    ConfigStore config;
    QString index;
};

TEST_F(CliDocumentsTest, ListShowXmlAndPdf) {
    const CliResult list = cli({QStringLiteral("list")});
    // On failure, stderr is printed, so a broken command shows its German message.
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    // The demo's two documents first, newest first; ours from 2010 last.
    EXPECT_EQ(list.out.count(QLatin1Char('\n')), 3);
    // The columns are tab-separated: Index, type, number, customer, an empty column, date and
    // amount; 36.00 is the 30.00 net sum plus 20 percent.
    EXPECT_TRUE(list.out.endsWith(
        index + QStringLiteral("\tRechnung\t42\tMaria Steindl\t\t15.03.2010\t36.00\n")))
        << list.out.toStdString();

    const CliResult show = cli({QStringLiteral("show"), index});
    ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
    // show prints one line per row; the first field is the row kind, P for the position and S for
    // the sum row, followed by position number and quantity.
    const QStringList lines = show.out.split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("P\t03.01010\t2.000\t")));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("S\t")));
    EXPECT_TRUE(show.out.contains(QStringLiteral("Summe netto: 30.00\n")));

    const CliResult xml = cli({QStringLiteral("xml"), index});
    ASSERT_EQ(xml.exitCode, 0) << xml.err.toStdString();
    // Without --out, the XML goes into the workspace's XML folder and its path is printed; the
    // name joins the date 20100315 with the number 42 padded to 00042.
    EXPECT_EQ(xml.out.trimmed(), QDir(folder).filePath(QStringLiteral("XML/20100315_00042.xml")));
    const QString out = ws.path(QStringLiteral("rechnung.xml"));
    EXPECT_EQ(cli({QStringLiteral("xml"), index, QStringLiteral("--out"), out}).exitCode, 0);
    // More than 1000 bytes only shows that a full document was written, not an empty or truncated
    // file.
    EXPECT_TRUE(QFileInfo(out).size() > 1000);

    const QString pdf = ws.path(QStringLiteral("rechnung.pdf"));
    const CliResult printed = cli({QStringLiteral("pdf"), index, pdf});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Every PDF begins with the five bytes "%PDF-".
    EXPECT_TRUE(file.read(5) == "%PDF-");
}

// The demo invoice as e-invoice, the XML alone and inside the Factur-X PDF;
// our invoice has no customer address and is refused, with exit 1.
TEST_F(CliDocumentsTest, EInvoiceAsXmlAndFacturXPdf) {
    const QString xml = ws.path(QStringLiteral("e-rechnung.xml"));
    // Document 1 is a demo document that has a customer address, so it can become an e-invoice.
    const CliResult written = cli({QStringLiteral("einvoice"), QStringLiteral("1"), xml});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    const QByteArray bytes = ws.readFile(QStringLiteral("e-rechnung.xml"));
    // This ID declares that the XML follows the EN 16931 specification.
    EXPECT_TRUE(bytes.contains("<ram:ID>urn:cen.eu:en16931:2017</ram:ID>"));

    const QString pdf = ws.path(QStringLiteral("e-rechnung.pdf"));
    const CliResult facturX =
        cli({QStringLiteral("pdf"), QStringLiteral("1"), pdf, QStringLiteral("--facturx")});
    ASSERT_EQ(facturX.exitCode, 0) << facturX.err.toStdString();
    // qpdf must be on PATH; with --show-attachment it writes the embedded factur-x.xml to stdout.
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-attachment=factur-x.xml"), pdf});
    ASSERT_TRUE(qpdf.waitForFinished(60000));
    // The attachment must equal the standalone XML byte for byte, so both commands produce the
    // same e-invoice.
    EXPECT_EQ(qpdf.readAllStandardOutput(), bytes);

    const QString refusedFile = ws.path(QStringLiteral("abgelehnt.xml"));
    // The fixture invoice has no customer address, so einvoice must refuse it.
    const CliResult refused = cli({QStringLiteral("einvoice"), index, refusedFile});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, QStringLiteral("Das Dokument kann keine E-Rechnung werden:\n"
                                          "- Die Anschrift des Kunden fehlt.\n"));
    // A refusal must not leave even an empty output file behind.
    EXPECT_FALSE(QFileInfo::exists(refusedFile));

    // Never into what the command reads: the database, the JSON document.
    const QString database = config.databasePath();
    // The size is taken before the call, so a write into the database can be detected.
    const qint64 size = QFileInfo(database).size();
    const CliResult intoDatabase = cli({QStringLiteral("einvoice"), QStringLiteral("1"), database});
    EXPECT_EQ(intoDatabase.exitCode, 1);
    EXPECT_TRUE(intoDatabase.err.contains(QStringLiteral("ist die Datenbank")))
        << intoDatabase.err.toStdString();
    EXPECT_EQ(QFileInfo(database).size(), size);
    const QString json = ws.path(QStringLiteral("dokument.json"));
    const CliResult shown =
        cli({QStringLiteral("show"), QStringLiteral("1"), QStringLiteral("--json")});
    ASSERT_EQ(shown.exitCode, 0);
    // The JSON of document 1 is saved to a file, so pdf can read a document from it instead of
    // from the database.
    ws.writeFile(QStringLiteral("dokument.json"), shown.out.toUtf8());
    const QByteArray before = ws.readFile(QStringLiteral("dokument.json"));
    const CliResult intoSource =
        cli({QStringLiteral("pdf"), json, json, QStringLiteral("--facturx")});
    EXPECT_EQ(intoSource.exitCode, 1);
    EXPECT_EQ(ws.readFile(QStringLiteral("dokument.json")), before);
}

TEST_F(CliDocumentsTest, UnknownDocumentAndMissingFormFile) {
    // show and xml both look up a stored document by Index; 999 is not among the few stored, so
    // both must fail with the same message.
    for (const char* command : {"show", "xml"}) {
        const CliResult r = cli({QString::fromLatin1(command), QStringLiteral("999")});
        EXPECT_EQ(r.exitCode, 1) << command;
        EXPECT_TRUE(
            r.err.contains(QStringLiteral("kein gespeichertes Dokument mit der Nummer 999")))
            << command;
    }
    // Deleting this form file leaves pdf without the form it needs for the fixture invoice.
    QFile::remove(QDir(folder).filePath(QStringLiteral("Formulare/Rechnung_WW.txt")));
    const QString pdf = ws.path(QStringLiteral("nicht.pdf"));
    const CliResult r = cli({QStringLiteral("pdf"), index, pdf});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Formulardatei"))) << r.err.toStdString();
    // A failed print must not leave a partial PDF.
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

// "save" stores a JSON document as "Speichern" does and prints its Index.
TEST_F(CliDocumentsTest, SaveStoresAJsonDocument) {
    const QString json = ws.path(QStringLiteral("neu.json"));
    // ASSERT_TRUE inside the lambda only returns from the lambda, so a failed open shows as a
    // failure but the test goes on.
    const auto write = [&](const QByteArray& text) {
        QFile file(json);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // list prints one line per stored document, so counting newlines counts documents.
    const auto documents = [&] {
        return cli({QStringLiteral("list")}).out.count(QLatin1Char('\n'));
    };
    const int before = documents();
    // An ordinary invoice with its period, no number: the next one of 2010 is
    // proposed, after the fixture's 42.
    write(R"({"header": {"Dokumenttyp": "Rechnung", "Datum": "2010-06-01", "WW": false,
              "Ausfuehrungszeitraum": "01.06.2010", "Kunde": "Huber"},
              "rows": [["", "P", "", "2.000", "Stk", "Arbeit", "-", "-", "10.00", "20.00",
                        "", "", "", "", ""]]})");
    const CliResult first = cli({QStringLiteral("save"), json});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    // save prints the new Index on stdout.
    const QString index = first.out.trimmed();
    EXPECT_EQ(documents(), before + 1);
    // The --json form of show is read back to check the proposed number.
    const CliResult shown = cli({QStringLiteral("show"), index, QStringLiteral("--json")});
    EXPECT_TRUE(shown.out.contains(QStringLiteral("\"FortlaufendeNummer\": \"43\"")))
        << shown.out.toStdString();

    // With its Index it overwrites; with --new it is stored once more.
    QFile stored(json);
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    // The JSON from show carries the Index of the stored document, which makes the next save an
    // overwrite.
    stored.write(shown.out.toUtf8());
    stored.close();
    // Overwriting prints the same Index and adds no document.
    EXPECT_EQ(cli({QStringLiteral("save"), json}).out.trimmed(), index);
    EXPECT_EQ(documents(), before + 1);
    // --new stores the same content under a fresh Index, so the count rises to two more than
    // before.
    const CliResult again = cli({QStringLiteral("save"), json, QStringLiteral("--new")});
    EXPECT_NE(again.out.trimmed(), index);
    EXPECT_EQ(documents(), before + 2);

    // A client invoice without its period: not stored, the question on stderr.
    write(R"({"header": {"Dokumenttyp": "Rechnung", "WW": true}, "rows": []})");
    const CliResult refused = cli({QStringLiteral("save"), json});
    EXPECT_EQ(refused.exitCode, 1);
    // The question and its automatic answer "Nein" appear on stderr, and nothing is stored.
    EXPECT_TRUE(refused.err.contains(
        QStringLiteral("Ausführungszeitraum wurde nicht angegeben. Trotzdem speichern? -> Nein")))
        << refused.err.toStdString();
    EXPECT_EQ(documents(), before + 2);
}

// A PDF or XML file goes only where it can be written whole. A device, a
// pipe, a missing or read-only folder and a full disk each give a message
// and exit 1, and leave an old file as it was and nothing else behind.
TEST_F(CliDocumentsTest, OutputFilesAreWrittenWholeOrNotAtAll) {
    // Some cases depend on privileges: only root can create a device node, and folder permissions
    // do not stop root.
    const bool root = ::geteuid() == 0;
    // An ordinary invoice as JSON: printed without the database.
    const QString json = ws.path(QStringLiteral("rechnung.json"));
    {
        QFile file(json);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // No Index and no database lookup: pdf reads this file directly, so the write target is
        // the only thing that can fail.
        file.write(R"({"header": {"Dokumenttyp": "Rechnung", "WW": false},
                       "rows": [["", "P", "", "1.000", "Stk", "Arbeit", "-", "-", "10.00",
                                 "10.00", "", "", "", "", ""]]})");
    }
    // Whenever a case places an existing file at the target, it holds these bytes, and they must
    // still be there afterwards.
    const QByteArray old = "ALT";
    struct Target {
        const char* name;
        std::function<QString(const QDir&)> make;  // the path to write to
        const char* message;
        // sizeLimit is passed to runCli; only the full-disk case sets it, to 1.
        int sizeLimit = 0;
        bool asRoot = true;  // whether the case can be made as root
        bool asUser = true;  // and as another user
    };
    // Writes alt.out with the old bytes in the case folder and returns its path, so there is an
    // existing file that must survive the failed write.
    const auto oldFile = [&old](const QDir& dir) {
        QFile file(dir.filePath(QStringLiteral("alt.out")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
        return file.fileName();
    };
    // Runs an external tool to make a special file; true when it exits with 0.
    const auto special = [](const QString& program, const QStringList& arguments) {
        return QProcess::execute(program, arguments) == 0;
    };
    const Target targets[] = {
        {"device",
         [&](const QDir& dir) {
             const QString path = dir.filePath(QStringLiteral("voll"));
             // mknod makes a character device node with the given device numbers.
             EXPECT_TRUE(
                 special(QStringLiteral("mknod"),
                         {path, QStringLiteral("c"), QStringLiteral("1"), QStringLiteral("7")}));
             return path;
         },
         "keine gewöhnliche Datei", 0, true, false},
        {"fifo",
         [&](const QDir& dir) {
             const QString path = dir.filePath(QStringLiteral("pipe"));
             // A named pipe would block an ordinary writer.
             EXPECT_TRUE(special(QStringLiteral("mkfifo"), {path}));
             return path;
         },
         "keine gewöhnliche Datei"},
        {"missing folder",
         [](const QDir& dir) { return dir.filePath(QStringLiteral("fehlt/datei.out")); },
         "Den Ordner"},
        {"read-only folder",
         [&](const QDir& dir) {
             const QString path = oldFile(dir);
             // The folder becomes read and execute only; alt.out itself stays writable, but no new
             // entry can be made in the folder.
             QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
             return path;
         },
         "konnte nicht geschrieben werden", 0, false, true},
        {"full disk", oldFile, "Schreibfehler", 1},
    };
    // Each case and format gets its own folder ziel1, ziel2 and so on, so the entry lists compare
    // only that case's files.
    int number = 0;
    for (const Target& target : targets) {
        // Cases that cannot be set up with the current privileges are skipped, not failed.
        if ((root && !target.asRoot) || (!root && !target.asUser)) {
            continue;
        }
        for (const bool pdf : {true, false}) {
            if (!pdf && target.sizeLimit > 0) {
                continue;  // the XML command reads the database, which needs room
            }
            SCOPED_TRACE(std::string(target.name) + (pdf ? " (PDF)" : " (XML)"));
            const QDir dir(ws.path(QStringLiteral("ziel%1").arg(++number)));
            ASSERT_TRUE(QDir().mkpath(dir.path()));
            const QString path = target.make(dir);
            // System entries are included, so devices and pipes are counted; an entry list that is
            // equal afterwards means no temporary or partial file remains.
            const QStringList before =
                dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
            // PDF prints the JSON file; XML writes the stored fixture invoice by its Index with
            // --out.
            const QStringList arguments =
                pdf ? QStringList{QStringLiteral("--home"), folder, QStringLiteral("pdf"), json,
                                  path}
                    : QStringList{QStringLiteral("--home"), folder, QStringLiteral("xml"), index,
                                  QStringLiteral("--out"),  path};
            const CliResult result = runCli(arguments, target.sizeLimit);
            // Owner write permission is restored before the checks, so the read-only folder can be
            // changed again afterwards.
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
            EXPECT_EQ(result.exitCode, 1) << result.out.toStdString();
            EXPECT_TRUE(result.err.contains(QString::fromUtf8(target.message)))
                << result.err.toStdString();
            EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                      before);
            // Only regular files are compared; device, pipe and missing-folder targets hold no old
            // content.
            if (QFileInfo(path).isFile()) {
                QFile written(path);
                ASSERT_TRUE(written.open(QIODevice::ReadOnly));
                EXPECT_EQ(written.readAll(), old);
            }
        }
    }
    // An empty name is a wrong call.
    EXPECT_EQ(cli({QStringLiteral("xml"), index, QStringLiteral("--out"), QString()}).exitCode, 2);
}

}  // namespace
