/*
 * Fetches order XML files from the server inside one FtpTransfer session and reads each into the
 * database as soon as it arrives. The session first moves into the folder named by Firmencode,
 * makes sure the local orders folder exists, then walks the listed "*.xml" names the transfer
 * accepts. Each file is downloaded over any stale local copy, deleted from the server only after a
 * successful download, logged, and imported through one OrderImporter shared by the whole run.
 * Failed deletions and failed imports are reported through transfer.result without stopping the
 * loop. The return value is the one transfer.run gives.
 */
#include "orders/OrderDownload.h"

#include <QDir>
#include <QFile>

#include "app/ConfigStore.h"
#include "orders/OrderImport.h"
#include "transfer/FtpTransfer.h"

namespace OrderDownload {

bool run(FtpTransfer& transfer, const ConfigStore& config) {
    return transfer.run([&](FtpSession& session) {
        // A folder the server refuses leaves the login folder; the files
        // may lie there.
        session.changeDirectory(config.value(ConfigKey::Firmencode));
        const QDir folder(config.workspace().ordersFolder());
        // Downloads need the orders folder; mkpath also succeeds when it already exists.
        QDir().mkpath(folder.path());
        OrderImporter importer(config.databasePath());
        for (const RemoteFile& remote : session.list(QStringLiteral("*.xml"))) {
            if (!transfer.acceptsName(remote.name)) {
                continue;
            }
            const QString local = folder.filePath(remote.name);
            // An older local file of the same name is removed first, so a failed download cannot
            // leave it behind to be imported.
            QFile::remove(local);
            if (!transfer.download(session, remote.name, local)) {
                continue;
            }
            QString error;
            // The local copy is complete: only now may the server forget it.
            if (!session.remove(remote.name, &error)) {
                transfer.result(
                    QStringLiteral("Datei %1 konnte auf dem Server nicht gelöscht werden: %2")
                        .arg(remote.name, error));
            }
            transfer.log(QStringLiteral("Übertragung von %1 als %2 erfolgreich")
                             .arg(remote.name, QDir::toNativeSeparators(local)));
            const OrderImporter::Result imported = importer.importFile(local);
            if (imported.outcome == OrderImporter::Outcome::Failed) {
                transfer.result(OrderImport::failureText(local, imported.error));
            }
        }
    });
}

}  // namespace OrderDownload
