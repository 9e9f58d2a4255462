/*
 * Reads and writes Konfig.txt and Formulare.txt, two line files whose lines read "key=value;", to
 * and from a ConfigStore. The apply functions turn lines into store values and are shared by the
 * read functions, which find the files through the store's workspace and report trouble through
 * the prompts. The write functions build the lines back from the store, make sure the config
 * folder exists and then write the whole file atomically. A value always ends at the first
 * semicolon, so valueProblem names the contents that could not survive a write and a later read.
 */
#include "app/ConfigFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/TextFile.h"
#include "common/UserPrompts.h"

namespace ConfigFiles {

namespace {

// Konfig.txt is created and rewritten readable and writable by the owner alone; writeFormulare
// passes no permissions.
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The value after the key's "=" up to the first ";"; empty without ";".
QString valueAfter(const QString& line, qsizetype valueStart) {
    // For "MWST=20;alt" with valueStart 5 this gives "20"; for "MWST=20" it gives an empty value.
    const qsizetype end = line.indexOf(QLatin1Char(';'), valueStart);
    if (end < 0) {
        return QString();
    }
    return line.mid(valueStart, end - valueStart);
}

}  // namespace

QString konfigMissingMessage() {
    return QStringLiteral(
        "Konfigfile wurde nicht gefunden und daher neu erstellt.\n"
        "Bitte führen Sie die Konfiguration durch und starten\n"
        "Sie die Anwendung erneut.");
}

QString fileMissingMessage(const QString& path) {
    return QStringLiteral("Datei %1 konnte nicht gefunden werden!")
        .arg(QDir::toNativeSeparators(path));
}

// Checks run in this order and only the first problem found is returned; an empty result means the
// value can be written.
QString valueProblem(const QString& value) {
    if (const std::optional<char32_t> character = TextFile::firstUnencodable(value)) {
        return QStringLiteral("enthält das Zeichen %1, das die Datei nicht aufnehmen kann")
            .arg(TextFile::characterText(*character));
    }
    if (value.contains(QLatin1Char(';'))) {
        return QStringLiteral(
            "enthält ein Semikolon; in der Datei endet ein Wert beim ersten Semikolon, der Rest "
            "ginge verloren");
    }
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
        return QStringLiteral("enthält einen Zeilenumbruch, den die Datei nicht aufnehmen kann");
    }
    return QString();
}

// Lines that start with no known key and "=" are ignored; a key found on several lines is set
// again by each of them, in file order.
void applyKonfigLines(ConfigStore& store, const QStringList& lines) {
    const auto& keys = ConfigStore::konfigKeys();
    for (const QString& line : lines) {
        for (const auto& k : keys) {
            const QString prefix = QString::fromLatin1(k.name) + QLatin1Char('=');
            if (line.startsWith(prefix)) {
                store.setValue(k.key, valueAfter(line, prefix.size()));
                break;
            }
        }
    }
}

KonfigResult readKonfig(ConfigStore& store, UserPrompts& prompts, WhenMissing whenMissing) {
    const Workspace& ws = store.workspace();
    const QString path = ws.konfigFile();
    // With Leave a missing file is only reported and the store keeps its defaults; otherwise an
    // empty file is created below.
    if (!QFileInfo::exists(path) && whenMissing == WhenMissing::Leave) {
        prompts.message(QStringLiteral("Konfigfile %1 wurde nicht gefunden; es gelten die "
                                       "Standardwerte.")
                            .arg(QDir::toNativeSeparators(path)));
        return KonfigResult::Missing;
    }
    if (!QFileInfo::exists(path)) {
        const QString folderError = ws.ensureConfigFolder();
        QFile file(path);
        // When the folder cannot be made, the file is never opened, and the message shows the
        // folder's error instead of the file's.
        if (folderError.isEmpty() && file.open(QIODevice::WriteOnly)) {
            file.setPermissions(kOwnerOnly);
            file.close();
            prompts.message(konfigMissingMessage());
            return KonfigResult::Created;
        }
        prompts.message(
            QStringLiteral("Konfigfile %1 wurde nicht gefunden und konnte nicht erstellt "
                           "werden: %2\nDie Anwendung startet mit den Standardwerten.")
                .arg(QDir::toNativeSeparators(path),
                     folderError.isEmpty() ? file.errorString() : folderError));
        return KonfigResult::Missing;
    }
    // An unreadable file leaves the store untouched.
    const auto lines = TextFile::readLines(path);
    if (!lines) {
        prompts.message(QStringLiteral("Konfigfile %1 konnte nicht gelesen werden.\n"
                                       "Die Anwendung startet mit den Standardwerten.")
                            .arg(QDir::toNativeSeparators(path)));
        return KonfigResult::Unreadable;
    }
    applyKonfigLines(store, *lines);
    return KonfigResult::Read;
}

// Entries are written in the store's order up to the first empty key or 98 lines, whichever comes
// first; later entries are dropped.
QString writeKonfig(const ConfigStore& store) {
    QStringList lines;
    for (const auto& [key, value] : store.entries()) {
        if (key.isEmpty() || lines.size() >= 98) {
            break;
        }
        lines.append(key + QLatin1Char('=') + value + QLatin1Char(';'));
    }
    // A folder error is returned as it is; otherwise the result is writeAtomically's.
    const QString folderError = store.workspace().ensureConfigFolder();
    if (!folderError.isEmpty()) {
        return folderError;
    }
    return TextFile::writeAtomically(store.workspace().konfigFile(), TextFile::joinLines(lines),
                                     kOwnerOnly);
}

void applyFormulareLines(ConfigStore& store, const QStringList& lines) {
    for (const QString& line : lines) {
        // The key is the text before the first "=" and must equal a form key's name exactly; for
        // "Rechnung=R.frm;" the value is "R.frm".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : line.left(eq);
        for (FormKey formKey : ConfigStore::formKeys()) {
            if (key == ConfigStore::formKeyName(formKey)) {
                store.setFormular(formKey, valueAfter(line, eq + 1));
                break;
            }
        }
    }
}

// A missing or unreadable file is reported with fileMissingMessage and returns false, with the
// store unchanged.
bool readFormulare(ConfigStore& store, UserPrompts& prompts) {
    const QString path = store.workspace().formulareFile();
    const auto lines = TextFile::readLines(path);
    if (!lines) {
        prompts.message(fileMissingMessage(path));
        return false;
    }
    applyFormulareLines(store, *lines);
    return true;
}

// Every form key gets a line in formKeys order, also when its value is empty.
QString writeFormulare(const ConfigStore& store) {
    QStringList lines;
    for (FormKey formKey : ConfigStore::formKeys()) {
        lines.append(ConfigStore::formKeyName(formKey) + QLatin1Char('=') +
                     store.formular(formKey) + QLatin1Char(';'));
    }
    const QString folderError = store.workspace().ensureConfigFolder();
    if (!folderError.isEmpty()) {
        return folderError;
    }
    return TextFile::writeAtomically(store.workspace().formulareFile(), TextFile::joinLines(lines));
}

}  // namespace ConfigFiles
