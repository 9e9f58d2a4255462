/*
 * Converts between QString and Windows-1252 bytes, and reads and writes line files with CR LF
 * endings. readLines decodes a whole file and splits it; joinLines encodes lines for
 * writeAtomically, which asks targetRefusal whether the path may be written, streams the bytes
 * into a QSaveFile and commits it, reporting each failure through errorText as German text.
 * firstUnencodable and characterText let a caller name a character before encode turns it into a
 * question mark.
 */
#include "common/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace TextFile {

QString decode(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
}

QByteArray encode(const QString& text) {
    QStringEncoder encoder("windows-1252");
    QByteArray bytes = encoder.encode(text);
    // The converter writes the substitute control character for what the code
    // page cannot hold; a question mark reads better in a file.
    if (!text.contains(QChar(0x1A))) {
        // When the text itself holds U+001A, every 0x1A byte stays, since real ones and
        // substitutes cannot be told apart.
        bytes.replace('\x1A', '?');
    }
    return bytes;
}

std::optional<char32_t> firstUnencodable(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate is tested together with the next unit, so a character beyond the basic
        // plane counts once; a high surrogate at the very end is tested alone.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        const QString character = text.mid(i, pair ? 2 : 1);
        // Fresh converters for each character keep an error of an earlier character from being
        // reported again.
        QStringEncoder encoder("windows-1252");
        QStringDecoder decoder("windows-1252");
        const QByteArray byte = encoder.encode(character);
        // A character counts as holdable only when its byte decodes back to it, not merely when
        // encoding reports no error.
        if (encoder.hasError() || decoder.decode(byte) != character) {
            // toUcs4 joins a surrogate pair into one code point.
            return character.toUcs4().value(0);
        }
        if (pair) {
            ++i;
        }
    }
    return std::nullopt;
}

QString characterText(char32_t character) {
    // The code is at least four upper-case hex digits: U+00E9, U+1F600.
    return QStringLiteral("\"%1\" (U+%2)")
        .arg(QString::fromUcs4(&character, 1),
             QStringLiteral("%1")
                 .arg(static_cast<uint>(character), 4, 16, QLatin1Char('0'))
                 .toUpper());
}

std::optional<QStringList> readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QString text = decode(file.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and an empty part, and only that empty part is dropped; an
    // empty file gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    for (QString& line : lines) {
        // A file with bare CR line endings therefore reads as one single line.
        line.remove(QLatin1Char('\r'));
    }
    return lines;
}

QByteArray joinLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += encode(line);
        bytes += "\r\n";
    }
    return bytes;
}

QString targetRefusal(const QString& path) {
    if (path.isEmpty()) {
        return QStringLiteral("Es ist keine Datei angegeben.");
    }
    const QFileInfo target(path);
    if (target.isDir()) {
        return QStringLiteral("%1 ist ein Ordner.").arg(QDir::toNativeSeparators(path));
    }
    if (target.exists() && !target.isFile()) {
        return QStringLiteral(
                   "%1 ist keine gewöhnliche Datei (etwa ein Gerät oder eine Pipe) und "
                   "wird nicht ersetzt.")
            .arg(QDir::toNativeSeparators(path));
    }
    // A relative path is resolved against the current directory before its folder is checked.
    if (!QFileInfo(target.absolutePath()).isDir()) {
        return QStringLiteral("Den Ordner %1 gibt es nicht.")
            .arg(QDir::toNativeSeparators(target.absolutePath()));
    }
    return QString();
}

QString errorText(const QFileDevice& file) {
    QString what;
    switch (file.error()) {
        case QFileDevice::OpenError:
            what = QStringLiteral("Die Datei kann nicht angelegt werden");
            break;
        case QFileDevice::WriteError:
        case QFileDevice::ResizeError:
            what = QStringLiteral("Schreibfehler, etwa weil der Datenträger voll ist");
            break;
        case QFileDevice::PermissionsError:
            what = QStringLiteral("Keine Berechtigung");
            break;
        case QFileDevice::RenameError:
            what = QStringLiteral("Die fertige Datei kann nicht an ihren Platz gestellt werden");
            break;
        default:
            what = QStringLiteral("Fehler");
            break;
    }
    // The system's own error text follows in parentheses, as in "Keine Berechtigung (...)".
    return QStringLiteral("%1 (%2)").arg(what, file.errorString());
}

QString writeAtomically(const QString& path, const QByteArray& bytes,
                        std::optional<QFileDevice::Permissions> permissions) {
    if (const QString refusal = targetRefusal(path); !refusal.isEmpty()) {
        return refusal;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return errorText(file);
    }
    // Failing to set the permissions cancels the save, so the target stays as it was.
    if (permissions && !file.setPermissions(*permissions)) {
        const QString error = errorText(file);
        file.cancelWriting();
        return error;
    }
    // A full disk may first take part of the bytes without an error; the
    // next write then says why it takes no more.
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0) {
            const QString error = errorText(file);
            file.cancelWriting();
            return error;
        }
        written += step;
    }
    // Only commit replaces the target; every earlier return leaves the old file untouched.
    if (!file.commit()) {
        return errorText(file);
    }
    return QString();
}

}  // namespace TextFile
