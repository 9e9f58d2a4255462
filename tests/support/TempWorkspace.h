#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "app/ConfigStore.h"
#include "app/Workspace.h"
#include "support/QtPrinters.h"

// A workspace in a temporary folder with Konfigurationen/ made, removed
// again at the end of the test.
class TempWorkspace {
  public:
    TempWorkspace();

    const Workspace& workspace() const { return workspace_; }
    QString path(const QString& relative) const;

    // Writes a file of the workspace as raw bytes (folders are made).
    void writeFile(const QString& relative, const QByteArray& bytes) const;
    QByteArray readFile(const QString& relative) const;

    // A store of this workspace with defaults, Formulare names empty.
    ConfigStore config() const { return ConfigStore(workspace_); }
    // The default database file of the workspace.
    QString database() const { return workspace_.defaultDatabase(); }

  private:
    QTemporaryDir dir_;
    Workspace workspace_;
};

// Runs kestrovan-cli with the arguments and gives back its exit code and
// outputs. With a file size limit (blocks of 512 bytes) every file the
// program writes ends there, as on a full disk.
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};
CliResult runCli(const QStringList& arguments, int fileSizeLimit = 0);
