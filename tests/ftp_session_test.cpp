/*
 * Tests an FTP client session against a local test server that serves a temporary folder. The
 * tests cover listing by wildcard, fetching with the modification time kept, storing, deleting,
 * changing folders, connect failures, stalls and TLS choices. Each test fills the served folder
 * through putFile, giving contents and times. It then builds FtpSession from the server's settings
 * and calls connect before any list, get, put, remove or changeDirectory. Results are checked
 * through return values and error texts, and also directly on the served and local folders. A
 * failure can come back as false with a message or be thrown as FtpError, so some tests accept
 * either.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <optional>

#include "support/FtpServer.h"
#include "transfer/FtpSession.h"

namespace {

// Fixed UTC times given to served files; listed and fetched modification times must equal them to
// the second.
const QDateTime kMarch(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
const QDateTime kJuly(QDate(2019, 7, 30), QTime(23, 59, 58), Qt::UTC);

// A file that cannot be opened reads as an empty array instead of failing the test here.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from this helper, not from the calling test; the write
// itself is not checked.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Everything in a folder, hidden files too.
QStringList entries(const QString& folder) {
    // NoDotAndDotDot keeps . and .. out, so an empty folder gives an empty list; the tests use
    // this to prove no temporary or partial file is left.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// Gives the local file's modification time in UTC, the form in which kMarch and kJuly are written.
QDateTime modifiedUtc(const QString& path) {
    return QFileInfo(path).lastModified().toUTC();
}

// served_ is the folder the server serves and reads back for put checks; local_ receives fetched
// files.
class FtpSessionTest : public ::testing::Test {
  protected:
    QString local(const QString& name) const { return QDir(local_.path()).filePath(name); }
    QString served(const QString& name) const { return QDir(served_.path()).filePath(name); }

    QTemporaryDir served_;
    QTemporaryDir local_;
    // Members are built in declaration order, so served_ exists before server_ is given its path.
    FtpServer server_{served_.path()};
};

// The data connection comes from the server in active mode and from the
// client in passive mode; every operation with data runs in both.
class FtpSessionModeTest : public FtpSessionTest, public ::testing::WithParamInterface<bool> {};

// The txt file does not match *.csv, and the folder alt.csv is no file, so neither is listed; the
// backslash name is listed and left to isSafeName to reject.
TEST_P(FtpSessionModeTest, ListsFetchesAndStoresFiles) {
    ASSERT_TRUE(server_.started());
    server_.putFile("LBHPOS.CSV", "1;2;3\n", kMarch);
    server_.putFile("Preise 2021#1.csv", "Preise\n", kJuly);
    server_.putFile("notes.txt", "not listed", kMarch);
    server_.putFile("alt.csv/inner.csv", "a folder is no file", kMarch);
    server_.putFile("..\\b.csv", "bad name", kMarch);
    FtpSettings settings = server_.settings();
    // false runs active data connections, true passive ones.
    settings.passive = GetParam();
    FtpSession session(settings);
    session.connect();

    QMap<QString, RemoteFile> listed;
    for (const RemoteFile& file : session.list("*.csv")) {
        listed.insert(file.name, file);
    }
    // A QMap sorts by name, so the check does not depend on the order in which the server lists.
    ASSERT_EQ(listed.keys(), (QStringList{"..\\b.csv", "LBHPOS.CSV", "Preise 2021#1.csv"}));
    EXPECT_EQ(listed["LBHPOS.CSV"].modified, kMarch);
    // 6 is the byte count of "1;2;3\n".
    EXPECT_EQ(listed["LBHPOS.CSV"].size, 6);
    EXPECT_EQ(listed["Preise 2021#1.csv"].modified, kJuly);
    EXPECT_FALSE(FtpSession::isSafeName("..\\b.csv"));

    qint64 fetched = 0;
    // Only bytes done are kept, so the same callback reports both directions: 7 after fetching
    // "Preise\n" and 100000 after the put.
    session.setProgress([&](qint64 done, qint64) { fetched = done; });
    QString error;
    ASSERT_TRUE(session.get("Preise 2021#1.csv", local("preise.csv"), &error))
        << error.toStdString();
    EXPECT_EQ(readFile(local("preise.csv")), "Preise\n");
    EXPECT_EQ(modifiedUtc(local("preise.csv")), kJuly);
    EXPECT_EQ(fetched, 7);
    // Only the target name remains, with no temporary file beside it.
    EXPECT_EQ(entries(local_.path()), QStringList{"preise.csv"});

    writeFile(local("20100315_00042.xml"), QByteArray(100000, 'x'));
    // The remote name differs from the local one and keeps its space and #.
    ASSERT_TRUE(session.put(local("20100315_00042.xml"), "4711 #00042.xml", &error))
        << error.toStdString();
    EXPECT_EQ(readFile(served("4711 #00042.xml")), QByteArray(100000, 'x'));
    EXPECT_EQ(fetched, 100000);
}

// The generator gives the cases readable names instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(FtpSession, FtpSessionModeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

// Plain names with spaces and # pass; empty names, dot-dot, either separator, a double dot
// anywhere in the name and control characters fail.
TEST(FtpSessionNames, OnlyPlainFileNamesAreSafe) {
    for (const char* name : {"LBHPOS.CSV", "Preise 2021#1.csv", "4711_00042.xml"}) {
        EXPECT_TRUE(FtpSession::isSafeName(QString::fromUtf8(name))) << name;
    }
    for (const char* name :
         {"", "..", "../x.xml", "a/b.xml", "a\\b.xml", "x..xml", "a\nb.xml", "a\tb.xml"}) {
        EXPECT_FALSE(FtpSession::isSafeName(QString::fromUtf8(name))) << name;
    }
}

TEST_F(FtpSessionTest, GetNeverReplacesALocalFileAndLeavesNothingWhenItFails) {
    ASSERT_TRUE(server_.started());
    server_.putFile("LBHPOS.CSV", "neu", kMarch);
    writeFile(local("LBHPOS.CSV"), "alt");
    FtpSession session(server_.settings());
    session.connect();

    QString error;
    // The local file already exists, so get must fail and leave its content "alt".
    EXPECT_FALSE(session.get("LBHPOS.CSV", local("LBHPOS.CSV"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(local("LBHPOS.CSV")), "alt");

    error.clear();
    // A missing remote file gives an error that names it, and no local file is created.
    EXPECT_FALSE(session.get("fehlt.csv", local("fehlt.csv"), &error));
    EXPECT_TRUE(error.contains("fehlt.csv")) << error.toStdString();
    EXPECT_EQ(entries(local_.path()), QStringList{"LBHPOS.CSV"});

    // The connection is still good after a file failed.
    ASSERT_TRUE(session.get("LBHPOS.CSV", local("neu.csv"), &error)) << error.toStdString();
}

// Built without the fixture so the server can be destroyed mid-transfer; std::optional lets the
// progress callback reset it.
TEST(FtpSessionAbort, GetLeavesNoPartialFileWhenTheServerGoesAway) {
    QTemporaryDir served;
    QTemporaryDir local;
    std::optional<FtpServer> server(std::in_place, served.path());
    ASSERT_TRUE(server->started());
    const qint64 size = 64 * 1024 * 1024;
    server->putFile("gross.bin", QByteArray(size, 'g'), kMarch);
    FtpSession session(server->settings());
    session.connect();

    qint64 seen = 0;
    session.setProgress([&](qint64 done, qint64) {
        seen = done;
        // done > 0 waits for real data, and testing server keeps later progress calls from
        // resetting it a second time.
        if (done > 0 && server) {
            server.reset();
        }
    });
    bool fetched = true;
    QString error;
    // The broken transfer may end as a false return or as a thrown FtpError; both count as not
    // fetched.
    try {
        fetched = session.get("gross.bin", QDir(local.path()).filePath("gross.bin"), &error);
    } catch (const FtpError&) {
        fetched = false;
    }
    EXPECT_FALSE(fetched);
    // Fewer bytes than the file holds arrived, and the empty folder shows the partial gross.bin
    // was removed.
    EXPECT_LT(seen, size);
    EXPECT_EQ(entries(local.path()), QStringList());
}

TEST_F(FtpSessionTest, RemoveDeletesAndReportsAMissingFile) {
    ASSERT_TRUE(server_.started());
    server_.putFile("4711 #1.xml", "<a/>", kMarch);
    FtpSession session(server_.settings());
    session.connect();

    QString error;
    ASSERT_TRUE(session.remove("4711 #1.xml", &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(served("4711 #1.xml")));
    // A second remove of the same name fails with an error text.
    EXPECT_FALSE(session.remove("4711 #1.xml", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(FtpSessionTest, ChangeDirectoryMovesOnlyIntoFoldersTheServerHas) {
    ASSERT_TRUE(server_.started());
    server_.putFile("oben.xml", "", kMarch);
    server_.putFile("4711/auftrag 1.xml", "<a/>", kMarch);
    FtpSession session(server_.settings());
    session.connect();

    // 0815 does not exist, so the call returns false and the session stays in the top folder,
    // where only oben.xml matches.
    EXPECT_FALSE(session.changeDirectory("0815"));
    ASSERT_EQ(session.list("*.xml").size(), 1);
    EXPECT_EQ(session.list("*.xml").front().name, "oben.xml");

    ASSERT_TRUE(session.changeDirectory("4711"));
    // *.XML still matches auftrag 1.xml, so the pattern ignores case.
    const QList<RemoteFile> orders = session.list("*.XML");
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders.front().name, "auftrag 1.xml");
    QString error;
    ASSERT_TRUE(session.remove("auftrag 1.xml", &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(served("4711/auftrag 1.xml")));
    // After remove the folder lists empty.
    EXPECT_TRUE(session.list("*.xml").isEmpty());
}

TEST_F(FtpSessionTest, ConnectFailuresNameTheReason) {
    ASSERT_TRUE(server_.started());
    struct Case {
        const char* what;
        quint16 port;
        QString password;
        QString expected;
    };
    // Port 1 is expected to refuse, and the error must name host and port; a wrong password must
    // give a message containing "Anmeldung".
    const Case cases[] = {
        {"refused port", 1, server_.password(), "127.0.0.1:1"},
        {"wrong password", server_.port(), "falsch", "Anmeldung"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FtpSettings settings = server_.settings();
        settings.port = c.port;
        settings.password = c.password;
        FtpSession session(settings);
        try {
            session.connect();
            // Reached only if connect did not throw.
            ADD_FAILURE() << "connected";
        } catch (const FtpError& error) {
            EXPECT_TRUE(error.text().contains(c.expected)) << error.text().toStdString();
        }
    }
}

TEST(FtpSessionStall, AServerThatNeverAnswersEndsWithinTheTimeOuts) {
    QTemporaryDir served;
    // stall makes the server leave the client unanswered; with both time-outs at one second,
    // connect must throw within five seconds.
    FtpServer server(served.path(), {.stall = true});
    ASSERT_TRUE(server.started());
    FtpSettings settings = server.settings();
    settings.connectTimeoutSeconds = 1;
    settings.stallTimeoutSeconds = 1;
    FtpSession session(settings);

    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(session.connect(), FtpError);
    EXPECT_LT(clock.elapsed(), 5000);
}

using Encryption = FtpSettings::Encryption;

// Encryption against a server that offers TLS with a certificate of a
// throw-away CA, and against a plain one.
struct TlsCase {
    // Per case: the test name, whether the server offers TLS, the client's encryption setting,
    // whether the client gets the CA file, passive mode, and a text the connect error must
    // contain.
    const char* name;
    bool tlsServer;
    Encryption encryption;
    bool withCa;
    bool passive;
    const char* expectedError;  // nullptr: files move
};

class FtpSessionTlsTest : public ::testing::TestWithParam<TlsCase> {
  protected:
    // The certificates are made once for the suite, in a folder that lives until
    // TearDownTestSuite; each test checks certificates_.ok itself.
    static void SetUpTestSuite() {
        folder_ = new QTemporaryDir;
        certificates_ = makeTestCertificates(folder_->path());
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir removes the certificate files with it.
        delete folder_;
        folder_ = nullptr;
    }
    static inline QTemporaryDir* folder_ = nullptr;
    static inline TestCertificates certificates_;
};

TEST_P(FtpSessionTlsTest, EncryptsOrRefusesAsSet) {
    const TlsCase& c = GetParam();
    ASSERT_TRUE(certificates_.ok);
    QTemporaryDir served;
    QTemporaryDir local;
    FtpServer server(served.path(), {.tls = c.tlsServer,
                                     .certificateFile = certificates_.certificateFile,
                                     .keyFile = certificates_.keyFile});
    ASSERT_TRUE(server.started());
    server.putFile("LV.csv", "1;2\n", kMarch);
    FtpSettings settings = server.settings();
    settings.encryption = c.encryption;
    settings.passive = c.passive;
    // Without caFile the client has no way to verify the throw-away CA.
    if (c.withCa) {
        settings.caFile = certificates_.caFile;
    }
    FtpSession session(settings);

    // Error cases must fail in connect; the text is checked and nothing is transferred.
    if (c.expectedError) {
        try {
            session.connect();
            ADD_FAILURE() << "connected";
        } catch (const FtpError& error) {
            EXPECT_TRUE(error.text().contains(c.expectedError)) << error.text().toStdString();
        }
        return;
    }
    session.connect();
    // True only when the server offers TLS and the client does not choose None;
    // PlainWhenNotOffered, for example, gives false.
    EXPECT_EQ(session.encrypted(), c.tlsServer && c.encryption != Encryption::None);
    const QList<RemoteFile> files = session.list("*.CSV");
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.front().modified, kMarch);
    QString error;
    const QString fetched = QDir(local.path()).filePath("LV.csv");
    ASSERT_TRUE(session.get("LV.csv", fetched, &error)) << error.toStdString();
    EXPECT_EQ(readFile(fetched), "1;2\n");
    // The fetched file goes back under another name, so the data connection is tested in both
    // directions.
    ASSERT_TRUE(session.put(fetched, "zurueck.csv", &error)) << error.toStdString();
}

// "Active" with TLS runs its data passively on libcurl 7.87 to 7.x, which
// cannot encrypt an active data connection; it has to work all the same.
INSTANTIATE_TEST_SUITE_P(
    FtpSession, FtpSessionTlsTest,
    ::testing::Values(
        TlsCase{"OfferedAndUsedActive", true, Encryption::WhenOffered, true, false, nullptr},
        TlsCase{"OfferedAndUsedPassive", true, Encryption::WhenOffered, true, true, nullptr},
        TlsCase{"RequiredAndOffered", true, Encryption::Required, true, false, nullptr},
        // Only TLS in use makes the unknown CA matter.
        TlsCase{"UnknownCa", true, Encryption::WhenOffered, false, false, "FTPZertifikat"},
        TlsCase{"PlainWhenNotOffered", false, Encryption::WhenOffered, true, false, nullptr},
        TlsCase{"RequiredButNotOffered", false, Encryption::Required, true, false,
                "FTPVerschluesselung"},
        TlsCase{"PlainByChoice", true, Encryption::None, false, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
