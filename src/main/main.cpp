// Kestrovan: invoices and quotes for a building contractor.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

#include "app/StartArguments.h"
#include "app/Workspace.h"
#include "db/DbConnection.h"
#include "gui/ButtonIcons.h"
#include "gui/CMainFrame.h"
#include "gui/DocumentWindows.h"
#include "gui/GuiPrompts.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrovan"));
    // The settings of the window itself (its size and place, the folder last
    // saved into) live in the platform's settings folder, not in Konfig.txt.
    QApplication::setOrganizationName(QStringLiteral("Kestrovan"));
    QApplication::setWindowIcon(ButtonIcons::programIcon());
    QApplication::setApplicationVersion(QStringLiteral(KESTROVAN_VERSION));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));

    // The platform's own dialogs (print, file choice) in German.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTranslator);
    }

    const StartArguments arguments = StartArguments::parse(QApplication::arguments());
    if (arguments.help) {
        std::fputs(StartArguments::helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (arguments.version) {
        std::printf("Kestrovan %s\n", KESTROVAN_VERSION);
        return 0;
    }
    for (const QString& problem : arguments.problems) {
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
    }

    const Workspace workspace =
        Workspace::locate(arguments.home, QApplication::applicationDirPath());
    GuiPrompts prompts;
    // No document opens at start, whatever the command line holds.
    CMainFrame frame(workspace, prompts);
    prompts.setParent(&frame);
    new DocumentWindows(frame);  // owned by the frame
    frame.show();
    // A database file on a network share is said once, when the window is up.
    QTimer::singleShot(0, &frame, [&frame] {
        const QString warning = DbConnection::networkShareWarning(frame.config().databasePath());
        if (!warning.isEmpty()) {
            frame.prompts().message(warning);
        }
    });
    // Once the window is up; the search never delays the start.
    QTimer::singleShot(0, &frame, [&frame] { frame.searchForUpdates(); });
    return QApplication::exec();
}
