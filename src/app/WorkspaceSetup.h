#pragma once

#include <QString>
#include <QStringList>

#include "app/Workspace.h"

class ConfigStore;
class DbConnection;

// Creating a new workspace: its folders, Konfig.txt with every key,
// Formulare.txt and a new database, and on request a demo firm with
// customers, sites and the client's catalogs.
namespace WorkspaceSetup {

struct Report {
    QStringList lines;  // what was created, one German line each
    QString error;      // empty on success
};

Report init(const Workspace& workspace, bool demo);

// The demo's customers, sites, price list, surcharge groups, cost index and
// objects, written into an empty database.
void fillDemoData(DbConnection& connection);

// Two stored example documents (an invoice to the client and a quote).
void storeDemoDocuments(const ConfigStore& config);

}  // namespace WorkspaceSetup
