#pragma once

#include <QString>

// The folder that holds Konfigurationen/, Auftraege/ and Updates/ and, by
// default, the database. Every path of the program is built here.
class Workspace {
  public:
    Workspace() = default;
    explicit Workspace(const QString& folder);

    // The folder chosen in this order: the --home argument, the environment
    // variable KESTROVAN_HOME, the executable's folder when it holds
    // Konfigurationen/ (portable install), else the XDG data folder.
    static Workspace locate(const QString& homeArgument, const QString& executableFolder);

    const QString& folder() const { return folder_; }
    bool isValid() const { return !folder_.isEmpty(); }

    QString configFolder() const;
    QString konfigFile() const;
    QString formulareFile() const;
    QString kombinationenFile() const;
    QString ordersFolder() const;
    QString updatesFolder() const;
    QString defaultDatabase() const;

    // A path from the configuration: empty stays empty, relative paths count
    // from the workspace folder, backslashes become separators.
    QString resolve(const QString& configuredPath) const;

    // The database file named by the configuration value Datenbank; empty
    // means the default file in the workspace.
    QString databasePath(const QString& configuredDatabase) const;

    // The program's shared files (sample form files): KESTROVAN_SHARE_DIR, the
    // installed share/kestrovan beside the program, else the source tree's share/.
    static QString shareFolder();

    // Creates Konfigurationen/ when it is missing. Returns an error text,
    // empty on success.
    QString ensureConfigFolder() const;

  private:
    QString folder_;
};
