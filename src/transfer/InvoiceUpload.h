#pragma once

#include <QString>
#include <QStringList>

#include "transfer/FtpTransfer.h"

// "XML Schicken": the XML invoices waiting in the XML folder go to the
// client's server, each under the firm's code, and each one sent moves into
// the protocol folder, so the XML folder holds exactly what is not sent yet.
namespace InvoiceUpload {

// The name on the server: Firmencode, "_", the last 9 characters of the file
// name (all of a shorter one).
QString remoteName(const QString& firmencode, const QString& fileName);

// The XML folder of the configuration, and its files waiting to be sent.
QString xmlFolder(const ConfigStore& config);
QStringList waitingFiles(const ConfigStore& config);

// The upload as one transfer, after the user confirmed the list of files.
// False when the connection failed.
bool run(FtpTransfer& transfer, const ConfigStore& config);

}  // namespace InvoiceUpload
