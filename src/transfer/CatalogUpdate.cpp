/*
 * Fetches each catalog file of the server that is newer than its copy in the updates folder, reads
 * it into its table, and runs the same import by hand on a local copy. run works inside one
 * FtpTransfer session: it lists the server's CSV files, compares each with its copy through
 * isRemoteNewer, removes the old copy, downloads, and hands any file that names a catalog to
 * CatalogImport::run at once. importLocal finds the copy through localFile, whose case-blind
 * lookup also finds files the update stored under the server's spelling.
 */
#include "transfer/CatalogUpdate.h"

#include <QDir>
#include <QFileInfo>

#include "app/ConfigStore.h"

namespace CatalogUpdate {

bool isRemoteNewer(const RemoteFile& remote, const QString& localPath) {
    const QFileInfo local(localPath);
    if (!local.exists()) {
        return true;
    }
    if (!remote.modified.isValid()) {
        return false;
    }
    const qint64 remoteSeconds = remote.modified.toUTC().toSecsSinceEpoch();
    const qint64 localSeconds =
        local.fileTime(QFileDevice::FileModificationTime).toUTC().toSecsSinceEpoch();
    return remoteSeconds > localSeconds;
}

QString localFile(const ConfigStore& config, CatalogImport::Catalog catalog) {
    const QDir folder(config.workspace().updatesFolder());
    const QString name = CatalogImport::localName(catalog);
    // A folder that does not exist lists no entries, so the loop is skipped and the catalog's own
    // name is used.
    for (const QString& entry : folder.entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return folder.filePath(entry);
        }
    }
    // This path may not exist; CatalogImport::run then reports that the file cannot be opened.
    return folder.filePath(name);
}

bool run(FtpTransfer& transfer, const ConfigStore& config) {
    return transfer.run([&](FtpSession& session) {
        const QDir folder(config.workspace().updatesFolder());
        // mkpath also succeeds when the folder is already there.
        QDir().mkpath(folder.path());
        for (const RemoteFile& remote : session.list(QStringLiteral("*.csv"))) {
            // Names the transfer refuses are skipped before any local path is built from them.
            if (!transfer.acceptsName(remote.name)) {
                continue;
            }
            const QString local = folder.filePath(remote.name);
            if (!isRemoteNewer(remote, local)) {
                transfer.status(
                    QStringLiteral("Datei %1 ist auf aktuellem Stand").arg(remote.name));
                continue;
            }
            // FtpSession::get refuses a target that already exists, so the old copy has to go
            // first.
            QFile::remove(local);
            // On a failed download the loop goes on to the next file, and nothing is imported.
            if (!transfer.download(session, remote.name, local)) {
                continue;
            }
            const QString shown = QDir::toNativeSeparators(local);
            transfer.result(
                QStringLiteral("Übertragung von %1 als %2 erfolgreich").arg(remote.name, shown));
            // Files that name no catalog are still downloaded but not imported.
            if (const auto catalog = CatalogImport::forFileName(remote.name)) {
                CatalogImport::run(*catalog, local, config.databasePath(), transfer.report());
            }
        }
    });
}

bool importLocal(const ConfigStore& config, CatalogImport::Catalog catalog,
                 TransferReport& report) {
    return CatalogImport::run(catalog, localFile(config, catalog), config.databasePath(), report);
}

}  // namespace CatalogUpdate
