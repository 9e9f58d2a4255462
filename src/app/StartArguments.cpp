/*
 * Reads the program's command line with a QCommandLineParser that knows --home, -h/--help and
 * -v/--version. parse never rejects a line: when the parser fails, each unknown option becomes a
 * German problem line and the known values are still read. helpText builds a new parser with the
 * same options, so the help always lists what parse accepts.
 */
#include "app/StartArguments.h"

#include <QCommandLineParser>

namespace {

// Keeps the options and the parser together so that parse and helpText share one definition.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption home{QStringLiteral("home"), QStringLiteral("Arbeitsordner"),
                            QStringLiteral("ORDNER")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Zeigt diese Hilfe.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Zeigt die Version.")};

    Parser() {
        parser.setApplicationDescription(QStringLiteral("Rechnungen und Kostenvoranschläge"));
        parser.addOptions({home, help, version});
    }
};

}  // namespace

StartArguments StartArguments::parse(const QStringList& arguments) {
    Parser p;
    StartArguments result;
    if (!p.parser.parse(arguments)) {
        for (const QString& name : p.parser.unknownOptionNames()) {
            result.problems.append(
                QStringLiteral("Unbekannte Option \"%1\" wird übergangen.").arg(name));
        }
        // A failure without unknown options, for example "--home" given with no folder, is
        // reported with the parser's own error text.
        if (result.problems.isEmpty()) {
            result.problems.append(p.parser.errorText());
        }
    }
    // Read even after a failed parse, so --help or --home still take effect next to an unknown
    // option.
    result.home = p.parser.value(p.home);
    result.help = p.parser.isSet(p.help);
    result.version = p.parser.isSet(p.version);
    return result;
}

QString StartArguments::helpText() {
    return Parser().parser.helpText();
}
