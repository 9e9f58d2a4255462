/*
 * Turns a chosen folder into the fixed layout of the workspace. locate picks the folder from the
 * argument, the environment, a portable install beside the executable or the user's data folder.
 * Every file and folder path, and every configured relative path through resolve, is built from
 * that one absolute folder.
 */
#include "app/Workspace.h"

#include "db/SqlDialect.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

Workspace::Workspace(const QString& folder)
    : folder_(QDir::cleanPath(QDir(folder).absolutePath())) {}

Workspace Workspace::locate(const QString& homeArgument, const QString& executableFolder) {
    if (!homeArgument.isEmpty()) {
        return Workspace(homeArgument);
    }
    const QString fromEnvironment = qEnvironmentVariable("KESTROVAN_HOME");
    if (!fromEnvironment.isEmpty()) {
        return Workspace(fromEnvironment);
    }
    // The executable's folder counts as the workspace only when a Konfigurationen folder already
    // exists in it.
    if (!executableFolder.isEmpty() &&
        QFileInfo(QDir(executableFolder).filePath(QStringLiteral("Konfigurationen"))).isDir()) {
        return Workspace(executableFolder);
    }
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The last fallback always gives a folder, even one that does not exist yet;
    // WorkspaceSetup::init creates it.
    return Workspace(QDir(dataHome).filePath(QStringLiteral("kestrovan")));
}

QString Workspace::configFolder() const {
    return QDir(folder_).filePath(QStringLiteral("Konfigurationen"));
}

QString Workspace::konfigFile() const {
    return QDir(configFolder()).filePath(QStringLiteral("Konfig.txt"));
}

QString Workspace::formulareFile() const {
    return QDir(configFolder()).filePath(QStringLiteral("Formulare.txt"));
}

QString Workspace::kombinationenFile() const {
    return QDir(configFolder()).filePath(QStringLiteral("Kombinationen.txt"));
}

QString Workspace::ordersFolder() const {
    return QDir(folder_).filePath(QStringLiteral("Auftraege"));
}

QString Workspace::updatesFolder() const {
    return QDir(folder_).filePath(QStringLiteral("Updates"));
}

QString Workspace::defaultDatabase() const {
    return QDir(folder_).filePath(QStringLiteral("Kestrovan.sqlite"));
}

QString Workspace::resolve(const QString& configuredPath) const {
    if (configuredPath.isEmpty()) {
        return QString();
    }
    QString path = configuredPath;
    // Backslashes are turned into slashes first. For example, "Formulare\Rechnung.txt" with the
    // folder /srv/ws becomes "/srv/ws/Formulare/Rechnung.txt", and "/srv/x/../y" becomes "/srv/y".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(path)) {
        return QDir::cleanPath(path);
    }
    return QDir::cleanPath(QDir(folder_).filePath(path));
}

QString Workspace::databasePath(const QString& configuredDatabase) const {
    // A value of only blanks also selects the default file.
    if (configuredDatabase.trimmed().isEmpty()) {
        return defaultDatabase();
    }
    if (SqlDialect::isServerLocation(configuredDatabase)) {
        // A server location is returned trimmed and is never resolved as a path.
        return configuredDatabase.trimmed();
    }
    return resolve(configuredDatabase);
}

QString Workspace::ensureConfigFolder() const {
    // mkpath also succeeds when the folder already exists.
    if (QDir().mkpath(configFolder())) {
        return QString();
    }
    return QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(configFolder());
}

QString Workspace::shareFolder() {
    const QString fromEnvironment = qEnvironmentVariable("KESTROVAN_SHARE_DIR");
    // The environment value is returned as given, without cleaning.
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/kestrovan"));
    if (QFileInfo(installed).isDir()) {
        return QDir::cleanPath(installed);
    }
    // The build-time macro is the last choice and is not checked for existence.
    return QStringLiteral(KESTROVAN_SHARE_DIR);
}
