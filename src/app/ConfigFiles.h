#pragma once

#include <QString>
#include <QStringList>

#include "app/ConfigStore.h"

class UserPrompts;

// Reading and writing Konfig.txt and Formulare.txt.
namespace ConfigFiles {

enum class KonfigResult {
    Read,
    Created,     // was missing, created empty
    Missing,     // is missing and was not created
    Unreadable,  // is there but cannot be read (a folder, no permission)
};

// What happens to a missing Konfig.txt: the program creates it at its start,
// a command that only reads leaves the workspace as it is.
enum class WhenMissing { Create, Leave };

// The rules of Konfig.txt applied to lines already read: for each line the
// first key of the table for which the line begins with the key and "=" takes
// the text after "=" up to the first ";" (no ";" gives an empty value).
// Later lines overwrite earlier ones; other lines are ignored.
void applyKonfigLines(ConfigStore& store, const QStringList& lines);

// Reads Konfig.txt of the store's workspace. A missing file is reported,
// created empty (readable by its owner only) and read as empty, so every key
// keeps its default. Created, or Missing when it could not be created (or
// was to be left missing). Every key keeps its default when the file is
// missing or unreadable; both are reported.
KonfigResult readKonfig(ConfigStore& store, UserPrompts& prompts,
                        WhenMissing whenMissing = WhenMissing::Create);

// Konfig.txt: one line "key=value;" per key in table order, CR LF, written to a
// temporary file and renamed, owner-only permissions. Returns an error text,
// empty on success.
QString writeKonfig(const ConfigStore& store);

// Formulare.txt: the text before the first "=" must equal one of the four
// keys exactly; its value runs up to the first ";".
void applyFormulareLines(ConfigStore& store, const QStringList& lines);

// Reads Formulare.txt; a missing file is reported and the names stay empty.
// Returns whether the file was read.
bool readFormulare(ConfigStore& store, UserPrompts& prompts);

// Formulare.txt: the four keys in their order. Returns an error text, empty
// on success.
QString writeFormulare(const ConfigStore& store);

// Why a value cannot be written into Konfig.txt or Formulare.txt as it is,
// in German to follow "Der Wert …": a character Windows-1252 cannot hold,
// or a ";" or line break, which would end the value early when it is read.
// Empty when the value can be written.
QString valueProblem(const QString& value);

// The text of the message shown when Konfig.txt was missing.
QString konfigMissingMessage();
// The text of the message shown when a file to be read is missing.
QString fileMissingMessage(const QString& path);

}  // namespace ConfigFiles
