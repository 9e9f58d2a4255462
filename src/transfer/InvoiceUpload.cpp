/*
 * Sends each waiting XML invoice file to the server under a name built from the company code, then
 * moves each sent file into the protocol folder so the next run no longer finds it. The file list
 * is read inside the steps of FtpTransfer::run, after login. A file whose upload fails stays in
 * the XML folder for the next run, and an FtpError from put ends the remaining files.
 */
#include "transfer/InvoiceUpload.h"

#include <QDir>
#include <QFileInfo>

#include "app/ConfigStore.h"

namespace InvoiceUpload {

namespace {

// A name in the protocol folder that no earlier file holds, so the record of
// an invoice sent before is never replaced.
QString freeName(const QDir& folder, const QString& fileName) {
    if (!QFileInfo::exists(folder.filePath(fileName))) {
        return fileName;
    }
    const QFileInfo info(fileName);
    // If "R0001.xml" is taken this gives "R0001_2.xml", then "R0001_3.xml", counting up; the loop
    // ends only when it finds a free name.
    for (int n = 2;; ++n) {
        const QString candidate =
            QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix());
        if (!QFileInfo::exists(folder.filePath(candidate))) {
            return candidate;
        }
    }
}

QString protocolFolder(const ConfigStore& config) {
    const QString folder =
        config.workspace().resolve(config.value(ConfigKey::Protokollverzeichnis));
    // This is the same fallback ProtocolLog uses, so moved files land in the folder that holds
    // Protokoll.txt.
    return folder.isEmpty() ? config.workspace().folder() : folder;
}

// Moves a sent file into the protocol folder. The status list says when the
// name was taken, and when the file could not be moved (it is then sent
// again next time).
void moveSent(FtpTransfer& transfer, const QString& path, const QString& folderPath) {
    const QDir folder(folderPath);
    const QString name = QFileInfo(path).fileName();
    const QString target = freeName(folder, name);
    // If the rename fails the file stays in the XML folder, where waitingFiles finds it again.
    if (!QFile::rename(path, folder.filePath(target))) {
        transfer.status(
            QStringLiteral("Die Datei %1 konnte nicht in den Protokollordner %2 verschoben werden; "
                           "sie wird beim nächsten Mal noch einmal gesendet.")
                .arg(name, QDir::toNativeSeparators(folderPath)));
        return;
    }
    if (target != name) {
        transfer.status(QStringLiteral("Im Protokollordner lag schon eine Datei %1; die gesendete "
                                       "Datei liegt dort als %2.")
                            .arg(name, target));
    }
}

}  // namespace

QString remoteName(const QString& firmencode, const QString& fileName) {
    // Only the last nine characters of the file name are kept: company code "F12" and
    // "Rechnung_00042.xml" give "F12_00042.xml"; a shorter name is kept whole.
    return firmencode + QLatin1Char('_') + fileName.right(9);
}

QString xmlFolder(const ConfigStore& config) {
    return config.workspace().resolve(config.value(ConfigKey::XMLVerzeichnis));
}

QStringList waitingFiles(const ConfigStore& config) {
    const QString folder = xmlFolder(config);
    if (folder.isEmpty()) {
        return {};
    }
    // Only files are listed, sorted by name, so uploads run in name order.
    return QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
}

bool run(FtpTransfer& transfer, const ConfigStore& config) {
    return transfer.run([&](FtpSession& session) {
        const QString folder = xmlFolder(config);
        const QStringList files = waitingFiles(config);
        // With nothing to send, the message is shown and the steps end; FtpTransfer::run still
        // closes the connection.
        if (files.isEmpty()) {
            transfer.report().message(
                QStringLiteral("Keine XML-Dateien unter %1 gefunden")
                    .arg(QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("*.xml")))));
            return;
        }
        const QString firmencode = config.value(ConfigKey::Firmencode);
        const QString protocol = protocolFolder(config);
        for (const QString& name : files) {
            const QString remote = remoteName(firmencode, name);
            transfer.status(QStringLiteral("Übertrage %1").arg(name));
            const QString path = QDir(folder).filePath(name);
            QString error;
            // A false result only reports this file and the loop goes on with the next; an
            // FtpError leaves the loop, and the remaining files wait for the next run.
            if (session.put(path, remote, &error)) {
                transfer.result(
                    QStringLiteral("Übertragung von %1 als %2 erfolgreich").arg(name, remote));
                moveSent(transfer, path, protocol);
            } else {
                transfer.result(
                    QStringLiteral("FEHLER bei Übertragung von %1 als %2").arg(name, remote));
                transfer.status(QStringLiteral("Grund: %1").arg(error));
            }
        }
    });
}

}  // namespace InvoiceUpload
