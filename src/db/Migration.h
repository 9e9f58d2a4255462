#pragma once

#include <QString>
#include <QStringList>

class DbConnection;

// Brings an older database file up to the current schema. Every step checks
// the schema first, so a run on a current file changes nothing, and a run
// after a failure resumes with the steps still needed.
namespace Migration {

enum class Kind {
    Full,   // every step; runs whenever a document window is set up
    Short,  // the number conversion with its purge and the object list only;
            // runs when the data-transfer dialog opens
};

struct Options {
    Kind kind = Kind::Full;
    // The folder in which the orders folder "Auftraege" is created together
    // with the orders table. Empty: no folder is created.
    QString ordersFolder;
};

// Runs the migration on an open connection and returns the statements it
// executed, in order. Throws DbError at the first failing step; the steps
// before it stay done.
QStringList run(DbConnection& connection, const Options& options);

// Opens the database file (creating it when missing), runs the migration and
// closes the file again.
QStringList run(const QString& databasePath, const Options& options);

// What a run would do, one short German line per pending step, without
// changing anything. Empty when the file is current.
QStringList pendingSteps(DbConnection& connection, Kind kind);

}  // namespace Migration
