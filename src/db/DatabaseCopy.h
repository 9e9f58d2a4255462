#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Copies every table of the schema from one database to another, either
// engine to either engine: moving an office's file to the server, and back.
// The source is only read and must be current; the target gets the schema
// when it has none and is written in one transaction, which commits only
// when the row counts and the sums of the amount columns of every table
// agree with the source. Keys keep their values, and the counters of the
// target give out keys above every copied one and above the source's
// counter.
class DatabaseCopy {
  public:
    struct Options {
        // Deletes the rows the target holds (in the same transaction);
        // without it, a target with rows is refused.
        bool replace = false;
    };

    // Where the copy reports: one line per table ("Dokumente: 1234
    // Zeilen"), then the comparison.
    using Progress = std::function<void(const QString& line)>;

    // Locations as Konfig.txt holds them: file paths or connection URIs.
    DatabaseCopy(QString from, QString to, Options options);

    // Runs the copy; throws DbError with the German reason, and then the
    // target is as it was.
    void run(const Progress& progress) const;

    // Whether the two locations name the same database.
    static bool sameLocation(const QString& a, const QString& b);

  private:
    QString from_;
    QString to_;
    Options options_;
};
