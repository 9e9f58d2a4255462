#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "app/ConfigStore.h"
#include "app/Workspace.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

// A workspace in a temporary folder with Konfigurationen/ made, removed
// again at the end of the test. Its database is the default file, or, for
// PostgreSQL, a new database on the tests' server.
class TempWorkspace {
  public:
    explicit TempWorkspace(DbEngine engine = DbEngine::Sqlite);
    ~TempWorkspace();

    const Workspace& workspace() const { return workspace_; }
    QString path(const QString& relative) const;

    // Writes a file of the workspace as raw bytes (folders are made).
    void writeFile(const QString& relative, const QByteArray& bytes) const;
    QByteArray readFile(const QString& relative) const;

    // A store of this workspace with defaults (the database set), Formulare
    // names empty.
    ConfigStore config() const;
    // The database of the workspace: the default file, or the server's URI.
    QString database() const;
    DbEngine engine() const { return database_->engine(); }
    // Writes Konfig.txt with the database entry, for the command line.
    void writeKonfigWithDatabase() const;
    TestDatabase& testDatabase() { return *database_; }

  private:
    QTemporaryDir dir_;
    Workspace workspace_;
    std::unique_ptr<TestDatabase> database_;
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

// Starts kestrovan-cli with the arguments and returns at once, for tests in
// which several workstations work at the same time.
void startCli(QProcess& process, const QStringList& arguments);
