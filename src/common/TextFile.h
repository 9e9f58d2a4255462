#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <optional>

// Text files of the program are 8-bit Windows-1252, lines end with CR LF.
namespace TextFile {

QString decode(const QByteArray& bytes);
// What Windows-1252 cannot hold becomes "?".
QByteArray encode(const QString& text);
// The first character of the text that Windows-1252 cannot hold; nothing
// when it holds them all.
std::optional<char32_t> firstUnencodable(const QString& text);
// A character as a message names it: "Ł" (U+0141).
QString characterText(char32_t character);

// The lines of a Windows-1252 file, split at line feeds, every carriage
// return and line feed removed. A last line without a line break counts;
// the empty text after a final line break does not. Nothing when the file
// cannot be read.
std::optional<QStringList> readLines(const QString& path);

// The lines joined with CR LF after each one, in Windows-1252.
QByteArray joinLines(const QStringList& lines);

// Why no file can be written at the path, in German; empty when one can: a
// new name in an existing folder, or an existing ordinary file. A folder, a
// device or a pipe is never replaced by a file.
QString targetRefusal(const QString& path);

// What went wrong with a file, in German, with the system's own words.
QString errorText(const QFileDevice& file);

// Writes the bytes to a temporary file beside the target and renames it over
// the target once everything is on disk, so a crash or a full disk leaves
// the old file as it was and no temporary file behind. When permissions are
// given they are set on the new file. Returns a German error text, empty on
// success.
QString writeAtomically(const QString& path, const QByteArray& bytes,
                        std::optional<QFileDevice::Permissions> permissions = std::nullopt);

}  // namespace TextFile
