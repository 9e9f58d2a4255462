#pragma once

#include <QString>
#include <QStringList>

// The command line of the program. Starting never fails on it: an option the
// program does not know is reported and left out, and no document is opened,
// whatever else the line holds.
struct StartArguments {
    QString home;          // --home ORDNER, empty when not given
    bool help = false;     // --help or -h
    bool version = false;  // --version or -v
    QStringList problems;  // one German line for each option that was left out

    // The arguments as the program got them, its own name first.
    static StartArguments parse(const QStringList& arguments);
    // The text that --help shows.
    static QString helpText();
};
