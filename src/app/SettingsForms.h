#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <array>

#include "app/ConfigStore.h"

class UserPrompts;

// One control of the configuration dialog and the key it edits.
struct KonfigurationControl {
    enum class Kind {
        Text,
        File,      // with "Durchsuchen": a file
        Folder,    // with "Durchsuchen": a folder
        Switch,    // a check box: "1" or "0"
        Customer,  // with "Auswahl": a customer's number
        Hidden,    // not shown, given back as it came
    };
    const char* label;
    ConfigKey key;
    Kind kind;
};

// The controls of "Konfiguration" in the order they are shown, then the
// values that travel through it hidden.
const QList<KonfigurationControl>& konfigurationControls();

// The values of the configuration dialog: taken from the store, edited, and
// on OK given back to the store and written to Konfig.txt.
class KonfigurationValues {
  public:
    explicit KonfigurationValues(const ConfigStore& store);

    QString text(ConfigKey key) const { return values_.value(key); }
    void setText(ConfigKey key, const QString& text) { values_.insert(key, text); }
    bool isOn(ConfigKey key) const;
    void setOn(ConfigKey key, bool on);

    // OK: the values go into the store (switches as "1" or "0", the
    // automatic reduction with two decimals) and Konfig.txt is rewritten
    // with every key in order. A value the file cannot hold is refused with
    // a message naming its field, and a file that cannot be written is
    // reported; then neither the store nor the file changes. The message, or
    // empty on success.
    QString apply(ConfigStore& store) const;

  private:
    QHash<ConfigKey, QString> values_;
};

// One row of the form-file dialog.
struct FormulareControl {
    const char* label;
    FormKey key;
    bool shown;  // the two rows of ordinary documents are hidden
};

// The rows of "Formulare": the shown ones first.
const std::array<FormulareControl, 4>& formulareControls();

// The names of the form-file dialog: Formulare.txt read again when the dialog
// opens, edited, and written on OK.
class FormulareValues {
  public:
    // Reads Formulare.txt as at start; a missing file is reported and the
    // store's names are shown.
    FormulareValues(const ConfigStore& store, UserPrompts& prompts);

    QString name(FormKey key) const { return names_.formular(key); }
    void setName(FormKey key, const QString& name) { names_.setFormular(key, name); }

    // "Bearbeiten": the file of the row, a relative name counted from the
    // workspace; empty when the row names none.
    QString fileToEdit(FormKey key) const;

    // OK: Formulare.txt is written (created when it was missing) and the four
    // names go into the store. A name the file cannot hold is refused with a
    // message naming its row; then nothing changes. The message, or empty on
    // success.
    QString apply(ConfigStore& store) const;

  private:
    ConfigStore names_;
};
