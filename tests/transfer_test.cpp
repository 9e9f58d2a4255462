/*
 * Runs FTP transfers against a local FtpServer inside a temporary workspace and checks the
 * protocol file, the RecordingReport and the files left on both sides. TransferTest fixes the
 * clock, so protocol lines carry a known timestamp. It also creates the served, XML, protocol and
 * updates folders and points the settings at them. Each transfer() call builds a fresh FtpTransfer
 * over the fixture's shared config and report, so entries and messages from several runs in one
 * test pile up until a test clears them. The protocol file is never cleared, so its line count
 * grows with every run. TransferDbTest repeats the database-reading tests on both engines.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "app/ConfigFiles.h"
#include "common/Clock.h"
#include "db/DbConnection.h"
#include "support/FtpServer.h"
#include "support/RecordingReport.h"
#include "support/TempWorkspace.h"
#include "transfer/CatalogUpdate.h"
#include "transfer/InvoiceUpload.h"
#include "transfer/ProgramUpdate.h"

namespace {

// The rows pin the split rules. With no colon the port is 21. An empty, non-numeric or
// out-of-range port gives 0. Leading digits count ("21x" gives 21). Only the first colon splits,
// so "host:2121:99" keeps 2121. 99999 is above quint16's 65535, so it must give 0 rather than
// 99999 - 65536 = 34463.
TEST(Transfer, ServerFieldSplitsAtTheFirstColon) {
    const struct {
        const char* field;
        const char* host;
        quint16 port;
    } cases[] = {
        {"ftp.example.at", "ftp.example.at", 21},
        {"ftp.example.at:2121", "ftp.example.at", 2121},
        {"ftp.example.at:", "ftp.example.at", 0},
        {"ftp.example.at:abc", "ftp.example.at", 0},
        {"ftp.example.at:21x", "ftp.example.at", 21},
        {"host:2121:99", "host", 2121},
        {"host:99999", "host", 0},  // no port: a wrapped number would name another
    };
    // Each assertion carries the field text, so a failing row can be told apart from the others.
    for (const auto& c : cases) {
        const ServerAddress a = SplitServerField(QString::fromLatin1(c.field));
        EXPECT_EQ(a.host, QString::fromLatin1(c.host)) << c.field;
        EXPECT_EQ(a.port, c.port) << c.field;
    }
}

// The rows agree with a remote name made of the firm code, an underscore and at most the last five
// characters of the base name. So 20100315_2010123 keeps 10123, while short names such as 12345 or
// a are kept whole.
TEST(Transfer, RemoteNameOfAnInvoice) {
    const struct {
        const char* file;
        const char* remote;
    } cases[] = {
        {"20100315_00042.xml", "4711_00042.xml"},
        {"20100315_2010123.xml", "4711_10123.xml"},
        {"12345.xml", "4711_12345.xml"},
        {"a.xml", "4711_a.xml"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InvoiceUpload::remoteName(QStringLiteral("4711"), QString::fromLatin1(c.file)),
                  QString::fromLatin1(c.remote));
    }
}

// A workspace whose settings point at the test's server, with its XML,
// protocol and updates folders.
class TransferTest : public ::testing::Test {
  protected:
    // The engine defaults to SQLite so plain TEST_F tests need no parameter. The members are built
    // in declaration order, and ws comes before served and config because both read from it.
    explicit TransferTest(DbEngine engine = DbEngine::Sqlite)
        : ws(engine), served(ws.path(QStringLiteral("server"))), config(ws.config()) {
        // The protocol lines checked at 204 and 207 hold this exact time, 15.03.2010 09:30:05.
        Clock::setFixed(QDateTime(QDate(2010, 3, 15), QTime(9, 30, 5)));
        for (const char* folder : {"server", "XML", "Protokolle", "Updates"}) {
            QDir().mkpath(ws.path(QString::fromLatin1(folder)));
        }
        // The folders are given relative to the workspace. Firmencode 4711 becomes the prefix of
        // every remote invoice name in these tests.
        ConfigFiles::applyKonfigLines(
            config, {QStringLiteral("XMLVerzeichnis=XML;"),
                     QStringLiteral("Protokollverzeichnis=Protokolle;"),
                     QStringLiteral("Firmencode=4711;"), QStringLiteral("FTPVerschluesselung=0;")});
    }
    // Resets the clock so the fixed time cannot reach later tests in the same process.
    ~TransferTest() override { Clock::reset(); }

    // The server goes in the host:port form, so every transfer also passes through the
    // server-field split tested above.
    ConnectionValues values(quint16 port) const {
        return ConnectionValues{QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("bau"),
                                QStringLiteral("geheim")};
    }

    // Each call gives a new transfer object that writes into the same report, so tests can run
    // several transfers in a row. The limits are kept small so failing connections end quickly.
    std::unique_ptr<FtpTransfer> transfer(quint16 port) {
        auto t = std::make_unique<FtpTransfer>(config, values(port), report);
        t->setTimeouts(5, 5);
        return t;
    }

    // Splitting on CRLF with SkipEmptyParts means the trailing line break adds no empty entry. For
    // example, two written lines count as 2.
    QStringList protocolLines() const {
        return QString::fromLatin1(ws.readFile(QStringLiteral("Protokolle/Protokoll.txt")))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // A port on which nobody listens.
    static quint16 closedPort() {
        // Binding to port 0 lets the system pick a free loopback port, which getsockname reads
        // back. Closing the socket before returning leaves nobody listening on that port.
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), length);
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(probe);
        return ntohs(address.sin_port);
    }

    TempWorkspace ws;
    QString served;
    ConfigStore config;
    RecordingReport report;
};

// The tests that read catalogs into the database run on both engines.
class TransferDbTest : public TransferTest, public ::testing::WithParamInterface<DbEngine> {
  protected:
    // GetParam is read in the constructor, so the workspace is built for the engine before any
    // test body runs.
    TransferDbTest() : TransferTest(GetParam()) {}
};

TEST_F(TransferTest, FailedConnectAndEmptyTransferWriteTwoProtocolLines) {
    const quint16 port = closedPort();
    auto failed = transfer(port);
    failed->setErrorInStatus(true);
    // With no connection, run returns false and the steps passed in must never be called.
    EXPECT_FALSE(failed->run([](FtpSession&) { FAIL() << "no steps without a connection"; }));
    QStringList lines = protocolLines();
    // Exactly two lines are expected for a failed connect: the opening line and the error line,
    // with no closing line.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(
        lines.at(0),
        QStringLiteral("15.03.2010 09:30:05 - Öffne Verbindung mit 127.0.0.1 Port %1").arg(port));
    EXPECT_TRUE(lines.at(1).startsWith(
        QStringLiteral(
            "15.03.2010 09:30:05 - Fehler bei Verbindung mit 127.0.0.1 Port %1; Fehler: ")
            .arg(port)));
    // The error reaches the messages once, and the same error line also sits among the entries.
    ASSERT_EQ(report.messages.size(), 1);
    EXPECT_TRUE(report.messages.first().startsWith(QStringLiteral("Fehler: ")));
    // The orders dialog shows the error line between the two entries.
    ASSERT_EQ(report.entries.size(), 3);
    EXPECT_EQ(report.entries.first(), QStringLiteral("Öffne Verbindung"));
    EXPECT_EQ(report.entries.at(1), lines.at(1));
    EXPECT_EQ(report.entries.last(), QStringLiteral("Verbindung beendet"));

    // The second half adds to the same protocol file, so its lines go from 2 to 4. Only the
    // entries are cleared, so the later comparison sees just this run's three entries.
    FtpServer server(served);
    ASSERT_TRUE(server.started());
    report.entries.clear();
    EXPECT_TRUE(transfer(server.port())->run([](FtpSession&) {}));
    lines = protocolLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.at(2).endsWith(
        QStringLiteral("Öffne Verbindung mit 127.0.0.1 Port %1").arg(server.port())));
    EXPECT_TRUE(lines.at(3).endsWith(
        QStringLiteral("Beende Verbindung mit 127.0.0.1 Port %1").arg(server.port())));
    EXPECT_EQ(report.entries,
              (QStringList{"Öffne Verbindung", "Beende Verbindung", "Verbindung beendet"}));
}

// A protocol that cannot be written is said once and stops nothing.
TEST_F(TransferTest, ProtocolThatCannotBeWrittenIsReportedOnce) {
    // This folder is never created, so every protocol write fails. The test expects one entry for
    // that all the same, and a normal end of the run.
    ConfigFiles::applyKonfigLines(config, {QStringLiteral("Protokollverzeichnis=fehlt/ganz;")});
    FtpServer server(served);
    ASSERT_TRUE(server.started());
    EXPECT_TRUE(transfer(server.port())->run([](FtpSession&) {}));
    EXPECT_EQ(
        report.entries.count(QStringLiteral("Das Protokoll %1 konnte nicht geschrieben werden.")
                                 .arg(QDir::toNativeSeparators(
                                     ws.path(QStringLiteral("fehlt/ganz/Protokoll.txt"))))),
        1)
        << report.entries.join('\n').toStdString();
    EXPECT_EQ(report.entries.last(), QStringLiteral("Verbindung beendet"));
}

// Covers three cases at once: a plain upload, an upload whose protocol copy collides with an
// earlier copy, and an upload the server refuses.
TEST_F(TransferTest, InvoicesGoToTheServerAndIntoTheProtocolFolder) {
    ws.writeFile(QStringLiteral("XML/20100315_00042.xml"), "<Rechnung>42</Rechnung>");
    ws.writeFile(QStringLiteral("XML/20100316_00043.xml"), "<Rechnung>43</Rechnung>");
    // Sent before: its record stays.
    ws.writeFile(QStringLiteral("Protokolle/20100316_00043.xml"), "<Rechnung>alt</Rechnung>");
    // The server cannot store this one: a folder holds its name.
    ws.writeFile(QStringLiteral("XML/20100317_00044.xml"), "<Rechnung>44</Rechnung>");
    // A folder on the server under the remote name makes storing 4711_00044.xml fail, while the
    // other two files still go through.
    QDir().mkpath(ws.path(QStringLiteral("server/4711_00044.xml")));

    FtpServer server(served);
    ASSERT_TRUE(server.started());
    // run still returns true although one file failed. The failure shows only in the entries and
    // in the file left behind.
    EXPECT_TRUE(InvoiceUpload::run(*transfer(server.port()), config));
    EXPECT_EQ(ws.readFile(QStringLiteral("server/4711_00042.xml")), "<Rechnung>42</Rechnung>");
    EXPECT_EQ(ws.readFile(QStringLiteral("server/4711_00043.xml")), "<Rechnung>43</Rechnung>");
    EXPECT_EQ(ws.readFile(QStringLiteral("Protokolle/20100315_00042.xml")),
              "<Rechnung>42</Rechnung>");
    EXPECT_EQ(ws.readFile(QStringLiteral("Protokolle/20100316_00043.xml")),
              "<Rechnung>alt</Rechnung>");
    // The older protocol copy keeps its name. The new copy gets _2 before its extension instead of
    // overwriting it.
    EXPECT_EQ(ws.readFile(QStringLiteral("Protokolle/20100316_00043_2.xml")),
              "<Rechnung>43</Rechnung>");
    // What failed waits in the XML folder for the next time.
    EXPECT_EQ(QDir(ws.path(QStringLiteral("XML"))).entryList(QDir::Files),
              QStringList{"20100317_00044.xml"});
    EXPECT_TRUE(report.entries.contains(
        QStringLiteral("Übertragung von 20100315_00042.xml als 4711_00042.xml erfolgreich")));
    EXPECT_TRUE(report.entries.contains(
        QStringLiteral("FEHLER bei Übertragung von 20100317_00044.xml als 4711_00044.xml")));
    EXPECT_TRUE(report.entries.contains(
        QStringLiteral("Im Protokollordner lag schon eine Datei 20100316_00043.xml; die "
                       "gesendete Datei liegt dort als 20100316_00043_2.xml.")));
    const QStringList lines = protocolLines();
    // One connection with three files gives five lines here, the second line being the first
    // invoice's success.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines.at(1).endsWith(
        QStringLiteral(" - Übertragung von 20100315_00042.xml als 4711_00042.xml erfolgreich")));

    // Nothing left to send: the message names the search path.
    QFile::remove(ws.path(QStringLiteral("XML/20100317_00044.xml")));
    // Messages are cleared so that the one message counted is the empty-folder notice.
    report.messages.clear();
    EXPECT_TRUE(InvoiceUpload::run(*transfer(server.port()), config));
    ASSERT_EQ(report.messages.size(), 1);
    EXPECT_EQ(report.messages.first(),
              QStringLiteral("Keine XML-Dateien unter %1 gefunden")
                  .arg(QDir::toNativeSeparators(ws.path(QStringLiteral("XML/*.xml")))));
    // Even with nothing to send, a connection is opened and closed, so 5 + 2 = 7 lines.
    EXPECT_EQ(protocolLines().size(), 7);
}

// Fetching compares the server's modification time with the local copy's. A downloaded catalog is
// then read into the database of the engine under test.
TEST_P(TransferDbTest, CatalogUpdateFetchesWhatIsNewerAndReadsItIn) {
    FtpServer server(served);
    ASSERT_TRUE(server.started());
    // Every served file carries this UTC time, and the local copies are set one second either side
    // of it.
    const QDateTime noon(QDate(2010, 3, 1), QTime(12, 0), Qt::UTC);
    server.putFile(QStringLiteral("LBHPOS.CSV"),
                   "x;y;01.01010;z;Baustelleneinrichtung;PA;36.72;0;36.72\r\n", noon);
    server.putFile(QStringLiteral("abschlag.csv"), "12;3;01;05;0.05;0.10\r\n", noon);
    server.putFile(QStringLiteral("readme.csv"), "nur zum Lesen\r\n", noon);
    // A local copy newer than the server's stays; one older is fetched again.
    ws.writeFile(QStringLiteral("Updates/abschlag.csv"), "alt\r\n");
    QFile copy(ws.path(QStringLiteral("Updates/abschlag.csv")));
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    // setFileTime needs an open file, which is why each copy is opened and closed around it.
    ASSERT_TRUE(copy.setFileTime(noon.addSecs(1), QFileDevice::FileModificationTime));
    copy.close();
    ws.writeFile(QStringLiteral("Updates/readme.csv"), "alt\r\n");
    QFile older(ws.path(QStringLiteral("Updates/readme.csv")));
    ASSERT_TRUE(older.open(QIODevice::ReadWrite));
    ASSERT_TRUE(older.setFileTime(noon.addSecs(-1), QFileDevice::FileModificationTime));
    older.close();

    EXPECT_TRUE(CatalogUpdate::run(*transfer(server.port()), config));
    EXPECT_TRUE(report.entries.contains(QStringLiteral("Download LBHPOS.CSV")))
        << report.entries.join('\n').toStdString();
    EXPECT_TRUE(
        report.entries.contains(QStringLiteral("Datei abschlag.csv ist auf aktuellem Stand")));
    EXPECT_TRUE(report.entries.contains(QStringLiteral("Download readme.csv")));
    // The older local copy was replaced by the server's content.
    EXPECT_EQ(ws.readFile(QStringLiteral("Updates/readme.csv")), "nur zum Lesen\r\n");
    // The server's time goes with the file, so the next update leaves it.
    EXPECT_EQ(QFileInfo(ws.path(QStringLiteral("Updates/LBHPOS.CSV")))
                  .fileTime(QFileDevice::FileModificationTime)
                  .toUTC(),
              noon);
    {
        // The connection sits in its own scope so it is closed before the next update runs.
        DbConnection c(config.databasePath());
        EXPECT_EQ(
            c.scalar(QStringLiteral("SELECT EH_Preis FROM PreiseWW WHERE Positionsnummer = ?"),
                     {QStringLiteral("01.01010")})
                .toDouble(),
            36.72);
        // abschlag.csv was judged current, so it was not read in and its table stays empty.
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM AbschlaggruppenWW")).toInt(), 0);
    }
    // The manual import finds the fetched copy whatever its case.
    EXPECT_EQ(CatalogUpdate::localFile(config, CatalogImport::Catalog::Preise),
              ws.path(QStringLiteral("Updates/LBHPOS.CSV")));

    // The second run finds LBHPOS.CSV carrying the server's time, so it is reported current.
    // readme.csv is not downloaded again either.
    report.entries.clear();
    EXPECT_TRUE(CatalogUpdate::run(*transfer(server.port()), config));
    EXPECT_TRUE(
        report.entries.contains(QStringLiteral("Datei LBHPOS.CSV ist auf aktuellem Stand")));
    EXPECT_FALSE(report.entries.contains(QStringLiteral("Download readme.csv")));

    // The search at start sees the same: nothing waits now, then a newer file.
    ConfigFiles::applyKonfigLines(
        config, {QStringLiteral("FTPServer=127.0.0.1:%1;").arg(server.port()),
                 QStringLiteral("Benutzername=bau;"), QStringLiteral("Passwort=geheim;")});
    // An empty string means nothing newer is on the server. One new file turns the result into the
    // listed notice.
    EXPECT_EQ(UpdateSearch::run(config, QString(), report, 5, 5), QString());
    server.putFile(QStringLiteral("bkindex.csv"), "3.12;2.25;01.01.2010;31.12.2010\r\n", noon);
    EXPECT_EQ(UpdateSearch::run(config, QString(), report, 5, 5),
              QStringLiteral("Folgende Updates sind verfügbar:\nbkindex.csv\n"));
}

// Covers the program-image update: no image, the same name, a newer name, and a repeat run where
// the file is already fetched.
TEST_F(TransferTest, ProgramUpdateFetchesANewAppImageAndPointsTheStartScriptAtIt) {
    const QString programs = ws.path(QStringLiteral("programm"));
    QDir().mkpath(programs);
    const QString running = QDir(programs).filePath(QStringLiteral("Kestrovan-1.0.AppImage"));
    ws.writeFile(QStringLiteral("programm/Kestrovan-1.0.AppImage"), "alt");
    FtpServer server(served);
    ASSERT_TRUE(server.started());

    // Without an AppImage nothing is fetched and no connection is made.
    EXPECT_TRUE(ProgramUpdate::run(*transfer(server.port()), QString()));
    EXPECT_TRUE(report.entries.last().contains(QStringLiteral("Paketverwaltung")));
    EXPECT_TRUE(protocolLines().isEmpty());

    // A served image under the running image's name gives the already-current entry.
    server.putFile(QStringLiteral("Kestrovan-1.0.AppImage"), "alt",
                   QDateTime::currentDateTimeUtc());
    report.entries.clear();
    EXPECT_TRUE(ProgramUpdate::run(*transfer(server.port()), running));
    EXPECT_TRUE(
        report.entries.contains(QStringLiteral("Sie verwenden bereits die aktuellste Version")));

    // Only the newer, lower-case name remains on the server. It is fetched beside the running
    // image, made executable, and the start script is rewritten to exec it.
    QFile::remove(ws.path(QStringLiteral("server/Kestrovan-1.0.AppImage")));
    server.putFile(QStringLiteral("kestrovan-1.1.AppImage"), "neu",
                   QDateTime::currentDateTimeUtc());
    report.entries.clear();
    EXPECT_TRUE(ProgramUpdate::run(*transfer(server.port()), running));
    const QString fetched = QDir(programs).filePath(QStringLiteral("kestrovan-1.1.AppImage"));
    EXPECT_EQ(ws.readFile(QStringLiteral("programm/kestrovan-1.1.AppImage")), "neu");
    EXPECT_TRUE(QFileInfo(fetched).isExecutable());
    const QString script = QDir(programs).filePath(QStringLiteral("Kestrovan.sh"));
    EXPECT_TRUE(QFileInfo(script).isExecutable());
    EXPECT_EQ(ws.readFile(QStringLiteral("programm/Kestrovan.sh")),
              QStringLiteral("#!/bin/sh\nexec \"%1\" \"$@\"\n").arg(fetched).toUtf8());

    // A second run finds the file there and leaves the script as it is.
    ws.writeFile(QStringLiteral("programm/Kestrovan.sh"), "unverändert");
    report.entries.clear();
    EXPECT_TRUE(ProgramUpdate::run(*transfer(server.port()), running));
    EXPECT_TRUE(report.entries.contains(
        QStringLiteral("FEHLER bei Übertragung von kestrovan-1.1.AppImage als %1").arg(fetched)));
    EXPECT_EQ(ws.readFile(QStringLiteral("programm/Kestrovan.sh")), "unverändert");

    // The search at start lists the new version.
    ConfigFiles::applyKonfigLines(
        config, {QStringLiteral("FTPServer=127.0.0.1:%1;").arg(server.port()),
                 QStringLiteral("Benutzername=bau;"), QStringLiteral("Passwort=geheim;")});
    // Passing the running path lets the search report the newer image.
    EXPECT_EQ(UpdateSearch::run(config, running, report, 5, 5),
              QStringLiteral("Folgende Updates sind verfügbar:\nkestrovan-1.1.AppImage\n"));
}

// A name from the server never becomes a path outside the updates folder.
TEST_F(TransferTest, UnsafeRemoteNamesAreRefused) {
    // The served listing also names "../x.csv" and "..", which point outside the updates folder.
    FtpServer::Options options;
    options.alsoListed = {QStringLiteral("../x.csv"), QStringLiteral("..")};
    FtpServer server(served, options);
    ASSERT_TRUE(server.started());
    server.putFile(QStringLiteral("nkv.csv"), "301;;;01.01010;;Text;PA;1;2;3\r\n",
                   QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(CatalogUpdate::run(*transfer(server.port()), config));
    EXPECT_TRUE(report.entries.contains(
        QStringLiteral("Der Dateiname \"../x.csv\" des Servers wird nicht übernommen.")))
        << report.entries.join('\n').toStdString();
    EXPECT_TRUE(report.entries.contains(QStringLiteral("Download nkv.csv")));
    // x.csv would land in the workspace root, one level above Updates, if the name had been taken
    // over.
    EXPECT_FALSE(QFile::exists(ws.path(QStringLiteral("x.csv"))));
}

// A server that accepts and never answers ends the transfer through the
// error path within its limits.
TEST_F(TransferTest, StalledServerEndsWithinTheTimeOut) {
    // With stall set, the server accepts connections but never answers.
    FtpServer::Options options;
    options.stall = true;
    FtpServer server(served, options);
    ASSERT_TRUE(server.started());
    auto stalled = std::make_unique<FtpTransfer>(config, values(server.port()), report);
    // With limits of 2, the 15000 ms bound leaves room for a slow machine while still catching a
    // transfer that waits forever.
    stalled->setTimeouts(2, 2);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(stalled->run([](FtpSession&) {}));
    EXPECT_LT(timer.elapsed(), 15000);
    // A stall ends like any failure: one message, and the closing entry last.
    EXPECT_EQ(report.messages.size(), 1);
    EXPECT_EQ(report.entries.last(), QStringLiteral("Verbindung beendet"));
}

// Drives the program through runCli with --home. Settings are read from Konfig.txt on disk here,
// not from the fixture's config object.
TEST_P(TransferDbTest, CommandLine) {
    FtpServer server(served);
    ASSERT_TRUE(server.started());
    // Writes a complete Konfig.txt with CRLF lines. The port and the database location are its two
    // variables, so the file can be rewritten for a closed port later.
    const auto konfig = [&](quint16 port) {
        ws.writeFile(QStringLiteral("Konfigurationen/Konfig.txt"),
                     QStringLiteral("XMLVerzeichnis=XML;\r\nProtokollverzeichnis=Protokolle;\r\n"
                                    "Firmencode=4711;\r\nFTPVerschluesselung=0;\r\n"
                                    "FTPServer=127.0.0.1:%1;\r\nBenutzername=bau;\r\n"
                                    "Passwort=geheim;\r\nDatenbank=%2;\r\n")
                         .arg(port)
                         .arg(ws.database())
                         .toUtf8());
    };
    konfig(server.port());
    const QString home = ws.workspace().folder();
    ws.writeFile(QStringLiteral("XML/20100315_00042.xml"), "<Rechnung/>");
    CliResult r = runCli({QStringLiteral("--home"), home, QStringLiteral("send")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("Übertragung von 20100315_00042.xml als 4711_00042.xml erfolgreich\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("Verbindung beendet\n")));

    // With no local copy, a file one minute old on the server is listed as available.
    server.putFile(QStringLiteral("abschlag.csv"), "12;3;01;05;0.05;0.10\r\n",
                   QDateTime::currentDateTimeUtc().addSecs(-60));
    r = runCli({QStringLiteral("--home"), home, QStringLiteral("updates")});
    EXPECT_EQ(r.out, QStringLiteral("Folgende Updates sind verfügbar:\nabschlag.csv\n"))
        << r.err.toStdString();
    r = runCli({QStringLiteral("--home"), home, QStringLiteral("update")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Update KD/GT: 12/3   LV_Gruppe: 01.05\n")))
        << r.out.toStdString();

    ws.writeFile(QStringLiteral("objekte.csv"),
                 "Objekt;Adresse\r\n12-34,567;Hauptstraße 1;;;;1203\r\n");
    r = runCli({QStringLiteral("--home"), home, QStringLiteral("import"), QStringLiteral("objekte"),
                ws.path(QStringLiteral("objekte.csv"))});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    {
        DbConnection c(ws.database());
        // The query folds both columns into one integer, so one comparison checks both.
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT KD * 100 + GT FROM ObjektlisteWW")).toInt(),
                  1203);
    }
    // Importing the objects file as prices exits with 2, apart from the 1 a failed connection
    // gives.
    EXPECT_EQ(runCli({QStringLiteral("--home"), home, QStringLiteral("import"),
                      QStringLiteral("preise"), ws.path(QStringLiteral("objekte.csv"))})
                  .exitCode,
              2);

    // Rewriting the settings with a closed port makes send exit with 1 and print the connection
    // error on stderr.
    konfig(closedPort());
    r = runCli({QStringLiteral("--home"), home, QStringLiteral("send")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Fehler: Die Verbindung"))) << r.err.toStdString();
}

// engineName turns each engine into the name suffix of the tests.
INSTANTIATE_TEST_SUITE_P(Engines, TransferDbTest, kBothEngines, engineName);

}  // namespace
