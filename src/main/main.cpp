// Kestrovan: invoices and quotes for a building contractor.
#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/Workspace.h"
#include "gui/CMainFrame.h"
#include "gui/DocumentWindows.h"
#include "gui/GuiPrompts.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrovan"));
    QApplication::setApplicationVersion(QStringLiteral(KESTROVAN_VERSION));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));

    // The platform's own dialogs (print, file choice) in German.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTranslator);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Rechnungen und Kostenvoranschläge"));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("Arbeitsordner"),
                                  QStringLiteral("ORDNER"));
    parser.addOption(homeOption);
    parser.process(app);

    const Workspace workspace =
        Workspace::locate(parser.value(homeOption), QApplication::applicationDirPath());
    GuiPrompts prompts;
    // No document opens at start, whatever the command line holds.
    CMainFrame frame(workspace, prompts);
    prompts.setParent(&frame);
    new DocumentWindows(frame);  // owned by the frame
    frame.show();
    return QApplication::exec();
}
