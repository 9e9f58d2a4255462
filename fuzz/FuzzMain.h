#pragma once

// What every fuzz target needs once: a GUI application on the offscreen
// platform (fonts and painting work without a display) and quiet Qt warnings.
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>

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

// A property every input must keep; a breach is a crash libFuzzer reports.
inline void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A database file for the target's inputs, in memory where the system
// offers a folder for it: every import commits, and waiting for the disk
// would leave little time for inputs.
inline const QString& scratchDatabase(const QString& name) {
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/kestrovan-fuzz-XXXXXX")
                                 : QString());
    static const QString path = dir.filePath(name);
    return path;
}

}  // namespace FuzzSetup
