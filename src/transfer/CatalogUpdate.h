#pragma once

#include <QString>

#include "transfer/CatalogImport.h"
#include "transfer/FtpTransfer.h"

// "Update": every catalog file of the server that is newer than its copy in
// the updates folder is fetched and read into its table.
namespace CatalogUpdate {

// Whether the server's file is newer than the local copy, both times in UTC
// to the second; a missing copy counts as older.
bool isRemoteNewer(const RemoteFile& remote, const QString& localPath);

// The local copy of a catalog in the updates folder: the file whose name
// matches without regard to case, as the update stores it under the
// server's name; else the catalog's own name.
QString localFile(const ConfigStore& config, CatalogImport::Catalog catalog);

// The update as one transfer. False when the connection failed.
bool run(FtpTransfer& transfer, const ConfigStore& config);

// A manual import of the local copy.
bool importLocal(const ConfigStore& config, CatalogImport::Catalog catalog, TransferReport& report);

}  // namespace CatalogUpdate
