/*
 * Sets up a workspace in a QTemporaryDir with its TestDatabase, and runs the command-line program
 * in a child process with a test environment. config() gives the database to in-process code, and
 * writeKonfigWithDatabase() writes it into Konfig.txt for the command line.
 */
#include "support/TempWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

TempWorkspace::TempWorkspace(DbEngine engine)
    : workspace_(dir_.path()),
      database_(std::make_unique<TestDatabase>(engine, workspace_.defaultDatabase())) {
    QDir().mkpath(workspace_.configFolder());
}

TempWorkspace::~TempWorkspace() = default;

ConfigStore TempWorkspace::config() const {
    ConfigStore store(workspace_);
    // For SQLite the store keeps the workspace default, which is already the test database's file;
    // only a server URI needs the entry.
    if (database_->engine() == DbEngine::Postgres) {
        store.setValue(ConfigKey::Datenbank, database_->location());
    }
    return store;
}

QString TempWorkspace::database() const {
    return database_->location();
}

void TempWorkspace::writeKonfigWithDatabase() const {
    // Opened WriteOnly, so any existing Konfig.txt is replaced.
    writeFile(QStringLiteral("Konfigurationen/Konfig.txt"),
              QStringLiteral("Datenbank=%1;\r\n").arg(database_->location()).toUtf8());
}

QString TempWorkspace::path(const QString& relative) const {
    return QDir(dir_.path()).filePath(relative);
}

void TempWorkspace::writeFile(const QString& relative, const QByteArray& bytes) const {
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    // A failed open leaves the file unwritten without a report.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

QByteArray TempWorkspace::readFile(const QString& relative) const {
    QFile file(path(relative));
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing file reads as an empty array, the same as an empty file.
        return QByteArray();
    }
    return file.readAll();
}

CliResult runCli(const QStringList& arguments, int fileSizeLimit) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The caller's KESTROVAN_HOME is removed so it does not reach the program; offscreen lets Qt
    // run without a display.
    env.remove(QStringLiteral("KESTROVAN_HOME"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    if (fileSizeLimit > 0) {
        // A file may grow to the limit (in blocks of 512 bytes); a write
        // beyond it fails as on a full disk instead of ending the program.
        process.start(
            QStringLiteral("sh"),
            QStringList{
                QStringLiteral("-c"),
                QStringLiteral("ulimit -f %1; trap '' XFSZ; exec \"$0\" \"$@\"").arg(fileSizeLimit),
                QStringLiteral(KESTROVAN_CLI)} +
                arguments);
    } else {
        process.start(QStringLiteral(KESTROVAN_CLI), arguments);
    }
    CliResult result;
    // After 60 s the child is killed and the result keeps exitCode -1 and empty outputs.
    if (!process.waitForFinished(60000)) {
        process.kill();
        return result;
    }
    // A crash also gives -1, so the code alone does not tell it from a time-out.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Same environment as runCli; the caller owns the process and waits for it.
void startCli(QProcess& process, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KESTROVAN_HOME"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KESTROVAN_CLI), arguments);
}
