#pragma once

#include <QString>
#include <QStringList>

#include "app/Workspace.h"

// Creating a new workspace: its folders, Konfig.txt with every key,
// Formulare.txt and a new database, and on request a demo firm with
// customers, sites and the client's catalogs.
namespace WorkspaceSetup {

struct Report {
    QStringList lines;  // what was created, one German line each
    QString error;      // empty on success
};

Report init(const Workspace& workspace, bool demo);

}  // namespace WorkspaceSetup
