#pragma once

#include <QString>

#include "transfer/FtpTransfer.h"

// "Softwareupdate": a new version of the program is one AppImage file on the
// server, named after its version. When its name differs from the running
// AppImage's, it is fetched into the running AppImage's folder and the start
// script Kestrovan.sh there is pointed at it; the new version starts the
// next time the script runs.
namespace ProgramUpdate {

// The running AppImage (the value of APPIMAGE); empty when the program was
// installed by the package manager or built from source.
QString runningAppImage();

// The start script's text for the program file.
QString startScript(const QString& programFile);

// The update as one transfer, for the running AppImage given. Without one,
// the status list says that updates come through the package manager and
// nothing is fetched. False when the connection failed.
bool run(FtpTransfer& transfer, const QString& appImage);

}  // namespace ProgramUpdate

// The search for updates at start: which catalog files and which program
// version the server has that are newer than the local ones. Nothing is
// fetched.
namespace UpdateSearch {

// The message of what is waiting ("Folgende Updates sind verfügbar:\n…"),
// empty when nothing is. A failed connection is shown as "Fehler: …" and
// written to the protocol; the search then finds nothing.
QString run(const ConfigStore& config, const QString& appImage, TransferReport& report,
            int connectTimeoutSeconds = 15, int stallTimeoutSeconds = 20);

}  // namespace UpdateSearch
