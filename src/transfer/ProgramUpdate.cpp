/*
 * Checks for and fetches a newer program build from the FTP server. ProgramUpdate::run works
 * inside one FtpTransfer: it downloads the server's AppImage next to the running one, makes it
 * executable and rewrites the start script to exec it. UpdateSearch::run opens its own
 * short-timeout FtpSession and only lists what differs: CSV catalogs the server holds newer than
 * the updates folder, and a program file whose name is not the running AppImage's. Both paths
 * share programFile, which looks only at the first entry of the AppImage listing. An empty
 * AppImage path skips the download, and the search then skips the program check.
 */
#include "transfer/ProgramUpdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/ConfigStore.h"
#include "common/TextFile.h"
#include "transfer/CatalogUpdate.h"

namespace {

// Listing mask; only names ending in .AppImage are candidates for a new program version.
const QString kProgramMask = QStringLiteral("*.AppImage");
// Written into the running AppImage's folder and rewritten after each download, so launching it
// always starts the AppImage fetched last.
const QString kScriptName = QStringLiteral("Kestrovan.sh");

// The first program file of the listing whose name can be a local name.
std::optional<RemoteFile> programFile(FtpSession& session) {
    // Only the first listed entry is considered; a later match in the listing is never tried.
    const QList<RemoteFile> files = session.list(kProgramMask);
    // If the first name fails FtpSession::isSafeName, nothing is returned rather than moving on to
    // another entry, so a rejected name never becomes a local path.
    if (files.isEmpty() || !FtpSession::isSafeName(files.first().name)) {
        return std::nullopt;
    }
    return files.first();
}

}  // namespace

namespace ProgramUpdate {

QString runningAppImage() {
    // Unset and empty both give an empty string, which both run functions take to mean the program
    // was not started as an AppImage.
    return qEnvironmentVariable("APPIMAGE");
}

QString startScript(const QString& programFile) {
    QString quoted = programFile;
    // Backslashes are escaped first, so the backslashes added for the later characters are not
    // doubled again.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // Inside double quotes sh still interprets ", $ and `; escaping them keeps the path literal.
    // For example, /a/x$y"z becomes /a/x\$y\"z, giving the line exec "/a/x\$y\"z" "$@", which
    // passes the script's own arguments on.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    quoted.replace(QLatin1Char('$'), QStringLiteral("\\$"));
    quoted.replace(QLatin1Char('`'), QStringLiteral("\\`"));
    return QStringLiteral("#!/bin/sh\nexec \"%1\" \"$@\"\n").arg(quoted);
}

bool run(FtpTransfer& transfer, const QString& appImage) {
    if (appImage.isEmpty()) {
        transfer.status(
            QStringLiteral("Dieses Programm wurde nicht als AppImage gestartet; neue Versionen "
                           "kommen über die Paketverwaltung des Systems. Es wird nichts "
                           "heruntergeladen."));
        // Returns true without connecting, so the caller treats a non-AppImage run as finished
        // rather than as a failed connection.
        return true;
    }
    const QFileInfo running(appImage);
    const QDir folder = running.absoluteDir();
    // The early returns inside the lambda only end the work on the session; per its declaration,
    // run's result reports whether the connection failed.
    return transfer.run([&](FtpSession& session) {
        const std::optional<RemoteFile> remote = programFile(session);
        if (!remote) {
            return;
        }
        // Only file names are compared, not paths or sizes, because the server's file is named
        // after its version.
        if (remote->name == running.fileName()) {
            transfer.status(QStringLiteral("Sie verwenden bereits die aktuellste Version"));
            return;
        }
        // The new file goes into the running AppImage's folder under the server's name. The
        // equal-name case was handled above, so the running file itself is never overwritten.
        const QString target = folder.filePath(remote->name);
        const QString shown = QDir::toNativeSeparators(target);
        transfer.status(QStringLiteral("Download %1").arg(remote->name));
        QString error;
        if (!session.get(remote->name, target, &error)) {
            transfer.result(
                QStringLiteral("FEHLER bei Übertragung von %1 als %2").arg(remote->name, shown));
            transfer.status(QStringLiteral("Grund: %1").arg(error));
            return;
        }
        transfer.result(
            QStringLiteral("Übertragung von %1 als %2 erfolgreich").arg(remote->name, shown));
        // Execute bits for owner, group and others are added to the permissions the download left,
        // so the start script can exec the new file.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner |
                                          QFileDevice::ExeGroup | QFileDevice::ExeOther);
        // The script is rewritten only after a successful download, so it never names a file that
        // failed to arrive. If writing it fails, the user gets a message box, and the downloaded
        // AppImage stays in place.
        const QString script = folder.filePath(kScriptName);
        const QString error2 = TextFile::writeAtomically(
            script, startScript(target).toUtf8(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                QFileDevice::ExeOther);
        if (!error2.isEmpty()) {
            transfer.report().message(
                QStringLiteral("%1 konnte nicht aktualisiert werden").arg(kScriptName));
        }
    });
}

}  // namespace ProgramUpdate

namespace UpdateSearch {

QString run(const ConfigStore& config, const QString& appImage, TransferReport& report,
            int connectTimeoutSeconds, int stallTimeoutSeconds) {
    // The protocol records each automatic search. A failure adds a second entry, which run writes
    // in its catch block.
    const ProtocolLog protocol(config);
    protocol.append(QStringLiteral("Automatische Suche nach Updates"));
    const ServerAddress address = SplitServerField(config.value(ConfigKey::FTPServer));
    FtpSettings settings = connectionSettings(
        config, address, config.value(ConfigKey::Benutzername), config.value(ConfigKey::Passwort));
    // The caller's short timeouts (15 s and 20 s by default, per the declaration) replace the
    // configured ones, so a dead server does not hold up the start for long.
    settings.connectTimeoutSeconds = connectTimeoutSeconds;
    settings.stallTimeoutSeconds = stallTimeoutSeconds;

    QString found;
    try {
        FtpSession session(settings);
        session.connect();
        const QString updates = config.workspace().updatesFolder();
        // A catalog counts as an update when its name passes isSafeName and
        // CatalogUpdate::isRemoteNewer judges the server copy newer than the file of the same name
        // in the updates folder.
        for (const RemoteFile& remote : session.list(QStringLiteral("*.csv"))) {
            if (FtpSession::isSafeName(remote.name) &&
                CatalogUpdate::isRemoteNewer(remote, QDir(updates).filePath(remote.name))) {
                found += remote.name + QLatin1Char('\n');
            }
        }
        // Without a running AppImage the program file is not checked, because such installations
        // are not updated from the server.
        if (!appImage.isEmpty()) {
            const std::optional<RemoteFile> program = programFile(session);
            if (program && program->name != QFileInfo(appImage).fileName()) {
                found += program->name + QLatin1Char('\n');
            }
        }
        session.close();
    } catch (const FtpError& error) {
        // The server's error text is capped at 1024 characters for the message box. The function
        // then returns empty, just as when nothing is found.
        report.message(QStringLiteral("Fehler: %1").arg(error.text().left(1024)));
        protocol.append(QStringLiteral("Fehler bei automatischer Suche nach Updates"));
        return QString();
    }
    if (found.isEmpty()) {
        return QString();
    }
    return QStringLiteral("Folgende Updates sind verfügbar:\n") + found;
}

}  // namespace UpdateSearch
