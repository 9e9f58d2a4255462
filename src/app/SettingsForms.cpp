/*
 * Backs the two settings dialogs. One table maps each "Konfiguration" control to a Konfig.txt key
 * and a kind, and another maps each "Formulare" row to a form key. The value classes copy the
 * store's values when they are built, are edited through text and switch setters, and on OK check
 * every value with ConfigFiles::valueProblem before anything is written. The file is written first
 * and the caller's store is updated only when the write succeeds, so a refusal or a failed write
 * leaves both the store and the file as they were.
 */
#include "app/SettingsForms.h"

#include "app/ConfigFiles.h"

namespace {

using Kind = KonfigurationControl::Kind;

// The problem text comes from ConfigFiles::valueProblem, which is worded to follow "Der Wert …",
// so the finished message reads as one German sentence naming the field.
QString refusal(const char* label, const QString& problem) {
    return QStringLiteral("Der Wert im Feld \"%1\" %2. Bitte ändern Sie ihn.")
        .arg(QString::fromUtf8(label), problem);
}

}  // namespace

// Keys missing from this table never enter KonfigurationValues, for example FTPServer, Passwort or
// AutomatischerRabatt; apply keeps their values as they are in the store. Hidden entries stay last
// so the shown controls keep their order.
const QList<KonfigurationControl>& konfigurationControls() {
    static const QList<KonfigurationControl> controls = {
        {"Firmenname", ConfigKey::Firmenname, Kind::Text},
        {"Firmenname2", ConfigKey::Firmenname2, Kind::Text},
        {"Anschrift", ConfigKey::Anschrift, Kind::Text},
        {"Postleitzahl", ConfigKey::PLZ, Kind::Text},
        {"Ort", ConfigKey::Ort, Kind::Text},
        {"Telefon", ConfigKey::Telefon, Kind::Text},
        {"Fax", ConfigKey::Fax, Kind::Text},
        {"Email", ConfigKey::Email, Kind::Text},
        {"Kontonummer", ConfigKey::Kontonummer, Kind::Text},
        {"Bank", ConfigKey::Bank, Kind::Text},
        {"Bankleitzahl", ConfigKey::Bankleitzahl, Kind::Text},
        {"UID", ConfigKey::ATU, Kind::Text},
        {"Firmenbuch", ConfigKey::Firmenbuch, Kind::Text},
        {"Firmencode", ConfigKey::Firmencode, Kind::Text},
        {"Land (ISO-Code)", ConfigKey::Land, Kind::Text},
        {"IBAN", ConfigKey::IBAN, Kind::Text},
        {"BIC", ConfigKey::BIC, Kind::Text},
        {"Währung (ISO-Code)", ConfigKey::WaehrungISO, Kind::Text},
        {"Zahlungsziel (Tage)", ConfigKey::Zahlungsziel, Kind::Text},
        {"Datenbank", ConfigKey::Datenbank, Kind::File},
        {"XML-Verzeichnis", ConfigKey::XMLVerzeichnis, Kind::Folder},
        {"Übetragungsprotokolle", ConfigKey::Protokollverzeichnis, Kind::Folder},
        {"Prüfung auf nicht ausgefüllte Felder", ConfigKey::Ausfuellpruefung, Kind::Switch},
        {"Fortlaufende Nummer automatisch vorschlagen", ConfigKey::FortlaufendeNummerVorschlagen,
         Kind::Switch},
        {"Automatische Suche nach Updates", ConfigKey::AutomatischeUpdates, Kind::Switch},
        {"Standard Kunde (ID)", ConfigKey::Standardkunde, Kind::Customer},
        {"DTP-Steuerelement aktivieren", ConfigKey::DTPickerAktivieren, Kind::Switch},
        {"MWST", ConfigKey::MWST, Kind::Text},
        {"MWST Alternativ", ConfigKey::MWSTAlternativ, Kind::Text},
        {"Benutzername Aufträge", ConfigKey::Benutzer_Auftraege, Kind::Text},
        {"Pin", ConfigKey::Pin_Auftraege, Kind::Text},
        {"ANKOE", ConfigKey::ANKOE, Kind::Hidden},
        {"FusszeileAnbot", ConfigKey::FusszeileAnbot, Kind::Hidden},
        {"FusszeileRechnung", ConfigKey::FusszeileRechnung, Kind::Hidden},
    };
    return controls;
}

// First the raw text of every control's key is copied. The four switches are then replaced by the
// store's reading of them, so a stored "2" is shown as "1" and is written back as "1".
KonfigurationValues::KonfigurationValues(const ConfigStore& store) {
    for (const KonfigurationControl& control : konfigurationControls()) {
        values_.insert(control.key, store.value(control.key));
    }
    // Switches show what the program makes of them.
    setOn(ConfigKey::Ausfuellpruefung, store.ausfuellpruefung());
    setOn(ConfigKey::FortlaufendeNummerVorschlagen, store.fortlaufendeNummerVorschlagen());
    setOn(ConfigKey::AutomatischeUpdates, store.automatischeUpdates());
    setOn(ConfigKey::DTPickerAktivieren, store.dtPickerAktivieren());
}

bool KonfigurationValues::isOn(ConfigKey key) const {
    // Only the exact text "1" counts as on; "2", " 1" or an empty text are off.
    return text(key) == QLatin1String("1");
}

void KonfigurationValues::setOn(ConfigKey key, bool on) {
    setText(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

QString KonfigurationValues::apply(ConfigStore& store) const {
    // Works on a copy, so that a refused value or a failed write returns before the caller's store
    // is assigned.
    ConfigStore changed = store;
    for (const KonfigurationControl& control : konfigurationControls()) {
        const QString value = text(control.key);
        const QString problem = ConfigFiles::valueProblem(value);
        if (!problem.isEmpty()) {
            // The first value with a problem stops the loop, and its control's label names the
            // field in the message.
            return refusal(control.label, problem);
        }
        changed.setValue(control.key, value);
    }
    // Normalises the reduction that no control edits: for example, a stored "3" is read as 3.0 and
    // stored as "3.00". QString::number always writes "." as the separator.
    changed.setValue(ConfigKey::AutomatischerRabatt,
                     QString::number(changed.automatischerRabatt(), 'f', 2));
    const QString error = ConfigFiles::writeKonfig(changed);
    if (!error.isEmpty()) {
        return QStringLiteral("Die Einstellungen wurden nicht gespeichert: %1").arg(error);
    }
    // Reached only after Konfig.txt has been written, so the store and the file agree.
    store = changed;
    return QString();
}

const std::array<FormulareControl, 4>& formulareControls() {
    // The two shown rows come first, as the dialog lists them; the "Normal" rows carry their names
    // through hidden.
    static const std::array<FormulareControl, 4> controls = {{
        {"Rechnung WW", FormKey::RechnungAlternativ, true},
        {"Anbot WW", FormKey::AnbotAlternativ, true},
        {"Rechnung Normal", FormKey::RechnungNormal, false},
        {"Anbot Normal", FormKey::AnbotNormal, false},
    }};
    return controls;
}

// names_ is a full copy of the store, workspace included. readFormulare then replaces the names
// with those in the file, and when the file is missing the copied names stay.
FormulareValues::FormulareValues(const ConfigStore& store, UserPrompts& prompts) : names_(store) {
    ConfigFiles::readFormulare(names_, prompts);
}

QString FormulareValues::fileToEdit(FormKey key) const {
    // An empty name resolves to an empty path, so a row without a name has nothing to edit.
    return names_.workspace().resolve(name(key));
}

QString FormulareValues::apply(ConfigStore& store) const {
    // All four names are checked before anything is written, so a bad name in a hidden row also
    // stops the save.
    for (const FormulareControl& control : formulareControls()) {
        const QString problem = ConfigFiles::valueProblem(name(control.key));
        if (!problem.isEmpty()) {
            return refusal(control.label, problem);
        }
    }
    const QString error = ConfigFiles::writeFormulare(names_);
    if (!error.isEmpty()) {
        return QStringLiteral("Die Formulare wurden nicht gespeichert: %1").arg(error);
    }
    // Only the form names reach the caller's store; its Konfig.txt values are left alone.
    for (FormKey key : ConfigStore::formKeys()) {
        store.setFormular(key, name(key));
    }
    return QString();
}
