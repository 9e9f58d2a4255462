#pragma once

#include <QString>
#include <QStringList>

#include "db/SqlDialect.h"

// "Verbindung testen" of the configuration: opens a database location as
// the program would and says what it finds. Runs without a window, so the
// dialog can run it off the GUI thread.
class ConnectionCheck {
  public:
    struct Result {
        bool ok = false;
        DbEngine engine = DbEngine::Sqlite;
        // The engine's version ("3.40.1", "15.5"); empty when not opened.
        QString version;
        // The SQLite file is not there yet; it is made when a document opens.
        bool missing = false;
        // The server's database was empty and got the schema now.
        bool created = false;
        // What the migration would do, one German line per step.
        QStringList pending;
        // Shown beside a working connection (a file on a network share).
        QString warning;
        // Why the connection failed, in German.
        QString error;

        // The German report for the message box.
        QString text() const;
    };

    // The location as Konfig.txt holds it, resolved: an absolute file path
    // or a connection URI.
    static Result run(const QString& location);

    // The refusal of a location that must not be stored (a URI with a
    // password); empty when it may.
    static QString refusal(const QString& location);
};
