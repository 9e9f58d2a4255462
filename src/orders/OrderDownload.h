#pragma once

#include <QString>

class ConfigStore;
class FtpTransfer;

// "Neue Aufträge herunterladen": the order files in the firm's folder of the
// server are fetched into the orders folder, each removed from the server
// once its local copy is complete, and read in.
namespace OrderDownload {

// The download as one transfer. False when the connection failed.
bool run(FtpTransfer& transfer, const ConfigStore& config);

}  // namespace OrderDownload
