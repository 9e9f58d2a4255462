#pragma once

// What every fuzz target needs once: a GUI application on the offscreen
// platform (fonts and painting work without a display) and quiet Qt warnings.
#include <QGuiApplication>

namespace FuzzSetup {

inline void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

inline void application() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quiet);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

}  // namespace FuzzSetup
