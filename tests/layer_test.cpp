// The layers of src/: every #include "folder/File.h" names the includer's own
// folder or one before it in src/layers.txt.
#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

namespace {

// Returns the layer names in file order, lowest first, with each name trimmed and blank or
// #-prefixed lines skipped. If the file cannot be opened, a failure is recorded and the list comes
// back empty.
QStringList readLayers(const QString& file) {
    QFile input(file);
    EXPECT_TRUE(input.open(QIODevice::ReadOnly)) << file.toStdString();
    QStringList layers;
    for (const QByteArray& line : input.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('#'))) {
            layers.append(name);
        }
    }
    return layers;
}

// One line per include that points to a later layer or to a folder the
// table does not know: "folder/File.cpp:line: includes \"other/Header.h\" ...".
QStringList upwardIncludes(const QString& srcDir, const QStringList& layers) {
    // The capture is the first path segment of a quoted include. Includes in angle brackets, and
    // quoted includes without a slash, never match; spaces are allowed before and after the #.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^/\"]+)/"));
    QStringList problems;
    QDirIterator files(srcDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = QDir(srcDir).relativeFilePath(path);
        // The first path segment is the owning layer. A file lying directly in srcDir yields its
        // own file name here and so is reported as no layer.
        const QString own = relative.section(QLatin1Char('/'), 0, 0);
        const qsizetype ownRank = layers.indexOf(own);
        QFile file(path);
        // An unreadable file is reported before its folder is checked, and in both failure cases
        // its includes are not scanned.
        if (!file.open(QIODevice::ReadOnly)) {
            problems.append(relative + QStringLiteral(": cannot be read"));
            continue;
        }
        if (ownRank < 0) {
            problems.append(relative + QStringLiteral(": folder \"%1\" is no layer").arg(own));
            continue;
        }
        int number = 0;
        for (const QByteArray& bytes : file.readAll().split('\n')) {
            // Counting from 1 before matching means the number is the line the include sits on.
            ++number;
            const QString line = QString::fromUtf8(bytes);
            const QRegularExpressionMatch match = include.match(line);
            if (!match.hasMatch()) {
                continue;
            }
            const QString target = match.captured(1);
            const qsizetype targetRank = layers.indexOf(target);
            // A folder may include its own layer and any earlier one. With layers low and high,
            // low may use only low, while high may use both.
            if (targetRank < 0 || targetRank > ownRank) {
                problems.append(QStringLiteral("%1:%2: %3 (layer \"%4\" may use only: %5)")
                                    .arg(relative)
                                    .arg(number)
                                    .arg(line.trimmed(), own,
                                         layers.mid(0, ownRank + 1).join(QStringLiteral(", "))));
            }
        }
    }
    // Sorting makes the report independent of the order in which the directory iterator visits
    // files.
    problems.sort();
    return problems;
}

TEST(Layers, NoIncludeOfSrcPointsToALaterLayer) {
    // KESTROVAN_SOURCE_DIR must expand to a string literal so that it joins with "/src" at compile
    // time.
    const QString src = QStringLiteral(KESTROVAN_SOURCE_DIR "/src");
    const QStringList layers = readLayers(src + QStringLiteral("/layers.txt"));
    // An empty table would turn every folder into an unknown layer, so the check stops here.
    ASSERT_FALSE(layers.isEmpty());
    const QStringList problems = upwardIncludes(src, layers);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST(Layers, AnUpwardIncludeIsNamedWithItsFileAndLine) {
    QTemporaryDir dir;
    const auto write = [&dir](const QString& relative, const QByteArray& text) {
        QDir().mkpath(QFileInfo(dir.filePath(relative)).path());
        QFile file(dir.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("low/Base.h"), "#pragma once\n#include <QString>\n");
    write(QStringLiteral("high/Top.h"), "#pragma once\n#include \"low/Base.h\"\n");
    // The include of low/Base.h stays inside low and passes. The include of high/Top.h reaches up
    // a layer. The spaced include matches despite the blanks around # and names the unknown folder
    // nowhere.
    write(QStringLiteral("low/Base.cpp"),
          "#include \"low/Base.h\"\n\n#include \"high/Top.h\"\n  #  include \"nowhere/X.h\"\n");
    write(QStringLiteral("stray/Lost.h"), "#pragma once\n");

    // high/Top.h including low is allowed, and <QString> is never matched. stray/Lost.h is
    // reported because stray is not in the table, and sorting puts both Base.cpp lines before it.
    EXPECT_EQ(
        upwardIncludes(dir.path(), {QStringLiteral("low"), QStringLiteral("high")}),
        (QStringList{"low/Base.cpp:3: #include \"high/Top.h\" (layer \"low\" may use only: low)",
                     "low/Base.cpp:4: #  include \"nowhere/X.h\" (layer \"low\" may use only: low)",
                     "stray/Lost.h: folder \"stray\" is no layer"}));
}

}  // namespace
