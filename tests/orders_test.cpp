/*
 * Tests the import of order XML into AuftragslisteWW, on both database engines. The paths cover
 * single byte buffers, a folder with its failure report and protocol, an FTP download that removes
 * fetched files from the server, and two command-line processes importing the same files at once.
 * The order list is also tested: its filters and row limit, row texts and styles, marking orders
 * finished, the completion report, the orders command line and user date parsing. The fixture
 * fixes the clock to 2010-04-01 08:00, so date stamps and protocol prefixes can be compared
 * literally.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSqlRecord>
#include <QThread>
#include <optional>

#include "app/ConfigFiles.h"
#include "common/Clock.h"
#include "db/DbConnection.h"
#include "db/Schema.h"
#include "orders/OrderDownload.h"
#include "orders/OrderImport.h"
#include "orders/OrdersList.h"
#include "support/FtpServer.h"
#include "support/RecordingReport.h"
#include "support/TempWorkspace.h"
#include "transfer/FtpTransfer.h"

namespace {

// An order file with every element; a value given in elements replaces the
// default of that element (raw bytes, so a test can hand in any encoding).
QByteArray orderFile(const QList<std::pair<const char*, QByteArray>>& elements = {}) {
    // The default AssignmentIndex is the order number that the import tests look up.
    QList<std::pair<const char*, QByteArray>> all = {
        {"AssignmentIndex", "1234567-003-012"},
        {"PartnerName", "Baufirma"},
        {"KD", "12"},
        {"GT", "3"},
        {"ReceiptNumber", "R-77"},
        {"PlaceOfAssignment", "Hauptplatz 1"},
        {"ZIP", "1100"},
        {"ThingsToDo", "Fenster tauschen"},
        {"Sum", "1234.50"},
        {"AssignmentDate", "2010-03-15"},
        {"StartAssignmentOn", "2010-03-20"},
        {"ForemanPartnerName", "Maier"},
        {"Storno", "false"},
        {"HeadPartnerName", "Huber"},
    };
    // A name missing from the defaults changes nothing, and the element order always stays that of
    // the defaults.
    for (const auto& [name, value] : elements) {
        for (auto& element : all) {
            if (qstrcmp(element.first, name) == 0) {
                element.second = value;
            }
        }
    }
    // Values are spliced in as bytes without escaping, so a test can send entities, line breaks or
    // non-UTF-8 bytes even though the header says UTF-8.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Assignment>\r\n";
    for (const auto& [name, value] : all) {
        xml += "  <" + QByteArray(name) + ">" + value + "</" + QByteArray(name) + ">\r\n";
    }
    return xml + "</Assignment>\r\n";
}

// Each test runs on both engines.
class OrdersTest : public ::testing::TestWithParam<DbEngine> {
  protected:
    // ws must be declared before config, since config is built from ws.config() and members are
    // initialised in declaration order.
    OrdersTest() : ws(GetParam()), config(ws.config()) {
        // Fixing the time makes Datumstempel read 2010-04-01 and makes every protocol line start
        // with "01.04.2010 08:00:00 - ".
        Clock::setFixed(QDateTime(QDate(2010, 4, 1), QTime(8, 0)));
        QDir().mkpath(ws.path(QStringLiteral("Protokolle")));
        // The protocol folder is created before the configuration names it as the
        // Protokollverzeichnis.
        ConfigFiles::applyKonfigLines(
            config, {QStringLiteral("Protokollverzeichnis=Protokolle;"),
                     QStringLiteral("Firmencode=4711;"), QStringLiteral("FTPVerschluesselung=0;")});
    }
    // The clock is reset so that the fixed time does not leak into later tests.
    ~OrdersTest() override { Clock::reset(); }

    QSqlRecord order(const QString& number) {
        DbConnection c(ws.database());
        QSqlQuery q = c.exec(
            QStringLiteral("SELECT * FROM AuftragslisteWW WHERE \"Auftragsnummer\" = ?"), {number});
        // When no row exists, an empty record is returned, so tests check for absence with
        // isEmpty.
        return q.next() ? q.record() : QSqlRecord();
    }
    int orderCount() {
        DbConnection c(ws.database());
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM AuftragslisteWW")).toInt();
    }
    QStringList protocolLines() const {
        // Lines are split on CRLF, and empty parts are dropped, so a trailing line break adds no
        // line.
        return QString::fromLatin1(ws.readFile(QStringLiteral("Protokolle/Protokoll.txt")))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    TempWorkspace ws;
    ConfigStore config;
    RecordingReport report;
};

TEST_P(OrdersTest, ImportReadsTheValuesAsSent) {
    // Dates must not depend on the user's locale.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        const char* what;
        QList<std::pair<const char*, QByteArray>> elements;
        const char* column;
        QVariant stored;
    } cases[] = {
        {"one pass of &amp;", {{"PlaceOfAssignment", "M&amp;amp;amp;"}}, "Adresse", "M&amp;amp;"},
        {"line breaks go",
         {{"ThingsToDo", "Fenster\r\ntauschen\nund\rputzen"}},
         "Auftragsbeschreibung",
         "Fenstertauschenundputzen"},
        {"UTF-8 letters",
         {{"PlaceOfAssignment",
           "Stra\xc3\x9f"
           "e \xc3\xa4\xc3\x84\xc3\xb6\xc3\x96\xc3\xbc\xc3\x9c"}},
         "Adresse",
         QStringLiteral("Straße äÄöÖüÜ")},
        {"other UTF-8 and Windows-1252 bytes",
         {{"PlaceOfAssignment", "Caf\xc3\xa9 M\xfcller"}},
         "Adresse",
         QStringLiteral("Café Müller")},
        {"quotes",
         {{"PlaceOfAssignment", "Gasse \"Alt\" 5, Tor 'B'"}},
         "Adresse",
         QStringLiteral("Gasse \"Alt\" 5, Tor 'B'")},
        {"spaces stay", {{"ForemanPartnerName", " Maier "}}, "Verantwortlicher", " Maier "},
        {"date with a time part",
         {{"AssignmentDate", "2010-03-16T08:30:00"}},
         "Auftragsdatum",
         "2010-03-16"},
        {"German date", {{"AssignmentDate", "16.03.2010"}}, "Auftragsdatum", "2010-03-16"},
        {"German date and time",
         {{"AssignmentDate", "16.03.2010 08:30"}},
         "Auftragsdatum",
         "2010-03-16"},
        {"no start of work", {{"StartAssignmentOn", ""}}, "Arbeitsbeginn", QVariant()},
        {"sum", {{"Sum", "99.95"}}, "Auftragssumme", 99.95},
        {"KD", {{"KD", " 16"}}, "KD", 16},
        {"a new order is never cancelled", {{"Storno", "true"}}, "Storno", 0},
        {"today's stamp", {}, "Datumstempel", "2010-04-01"},
    };
    for (const auto& c : cases) {
        {
            // The table is emptied before each case, so each import is a first import and must
            // report Inserted.
            DbConnection connection(ws.database());
            connection.exec(QStringLiteral("DELETE FROM AuftragslisteWW"));
        }
        OrderImporter importer(ws.database());
        const OrderImporter::Result result = importer.importBytes(orderFile(c.elements));
        ASSERT_EQ(result.outcome, OrderImporter::Outcome::Inserted)
            << c.what << result.error.toStdString();
        const QVariant stored =
            order(QStringLiteral("1234567-003-012")).value(QLatin1String(c.column));
        // A null expectation requires SQL NULL, a double is compared with tolerance, and any other
        // value is compared as text.
        if (c.stored.isNull()) {
            EXPECT_TRUE(stored.isNull()) << c.what << stored.toString().toStdString();
        } else if (c.stored.typeId() == QMetaType::Double) {
            EXPECT_DOUBLE_EQ(stored.toDouble(), c.stored.toDouble()) << c.what;
        } else {
            EXPECT_EQ(stored.toString(), c.stored.toString()) << c.what;
        }
    }
    QLocale::setDefault(before);
}

TEST_P(OrdersTest, LaterFileUpdatesTheOrderAndCarriesItsCancellation) {
    OrderImporter importer(ws.database());
    // The first import inserts the order. Every later file with the same AssignmentIndex updates
    // it.
    ASSERT_EQ(importer.importBytes(orderFile()).outcome, OrderImporter::Outcome::Inserted);
    {
        DbConnection c(ws.database());
        // The completion columns are set directly, to show that later files leave them untouched.
        c.exec(
            QStringLiteral("UPDATE AuftragslisteWW SET \"DatumFertig\" = '2010-03-30', "
                           "\"Fertigstellungsmeldung\" = 1"));
    }
    const struct {
        const char* storno;
        bool cancelled;
    } cases[] = {{"TRUE", true}, {"false", false}, {"True", true},
                 {"1", false},   {" true", false}, {"true", true}};
    int day = 2;
    for (const auto& c : cases) {
        // day is incremented after use: the first pass sets April 2 and leaves day at 3, so the
        // check below compares against day - 1.
        Clock::setFixed(QDateTime(QDate(2010, 4, day++), QTime(8, 0)));
        const OrderImporter::Result result =
            importer.importBytes(orderFile({{"Storno", c.storno}, {"ZIP", "1210"}}));
        EXPECT_EQ(result.outcome, OrderImporter::Outcome::Updated) << c.storno;
        const QSqlRecord r = order(QStringLiteral("1234567-003-012"));
        EXPECT_EQ(r.value(QStringLiteral("Storno")).toInt() != 0, c.cancelled) << c.storno;
        EXPECT_EQ(r.value(QStringLiteral("Datumstempel")).toString(),
                  QDate(2010, 4, day - 1).toString(Qt::ISODate));
    }
    // Six updates still leave a single row, which carries the ZIP of the last file.
    EXPECT_EQ(orderCount(), 1);
    const QSqlRecord r = order(QStringLiteral("1234567-003-012"));
    EXPECT_EQ(r.value(QStringLiteral("PLZ")).toInt(), 1210);
    // Completion data stay.
    EXPECT_EQ(r.value(QStringLiteral("DatumFertig")).toString(), QStringLiteral("2010-03-30"));
    EXPECT_EQ(r.value(QStringLiteral("Fertigstellungsmeldung")).toInt(), 1);
}

TEST(OrderFile, ValuesAreCutByTags) {
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"<KD>12</KD>", "12"},
        {"<KD>1<KD>2</KD>", "12"},   // further start tags go
        {"<KD>12", ""},              // no end tag
        {"12</KD><KD>5</KD>", "5"},  // from the first start tag on
        {"12</KD>", "12"},           // no start tag: the whole text
        {"<GT>3</GT>", ""},          // neither tag
        {"<kd>12</kd>", ""},         // tags are compared as written
        {"<KD></KD>", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OrderImport::elementValue(QString::fromLatin1(c.text), QStringLiteral("KD")),
                  QString::fromLatin1(c.value))
            << c.text;
    }
    // "&am" and "p;" on two lines are not joined into an entity.
    EXPECT_EQ(OrderImport::readText("A&am\r\np;B"), QStringLiteral("A&amp;B"));
}

TEST_P(OrdersTest, FilesThatDoNotFitAreReportedAndTheNextIsRead) {
    const QString folder = ws.path(QStringLiteral("Auftraege"));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } files[] = {
        {"a.xml", orderFile({{"AssignmentIndex", "A"}, {"KD", "zwölf"}}),
         "KD ist keine ganze Zahl: \"zwölf\"."},
        {"b.xml", orderFile({{"AssignmentIndex", "B"}}), nullptr},
        {"c.xml", orderFile({{"AssignmentIndex", "C"}, {"AssignmentDate", "gestern"}}),
         "AssignmentDate ist kein Datum: \"gestern\"."},
        {"d.xml", orderFile({{"AssignmentIndex", "D"}, {"Sum", ""}}), "Sum ist keine Zahl: \"\"."},
        {"e.XML", orderFile({{"AssignmentIndex", "E"}, {"GT", ""}}),
         "GT ist keine ganze Zahl: \"\"."},
        {"f.xml", "<Assignment></Assignment>", "Die Auftragsnummer (AssignmentIndex) fehlt."},
        {"g.xml", orderFile({{"AssignmentIndex", "G"}, {"StartAssignmentOn", "32.13.2010"}}),
         "StartAssignmentOn ist kein Datum: \"32.13.2010\"."},
        {"h.xml", orderFile({{"AssignmentIndex", "H"}}), nullptr},
        {"notes.txt", "not an order", nullptr},
    };
    for (const auto& f : files) {
        ws.writeFile(QStringLiteral("Auftraege/") + QLatin1String(f.name), f.bytes);
    }
    { DbConnection create(ws.database()); }
    // Of the nine files, notes.txt is skipped and e.XML is read despite its upper-case extension.
    // Six of the eight XML files fail, and the returned 6 is their count.
    EXPECT_EQ(OrderImport::importFolder(folder, ws.database(), report, ProtocolLog(config)), 6);

    QStringList expected;
    for (const auto& f : files) {
        // The expected failures follow the array's alphabetical order, so the folder's files are
        // reported in name order.
        if (f.reason) {
            expected.append(QStringLiteral("FEHLER beim Einlesen von %1: %2")
                                .arg(QLatin1String(f.name), QString::fromUtf8(f.reason)));
        }
    }
    // The summary counts only XML files: 2 read out of 8.
    expected.append(QStringLiteral("2 von 8 Auftragsdateien eingelesen"));
    EXPECT_EQ(report.entries, expected);
    EXPECT_EQ(orderCount(), 2);
    EXPECT_FALSE(order(QStringLiteral("B")).isEmpty());
    EXPECT_FALSE(order(QStringLiteral("H")).isEmpty());
    // The files stay, and the protocol names each that failed.
    EXPECT_TRUE(QFile::exists(ws.path(QStringLiteral("Auftraege/a.xml"))));
    const QStringList lines = protocolLines();
    // The protocol gets one line per failure and no summary line, so there are six lines.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.first(), QStringLiteral("01.04.2010 08:00:00 - ") + expected.first());
}

TEST_P(OrdersTest, DownloadFetchesImportsAndRemovesOnlyWhatArrived) {
    const QString served = ws.path(QStringLiteral("server"));
    // The files are put in the folder named by Firmencode=4711, which the download uses first.
    QDir().mkpath(served + QStringLiteral("/4711"));
    FtpServer::Options options;
    // The test server refuses b.xml, which makes its transfer fail while the other files go
    // through.
    options.refused = QStringList{QStringLiteral("b.xml")};
    FtpServer server(served, options);
    ASSERT_TRUE(server.started());
    const QDateTime sent = QDateTime::currentDateTimeUtc().addSecs(-60);
    server.putFile(QStringLiteral("4711/a.xml"), orderFile({{"AssignmentIndex", "A"}}), sent);
    server.putFile(QStringLiteral("4711/b.xml"), orderFile({{"AssignmentIndex", "B"}}), sent);
    server.putFile(QStringLiteral("4711/c.XML"), orderFile({{"AssignmentIndex", "C"}, {"KD", "x"}}),
                   sent);
    server.putFile(QStringLiteral("4711/readme.txt"), "kein Auftrag", sent);
    // An old copy of the same name is replaced.
    ws.writeFile(QStringLiteral("Auftraege/a.xml"), "alt");
    { DbConnection create(ws.database()); }

    FtpTransfer transfer(config,
                         ConnectionValues{QStringLiteral("127.0.0.1:%1").arg(server.port()),
                                          server.user(), server.password()},
                         report);
    transfer.setTimeouts(5, 5);
    transfer.setErrorInStatus(true);
    EXPECT_TRUE(OrderDownload::run(transfer, config));

    const QString local = QDir::toNativeSeparators(ws.path(QStringLiteral("Auftraege")));
    ASSERT_GE(report.entries.size(), 7) << report.entries.join('\n').toStdString();
    EXPECT_EQ(report.entries.first(), QStringLiteral("Öffne Verbindung"));
    // A success shows up in the report only as "Download a.xml". Its "erfolgreich" line goes to
    // the protocol alone, while failures appear in both.
    EXPECT_TRUE(report.entries.contains(QStringLiteral("Download a.xml")));
    EXPECT_TRUE(report.entries.contains(
        QStringLiteral("FEHLER bei Übertragung von b.xml als %1/b.xml").arg(local)))
        << report.entries.join('\n').toStdString();
    EXPECT_TRUE(report.entries.contains(
        QStringLiteral("FEHLER beim Einlesen von c.XML: KD ist keine ganze Zahl: \"x\".")));
    EXPECT_FALSE(report.entries.contains(
        QStringLiteral("Übertragung von a.xml als %1/a.xml erfolgreich").arg(local)));
    EXPECT_EQ(report.entries.last(), QStringLiteral("Verbindung beendet"));
    EXPECT_TRUE(report.messages.isEmpty());

    // What arrived is gone from the server; what failed waits there.
    EXPECT_EQ(QDir(served + QStringLiteral("/4711")).entryList(QDir::Files),
              (QStringList{"b.xml", "readme.txt"}));
    // A failed transfer leaves no partial local file.
    EXPECT_FALSE(QFile::exists(ws.path(QStringLiteral("Auftraege/b.xml"))));
    EXPECT_EQ(ws.readFile(QStringLiteral("Auftraege/a.xml")),
              orderFile({{"AssignmentIndex", "A"}}));
    // The file that failed to import stays in the local folder, and only order A is stored.
    EXPECT_TRUE(QFile::exists(ws.path(QStringLiteral("Auftraege/c.XML"))));
    EXPECT_EQ(orderCount(), 1);
    EXPECT_FALSE(order(QStringLiteral("A")).isEmpty());

    const QStringList lines = protocolLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("01.04.2010 08:00:00 - Übertragung von a.xml als "
                                              "%1/a.xml erfolgreich")
                                   .arg(local)))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(
        QStringLiteral("01.04.2010 08:00:00 - FEHLER bei Übertragung von b.xml als %1/b.xml")
            .arg(local)));

    // Without the firm's folder the files of the login folder are fetched.
    ConfigFiles::applyKonfigLines(config, {QStringLiteral("Firmencode=9999;")});
    server.putFile(QStringLiteral("d.xml"), orderFile({{"AssignmentIndex", "D"}}), sent);
    EXPECT_TRUE(OrderDownload::run(transfer, config));
    EXPECT_FALSE(order(QStringLiteral("D")).isEmpty());
}

// Two workstations read the same order files at the same moment: each
// order is stored once, read in by one of them and updated by the other.
TEST_P(OrdersTest, TwoWorkstationsImportingTheSameFilesStoreEachOrderOnce) {
    ws.writeKonfigWithDatabase();
    QStringList files;
    for (int i = 1; i <= 30; ++i) {
        // Each name is padded to two digits, so i = 1 gives "Eingang/01.xml".
        const QString name = QStringLiteral("Eingang/%1.xml").arg(i, 2, 10, QLatin1Char('0'));
        ws.writeFile(name, orderFile({{"AssignmentIndex", "P-" + QByteArray::number(i)}}));
        files.append(ws.path(name));
    }
    { DbConnection create(ws.database()); }
    const QStringList arguments = QStringList{QStringLiteral("--home"), ws.path(QString()),
                                              QStringLiteral("orders"), QStringLiteral("import")} +
                                  files;
    // On the server the test holds back every write to the orders until both
    // workstations wait, so that both have reached the first order together.
    std::optional<DbConnection> door;
    std::optional<Transaction> doorTransaction;
    // Only on Postgres does a transaction hold a SHARE lock on the table. That lock blocks the row
    // writes of both processes until it is committed.
    if (GetParam() == DbEngine::Postgres) {
        door.emplace(ws.database());
        doorTransaction.emplace(*door);
        door->exec(QStringLiteral("LOCK TABLE AuftragslisteWW IN SHARE MODE"));
    }
    QProcess workstations[2];
    for (QProcess& process : workstations) {
        startCli(process, arguments);
    }
    if (door) {
        DbConnection watch(ws.database());
        const QString waiting = QStringLiteral(
            "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND "
            "wait_event_type = 'Lock'");
        // The loop polls until two sessions wait on a lock, giving up after 600 rounds of 50 ms
        // (about 30 seconds), and then commits to release both processes.
        for (int round = 0; round < 600 && watch.scalar(waiting).toInt() < 2; ++round) {
            QThread::msleep(50);
        }
        doorTransaction->commit();
    }
    QString output;
    for (QProcess& process : workstations) {
        // Each process gets up to 120000 ms, two minutes, to finish.
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        output += QString::fromUtf8(process.readAllStandardOutput());
    }
    // Across both processes, each of the 30 files is reported once as newly read and once as
    // updated.
    EXPECT_EQ(output.count(QStringLiteral(" neu eingelesen\n")), 30) << output.toStdString();
    EXPECT_EQ(output.count(QStringLiteral(" aktualisiert\n")), 30) << output.toStdString();
    DbConnection c(ws.database());
    // Both the row count and the distinct order numbers must be 30, so no order was stored twice.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM AuftragslisteWW")).toInt(), 30);
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT COUNT(DISTINCT \"Auftragsnummer\") FROM AuftragslisteWW"))
            .toInt(),
        30);
}

// Orders with their documents, one per state; the newest has two documents.
class OrdersListTest : public OrdersTest {
  protected:
    // Six orders are imported. O3 is then imported again with Storno true, because only a later
    // file can cancel an order.
    OrdersListTest() {
        OrderImporter importer(ws.database());
        const struct {
            const char* number;
            const char* date;
        } orders[] = {{"O1-open", "2010-03-05"},      {"O2-done-billed", "2010-03-04"},
                      {"O3-cancelled", "2010-03-03"}, {"O4-done", "2010-03-02"},
                      {"O5-billed", "2010-03-01"},    {"O6-newest", "2010-03-10"}};
        for (const auto& o : orders) {
            importer.importBytes(
                orderFile({{"AssignmentIndex", o.number}, {"AssignmentDate", o.date}}));
        }
        importer.importBytes(orderFile({{"AssignmentIndex", "O3-cancelled"},
                                        {"AssignmentDate", "2010-03-03"},
                                        {"Storno", "true"}}));
        DbConnection c(ws.database());
        // O2 and O4 get a completion date, which makes them the finished orders.
        c.exec(
            QStringLiteral("UPDATE AuftragslisteWW SET \"DatumFertig\" = '2010-03-31' WHERE "
                           "\"Auftragsnummer\" IN ('O2-done-billed', 'O4-done')"));
        // Documents are linked to orders through Spezialinfo3, which holds the order number. An
        // order with two documents gives two list rows.
        const auto document = [&](const char* order, const char* number, double net) {
            Schema::insert(c, QStringLiteral("Dokumente"),
                           {{QStringLiteral("Spezialinfo3"), QString::fromLatin1(order)},
                            {QStringLiteral("FortlaufendeNummer"), QString::fromLatin1(number)},
                            {QStringLiteral("Nettobetrag"), net},
                            {QStringLiteral("Datum"), QStringLiteral("2010-04-01")}});
        };
        document("O2-done-billed", "2010-0002", 100.0);
        document("O5-billed", "2010-0005", 500.0);
        document("O6-newest", "2010-0061", 61.0);
        document("O6-newest", "2010-0062", 62.5);
    }

    // numbers returns the order numbers of the loaded rows in list order, one entry per row.
    QStringList numbers(const OrderFilter& filter) {
        QStringList list;
        for (const OrderListRow& row : OrdersList::load(ws.database(), filter)) {
            list.append(row.auftragsnummer);
        }
        return list;
    }
};

TEST_P(OrdersListTest, FiltersAndMaximum) {
    const struct {
        bool unbilled;
        bool unfinished;
        int maximum;
        QStringList orders;
    } cases[] = {
        {false,
         false,
         500,
         {"O6-newest", "O6-newest", "O1-open", "O2-done-billed", "O3-cancelled", "O4-done",
          "O5-billed"}},
        {true, false, 500, {"O1-open", "O4-done"}},
        {false, true, 500, {"O6-newest", "O6-newest", "O1-open", "O5-billed"}},
        {true, true, 500, {"O6-newest", "O6-newest", "O1-open", "O4-done", "O5-billed"}},
        // The newest order once per document, however small the maximum.
        {false, false, 1, {"O6-newest", "O6-newest"}},
        {false, false, 2, {"O6-newest", "O6-newest"}},
        {false, false, 3, {"O6-newest", "O6-newest", "O1-open"}},
        {true, false, 1, {"O1-open"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numbers(OrderFilter{c.maximum, c.unbilled, c.unfinished}), c.orders)
            << c.unbilled << c.unfinished << c.maximum;
    }
}

TEST_P(OrdersListTest, RowsShowTheirStateInTextAndStyle) {
    const QList<OrderListRow> rows = OrdersList::load(ws.database(), OrderFilter{});
    const auto row = [&](const char* number) {
        for (const OrderListRow& r : rows) {
            if (r.auftragsnummer == QLatin1String(number)) {
                return r;
            }
        }
        return OrderListRow{};
    };
    const QStringList texts = row("O2-done-billed").texts();
    // The first two texts are left out of the comparison. From index 2 on come the order number
    // through the Storno flag, with the sum as "1234.5", dates as dd.MM.yyyy and the net amount
    // with two decimals.
    ASSERT_EQ(texts.size(), 17);
    EXPECT_EQ(texts.mid(2),
              (QStringList{"O2-done-billed", "R-77", "Hauptplatz 1", "1100", "Fenster tauschen",
                           "1234.5", "04.03.2010", "20.03.2010", "Maier", "31.03.2010", "",
                           "2010-0002", "100.00", "01.04.2010", "0"}));
    // Indices 11 to 16 run from the completion date through the Storno flag. For the open order
    // they are all empty except "0".
    EXPECT_EQ(row("O1-open").texts().mid(11, 6), (QStringList{"", "", "", "", "", "0"}));
    EXPECT_EQ(row("O3-cancelled").texts().at(OrdersList::Storno), QStringLiteral("1"));

    const struct {
        const char* number;
        OrderRowStyle style;
    } cases[] = {
        {"O1-open", {QColor(255, 100, 0), true, false}},
        {"O4-done", {QColor(30, 140, 50), true, false}},
        {"O2-done-billed", {QColor(Qt::black), false, false}},
        {"O5-billed", {QColor(Qt::black), false, false}},
        {"O3-cancelled", {QColor(Qt::black), false, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OrdersList::rowStyle(row(c.number)), c.style) << c.number;
    }
    EXPECT_EQ(OrdersList::detailsText(texts).split(QLatin1Char('\n')).first(),
              QStringLiteral(": "));
    // The net amount appears in the details under the label "R.Betrag" with two decimals.
    EXPECT_TRUE(OrdersList::detailsText(texts).contains(QStringLiteral("\nR.Betrag: 100.00\n")));
}

TEST_P(OrdersListTest, MarkingFinishedAndTheCompletionReport) {
    // indexOf finds an order's index in the list, and markFinished takes such indices together
    // with the completion date.
    const std::optional<int> open = OrdersList::indexOf(ws.database(), QStringLiteral("O1-open"));
    const std::optional<int> billed =
        OrdersList::indexOf(ws.database(), QStringLiteral("O5-billed"));
    ASSERT_TRUE(open && billed);
    OrdersList::markFinished(ws.database(), {*open, *billed}, QDate(2010, 4, 2));
    // Unknown numbers such as "X" are left out, so two rows come back, in the requested order.
    const QList<OrderListRow> rows = OrdersList::rowsOf(
        ws.database(),
        {QStringLiteral("O1-open"), QStringLiteral("O5-billed"), QStringLiteral("X")});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).datumFertig, QDate(2010, 4, 2));
    // An invoiced order stays black.
    EXPECT_EQ(OrdersList::rowStyle(rows.at(1)).color, QColor(Qt::black));
    EXPECT_EQ(OrdersList::rowStyle(rows.at(0)).color, QColor(30, 140, 50));

    const QString text = OrdersList::completionReport({rows.at(0).texts(), rows.at(1).texts()});
    // The header separates fields with ";" alone, while data lines use "; ". Every line ends with
    // ";" and CRLF.
    EXPECT_EQ(text, QStringLiteral("Auftragsnummer;Adresse;Werkmeister;Fertigstellungsdatum;\r\n"
                                   "O1-open; Hauptplatz 1; Maier; 02.04.2010;\r\n"
                                   "O5-billed; Hauptplatz 1; Maier; 02.04.2010;\r\n"));
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 3);
    // The count of bare line feeds equals the count of CRLF pairs, so no line ends in a lone "\n".
    EXPECT_EQ(text.count(QLatin1Char('\n')), 3);
    // An empty selection still yields the header line.
    EXPECT_EQ(OrdersList::completionReport({}),
              QStringLiteral("Auftragsnummer;Adresse;Werkmeister;Fertigstellungsdatum;\r\n"));
}

TEST_P(OrdersListTest, CommandLine) {
    ws.writeFile(QStringLiteral("Konfigurationen/Konfig.txt"),
                 QStringLiteral("Datenbank=%1;\r\nProtokollverzeichnis=Protokolle;\r\n"
                                "Firmencode=4711;\r\n")
                     .arg(ws.database())
                     .toUtf8());
    ws.writeFile(QStringLiteral("Konfigurationen/Formulare.txt"), "");
    const QString home = ws.workspace().folder();
    const auto cli = [&](QStringList words) {
        return runCli(QStringList{QStringLiteral("--home"), home, QStringLiteral("orders")} +
                      words);
    };
    CliResult r = cli({"list", "--unbilled", "--max", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Without a document, the document number and net amount columns are empty, and the line ends
    // with the Storno flag.
    EXPECT_EQ(r.out, QStringLiteral("O1-open\tHauptplatz 1\t05.03.2010\t\t\t\t0\n"));
    r = cli({"list"});
    // All six orders give seven lines, because O6 appears once per document.
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 7);
    EXPECT_TRUE(r.out.startsWith(
        QStringLiteral("O6-newest\tHauptplatz 1\t10.03.2010\t\t2010-0061\t61.00\t0\n")))
        << r.out.toStdString();

    r = cli({"finish", "2010-04-02", "O1-open", "O4-done"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = cli({"report", "O1-open", "O4-done"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Auftragsnummer;Adresse;Werkmeister;Fertigstellungsdatum;\r\n"
                                    "O1-open; Hauptplatz 1; Maier; 02.04.2010;\r\n"
                                    "O4-done; Hauptplatz 1; Maier; 02.04.2010;\r\n"));
    // An unknown order marks nothing; a date that is none is refused.
    EXPECT_EQ(cli({"finish", "03.04.2010", "O5-billed", "gibt-es-nicht"}).exitCode, 1);
    EXPECT_TRUE(order(QStringLiteral("O5-billed")).value(QStringLiteral("DatumFertig")).isNull());
    // A date that cannot be parsed is refused with exit code 2, unlike an unknown order.
    EXPECT_EQ(cli({"finish", "morgen", "O5-billed"}).exitCode, 2);
    EXPECT_EQ(cli({"report", "gibt-es-nicht"}).exitCode, 1);

    const QString json = ws.path(QStringLiteral("rechnung.json"));
    r = cli({"invoice", "O1-open", json});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray written = ws.readFile(QStringLiteral("rechnung.json"));
    EXPECT_TRUE(written.contains("\"Spezialinfo3\": \"O1-open\"")) << written.constData();
    EXPECT_TRUE(written.contains("Hauptplatz 1"));

    ws.writeFile(QStringLiteral("neu.xml"), orderFile({{"AssignmentIndex", "O7-new"}}));
    ws.writeFile(QStringLiteral("kaputt.xml"), orderFile({{"AssignmentIndex", "O8"}, {"KD", ""}}));
    // Import prints successes on stdout and failures on stderr, and exits with 1 if any file
    // fails.
    r = cli({"import", ws.path(QStringLiteral("neu.xml")), ws.path(QStringLiteral("kaputt.xml"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QStringLiteral("Auftrag O7-new neu eingelesen\n"));
    EXPECT_EQ(r.err, QStringLiteral(
                         "FEHLER beim Einlesen von kaputt.xml: KD ist keine ganze Zahl: \"\".\n"));
    // O7 is added to the six orders, and the failed O8 is not stored.
    EXPECT_EQ(orderCount(), 7);
}

TEST(OrderDates, CompletionDateWhateverTheLocale) {
    const QLocale before;
    // An English US default locale shows that the parsing does not follow the user's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        const char* text;
        QDate date;
    } cases[] = {
        {"02.04.2010", QDate(2010, 4, 2)},
        {"2.4.2010", QDate(2010, 4, 2)},
        {"02.04.2010 14:30:00", QDate(2010, 4, 2)},
        {"02.04.2010 14:30", QDate(2010, 4, 2)},
        {"2010-04-02", QDate(2010, 4, 2)},
        {"2010-04-02T14:30:00", QDate(2010, 4, 2)},
        {"04/02/2010", QDate()},
        {"02.04.2010 morgen", QDate()},
        {"31.02.2010", QDate()},
        {"", QDate()},
        {"14:30", QDate()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OrdersList::parseUserDate(QString::fromLatin1(c.text)), c.date) << c.text;
    }
    // Text written by userDateText must parse back to the same date, even though it includes a
    // time.
    EXPECT_EQ(OrdersList::parseUserDate(
                  OrdersList::userDateText(QDateTime(QDate(2010, 4, 2), QTime(9, 5)))),
              QDate(2010, 4, 2));
    QLocale::setDefault(before);
}

// Each parameterised suite runs once per engine in kBothEngines, and engineName names each run.
INSTANTIATE_TEST_SUITE_P(Engines, OrdersTest, kBothEngines, engineName);
INSTANTIATE_TEST_SUITE_P(Engines, OrdersListTest, kBothEngines, engineName);

}  // namespace
