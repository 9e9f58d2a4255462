/*
 * Parses the server field, builds the connection settings and keeps the protocol file, then wraps
 * one FTP session in FtpTransfer::run. The session is opened, the caller's steps run, and the
 * session is closed, with status entries and protocol lines around each event. Steps report each
 * file through status, result, download and acceptsName, while an FtpError from the session or a
 * step ends the steps and becomes one error message.
 */
#include "transfer/FtpTransfer.h"

#include <QDir>
#include <QFile>

#include "app/ConfigStore.h"
#include "common/Clock.h"
#include "common/TextFile.h"

ServerAddress SplitServerField(const QString& text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        return ServerAddress{text, 21};
    }
    // For "srv:2121x" the host is "srv" and the digits "2121" make the port; "srv:" yields port 0,
    // as toUInt of an empty text is 0.
    const QString rest = text.mid(colon + 1);
    qsizetype digits = 0;
    while (digits < rest.size() && rest.at(digits).isDigit() && rest.at(digits).unicode() < 128) {
        ++digits;
    }
    // Beyond a port's range counts as no port, as a wrapped number would
    // name another one.
    const uint port = rest.left(std::min<qsizetype>(digits, 6)).toUInt();
    return ServerAddress{text.left(colon), port <= 65535 ? static_cast<quint16>(port) : quint16(0)};
}

FtpSettings connectionSettings(const ConfigStore& config, const ServerAddress& address,
                               const QString& user, const QString& password) {
    FtpSettings settings;
    settings.host = address.host;
    settings.port = address.port;
    settings.user = user;
    settings.password = password;
    settings.passive = config.ftpPassiv();
    settings.encryption = static_cast<FtpSettings::Encryption>(config.ftpVerschluesselung());
    settings.caFile = config.ftpZertifikat();
    return settings;
}

ProtocolLog::ProtocolLog(const ConfigStore& config) {
    QString folder = config.workspace().resolve(config.value(ConfigKey::Protokollverzeichnis));
    // An empty resolved folder falls back to the workspace folder, the same rule InvoiceUpload
    // uses for the folder that takes sent files.
    if (folder.isEmpty()) {
        folder = config.workspace().folder();
    }
    path_ = QDir(folder).filePath(QStringLiteral("Protokoll.txt"));
}

bool ProtocolLog::append(const QString& text) const {
    QFile file(path_);
    // The file is opened in append mode on each call, so it is held open only while one line is
    // written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    const QString line =
        Clock::now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + QStringLiteral(" - ") + text;
    const QByteArray bytes = TextFile::joinLines({line});
    // True only when every byte was written and the flush succeeded; a partial write counts as a
    // failure.
    return file.write(bytes) == bytes.size() && file.flush();
}

void ProtocolLog::append(const QString& text, TransferReport& report) const {
    // The line is attempted first on every call, so writing resumes quietly once the file can be
    // written again; the mutable flag lets only the first failure reach the status list.
    if (!append(text) && !failureReported_) {
        failureReported_ = true;
        report.status(QStringLiteral("Das Protokoll %1 konnte nicht geschrieben werden.")
                          .arg(QDir::toNativeSeparators(path_)));
    }
}

FtpTransfer::FtpTransfer(const ConfigStore& config, const ConnectionValues& values,
                         TransferReport& report)
    : config_(config),
      values_(values),
      report_(report),
      address_(SplitServerField(values.server)),
      protocol_(config) {}

void FtpTransfer::setTimeouts(int connectSeconds, int stallSeconds) {
    connectTimeout_ = connectSeconds;
    stallTimeout_ = stallSeconds;
}

void FtpTransfer::log(const QString& text) {
    protocol_.append(text, report_);
}

void FtpTransfer::status(const QString& text) {
    report_.status(text);
}

void FtpTransfer::result(const QString& text) {
    report_.status(text);
    log(text);
}

bool FtpTransfer::acceptsName(const QString& remoteName) {
    if (FtpSession::isSafeName(remoteName)) {
        return true;
    }
    // A rejected name goes to the status list only, not into the protocol.
    status(
        QStringLiteral("Der Dateiname \"%1\" des Servers wird nicht übernommen.").arg(remoteName));
    return false;
}

bool FtpTransfer::download(FtpSession& session, const QString& remoteName,
                           const QString& localPath) {
    status(QStringLiteral("Download %1").arg(remoteName));
    QString error;
    if (session.get(remoteName, localPath, &error)) {
        return true;
    }
    // The failure line goes into both the status list and the protocol, but the reason from get
    // goes only into the status list.
    result(QStringLiteral("FEHLER bei Übertragung von %1 als %2")
               .arg(remoteName, QDir::toNativeSeparators(localPath)));
    status(QStringLiteral("Grund: %1").arg(error));
    return false;
}

bool FtpTransfer::run(const std::function<void(FtpSession&)>& steps) {
    FtpSettings settings = connectionSettings(config_, address_, values_.user, values_.password);
    settings.connectTimeoutSeconds = connectTimeout_;
    settings.stallTimeoutSeconds = stallTimeout_;

    const QString port = QString::number(address_.port);
    log(QStringLiteral("Öffne Verbindung mit %1 Port %2").arg(address_.host, port));
    status(QStringLiteral("Öffne Verbindung"));
    bool ok = true;
    FtpSession session(settings);
    session.setProgress([this](qint64 done, qint64 total) { report_.progress(done, total); });
    bool connected = false;
    try {
        session.connect();
        // Set only after connect returns, so a failed login skips the closing lines, while a
        // failure inside the steps still closes the session.
        connected = true;
        steps(session);
    } catch (const FtpError& error) {
        ok = false;
        // The server's text is cut to 1024 characters before it reaches the message, the protocol
        // and the status list.
        const QString text = error.text().left(1024);
        report_.message(QStringLiteral("Fehler: %1").arg(text));
        const QString line = QStringLiteral("Fehler bei Verbindung mit %1 Port %2; Fehler: %3")
                                 .arg(address_.host, port, text);
        log(line);
        // With setErrorInStatus on, the status list repeats the protocol line with the same
        // timestamp format that ProtocolLog puts in front.
        if (errorInStatus_) {
            status(Clock::now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) +
                   QStringLiteral(" - ") + line);
        }
    }
    if (connected) {
        status(QStringLiteral("Beende Verbindung"));
        log(QStringLiteral("Beende Verbindung mit %1 Port %2").arg(address_.host, port));
        session.close();
    }
    // This is written after success and after an FtpError alike, so the status list ends each such
    // transfer the same way.
    status(QStringLiteral("Verbindung beendet"));
    return ok;
}
