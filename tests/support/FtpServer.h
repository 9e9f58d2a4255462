#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

#include "transfer/FtpSession.h"

class QProcess;

// A real FTP server on loopback for one test: pyftpdlib serving a folder
// (tests/support/ftp_server.py) to one user with full rights, at a free
// port. Active and passive mode both work. Its error output goes to the
// test's stderr; the server ends with this object or with the test program.
class FtpServer {
  public:
    struct Options {
        bool tls = false;         // offers AUTH TLS with the certificate below
        QString certificateFile;  // PEM certificate, and its key when keyFile is empty
        QString keyFile;          // PEM key of the certificate
        bool stall = false;       // accepts connections and never answers
        QStringList alsoListed;   // names the listings show besides the files
        QStringList refused;      // files whose download the server refuses
    };
    // (Two constructors rather than a default argument: GCC cannot use the
    // member defaults of Options inside the class that declares it.)
    explicit FtpServer(const QString& rootFolder);
    FtpServer(const QString& rootFolder, const Options& options);
    ~FtpServer();  // stops the server

    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    bool started() const { return port_ != 0; }
    quint16 port() const { return port_; }
    QString user() const { return QStringLiteral("bau"); }
    QString password() const { return QStringLiteral("geheim"); }
    QString root() const { return root_; }
    // Writes a file into the served folder (a name may hold subfolders,
    // "4711/a.xml") with the given modification time (UTC).
    void putFile(const QString& name, const QByteArray& bytes, const QDateTime& modifiedUtc);
    // FtpSettings for this server: host 127.0.0.1, port, user, password,
    // Encryption::None unless tls (then WhenOffered, caFile left empty), and
    // time-outs of 5 s so that a failing test does not wait long.
    FtpSettings settings() const;

  private:
    QString root_;
    Options options_;
    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
};

// A throw-away CA and a server certificate for 127.0.0.1 signed by it, made with the openssl
// command-line tool in the folder: paths of the CA certificate, server certificate and key.
struct TestCertificates {
    QString caFile;
    QString certificateFile;
    QString keyFile;
    bool ok = false;
};
TestCertificates makeTestCertificates(const QString& folder);
