#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <optional>

// Text files of the program are 8-bit Windows-1252, lines end with CR LF.
namespace TextFile {

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);

// The lines of a Windows-1252 file, split at line feeds, every carriage
// return and line feed removed. A last line without a line break counts;
// the empty text after a final line break does not. Nothing when the file
// cannot be read.
std::optional<QStringList> readLines(const QString& path);

// The lines joined with CR LF after each one, in Windows-1252.
QByteArray joinLines(const QStringList& lines);

// Writes the bytes to a temporary file beside the target and renames it over
// the target once everything is on disk, so a crash leaves either the old or
// the new file. When permissions are given they are set on the new file.
// Returns an error text, empty on success.
QString writeAtomically(const QString& path, const QByteArray& bytes,
                        std::optional<QFileDevice::Permissions> permissions = std::nullopt);

}  // namespace TextFile
