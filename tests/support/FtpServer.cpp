/*
 * Starts the pyftpdlib test server as a child Python process, passes the Options on its command
 * line, and reads the port it reports from its first output line. settings() turns root, port and
 * credentials into client FtpSettings. putFile places files with a set modification time straight
 * into the served folder, with no FTP connection. makeTestCertificates runs the openssl tool to
 * write a CA and a server certificate, whose paths go into Options for a TLS server. The
 * destructor kills the child if it still runs.
 */
#include "support/FtpServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <iostream>

namespace {

// The system's interpreter has the Debian packages pyftpdlib and OpenSSL;
// one found first on PATH (a virtual environment, pyenv) may not.
QString python() {
    // The fixed path is tried first so that a python3 found earlier on PATH is not used;
    // findExecutable gives an empty string when none is found.
    const QString system = QStringLiteral("/usr/bin/python3");
    if (QFileInfo(system).isExecutable()) {
        return system;
    }
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

bool runOpenssl(const QString& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    // Merged channels let readAll return the tool's error text together with its normal output for
    // the stderr report.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // A time-out, a crash or a non-zero exit each count as failure; 30 s bounds the wait for key
    // generation.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::cerr << "openssl " << arguments.join(QLatin1Char(' ')).toStdString() << ":\n"
                  << process.readAll().toStdString() << std::endl;
        return false;
    }
    return true;
}

}  // namespace

FtpServer::FtpServer(const QString& rootFolder) : FtpServer(rootFolder, Options{}) {}

FtpServer::FtpServer(const QString& rootFolder, const Options& options)
    : root_(QDir(rootFolder).absolutePath()), options_(options) {
    QDir().mkpath(root_);
    QStringList arguments{QStringLiteral(KESTROVAN_SOURCE_DIR "/tests/support/ftp_server.py"),
                          root_, user(), password(), QStringLiteral("--watch-stdin")};
    if (options.tls) {
        arguments << QStringLiteral("--cert") << options.certificateFile;
        if (!options.keyFile.isEmpty()) {
            arguments << QStringLiteral("--key") << options.keyFile;
        }
    }
    if (options.stall) {
        arguments << QStringLiteral("--stall");
    }
    for (const QString& name : options.alsoListed) {
        arguments << QStringLiteral("--list-also") << name;
    }
    for (const QString& name : options.refused) {
        arguments << QStringLiteral("--refuse") << name;
    }

    process_ = std::make_unique<QProcess>();
    // Only stderr is forwarded; stdout stays captured because the port is read from it.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(python(), arguments);
    // On failure port_ stays 0, so started() reports false.
    if (!process_->waitForStarted(10000)) {
        std::cerr << "FtpServer: " << process_->errorString().toStdString() << std::endl;
        return;
    }
    // The first line is the port the server listens on.
    QElapsedTimer clock;
    clock.start();
    // Polls in 100 ms steps until a whole line arrives, the process ends or 10 s pass, so a server
    // that dies on start does not hold the test for the full time.
    while (!process_->canReadLine() && process_->state() == QProcess::Running &&
           clock.elapsed() < 10000) {
        process_->waitForReadyRead(100);
    }
    if (process_->canReadLine()) {
        // A line that is not a number converts to 0, the same as no line at all.
        port_ = quint16(process_->readLine().trimmed().toUInt());
    }
    if (port_ == 0) {
        std::cerr << "FtpServer: der Testserver meldet keinen Port." << std::endl;
    }
}

FtpServer::~FtpServer() {
    // Waiting after kill lets the child end before the QProcess is destroyed.
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

void FtpServer::putFile(const QString& name, const QByteArray& bytes,
                        const QDateTime& modifiedUtc) {
    const QString path = QDir(root_).filePath(name);
    // Subfolders in the name are made first, so a nested name works in an empty root.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Any failing step, a short write included, is only reported on stderr and does not stop the
    // test.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush() ||
        !file.setFileTime(modifiedUtc, QFileDevice::FileModificationTime)) {
        std::cerr << "FtpServer: " << path.toStdString() << ": " << file.errorString().toStdString()
                  << std::endl;
    }
}

FtpSettings FtpServer::settings() const {
    FtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port_;
    settings.user = user();
    settings.password = password();
    // A TLS server yields WhenOffered, so the client encrypts when the server offers AUTH TLS.
    settings.encryption =
        options_.tls ? FtpSettings::Encryption::WhenOffered : FtpSettings::Encryption::None;
    settings.connectTimeoutSeconds = 5;
    settings.stallTimeoutSeconds = 5;
    return settings;
}

TestCertificates makeTestCertificates(const QString& folder) {
    QDir().mkpath(folder);
    const QDir dir(folder);
    QFile config(dir.filePath(QStringLiteral("openssl.cnf")));
    // Without the config file no certificate can be made, and the returned default has ok false.
    if (!config.open(QIODevice::WriteOnly)) {
        return {};
    }
    config.write(
        "[req]\n"
        "distinguished_name = dn\n"
        "prompt = no\n"
        "[dn]\n"
        "CN = Kestrovan Test CA\n"
        "[ca]\n"
        "basicConstraints = critical, CA:TRUE\n"
        "keyUsage = critical, keyCertSign, cRLSign\n"
        "subjectKeyIdentifier = hash\n"
        "[server]\n"
        "basicConstraints = critical, CA:FALSE\n"
        "keyUsage = critical, digitalSignature, keyEncipherment\n"
        "extendedKeyUsage = serverAuth\n"
        "subjectAltName = IP:127.0.0.1\n"
        "subjectKeyIdentifier = hash\n"
        "authorityKeyIdentifier = keyid\n");
    config.close();

    TestCertificates certificates;
    certificates.caFile = dir.filePath(QStringLiteral("ca.pem"));
    certificates.certificateFile = dir.filePath(QStringLiteral("server.pem"));
    certificates.keyFile = dir.filePath(QStringLiteral("server.key"));
    // Each key is a P-256 elliptic-curve key, written unencrypted (-nodes) so the server can load
    // it without a pass phrase.
    const QStringList ellipticKey{
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    certificates.ok =
        runOpenssl(folder, QStringList{"req", "-x509", "-config", "openssl.cnf", "-extensions",
                                       "ca", "-days", "30", "-keyout", "ca.key", "-out", "ca.pem",
                                       "-subj", "/CN=Kestrovan Test CA"} +
                               ellipticKey) &&
        runOpenssl(folder,
                   QStringList{"req", "-new", "-config", "openssl.cnf", "-keyout", "server.key",
                               "-out", "server.csr", "-subj", "/CN=127.0.0.1"} +
                       ellipticKey) &&
        runOpenssl(folder,
                   QStringList{"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey",
                               "ca.key", "-set_serial", "2", "-days", "30", "-extfile",
                               "openssl.cnf", "-extensions", "server", "-out", "server.pem"});
    return certificates;
}
