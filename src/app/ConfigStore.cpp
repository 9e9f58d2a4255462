/*
 * Holds the settings in the form the program reads them: the Konfig.txt values as a list of name
 * and text pairs, and the four form-file names. The static key table gives each key its name and
 * default, and every lookup finds a key's pair by the key's enum position. Each constructor fills
 * the list from the table. The typed getters parse the stored text through NumberText or turn it
 * into a path through the workspace, so a value can be set as raw text and read in its typed form
 * at any time.
 */
#include "app/ConfigStore.h"

#include "common/NumberText.h"

// The position of each entry must equal its ConfigKey's enum value, because keyName, value and
// setValue index by that cast and resetToDefaults appends in this order. A new key therefore goes
// into the enum and into this table at the same place.
const QList<ConfigStore::KeyDefault>& ConfigStore::konfigKeys() {
    // Indexed by its keys, which a test checks.
    static const QList<KeyDefault> keys = {
        {ConfigKey::Datenbank, "Datenbank", ""},
        {ConfigKey::ANKOE, "ANKOE", ""},
        {ConfigKey::Anschrift, "Anschrift", ""},
        {ConfigKey::ATU, "ATU", ""},
        {ConfigKey::Bank, "Bank", ""},
        {ConfigKey::Bankleitzahl, "Bankleitzahl", ""},
        {ConfigKey::Email, "Email", ""},
        {ConfigKey::Fax, "Fax", ""},
        {ConfigKey::Firmenbuch, "Firmenbuch", ""},
        {ConfigKey::Firmenname, "Firmenname", ""},
        {ConfigKey::Firmenname2, "Firmenname2", ""},
        {ConfigKey::FusszeileAnbot, "FusszeileAnbot", ""},
        {ConfigKey::FusszeileRechnung, "FusszeileRechnung", ""},
        {ConfigKey::Kontonummer, "Kontonummer", ""},
        {ConfigKey::PLZ, "PLZ", ""},
        {ConfigKey::Telefon, "Telefon", ""},
        {ConfigKey::FTPServer, "FTPServer", ""},
        {ConfigKey::Benutzername, "Benutzername", ""},
        {ConfigKey::Passwort, "Passwort", ""},
        {ConfigKey::XMLVerzeichnis, "XMLVerzeichnis", ""},
        {ConfigKey::Protokollverzeichnis, "Protokollverzeichnis", ""},
        {ConfigKey::Ort, "Ort", ""},
        {ConfigKey::Firmencode, "Firmencode", ""},
        {ConfigKey::Waehrung, "Waehrung", ""},
        {ConfigKey::MWST, "MWST", "20"},
        {ConfigKey::Ausfuellpruefung, "Ausfuellpruefung", ""},
        {ConfigKey::AutomatischerRabatt, "AutomatischerRabatt", ""},
        {ConfigKey::FortlaufendeNummerVorschlagen, "FortlaufendeNummerVorschlagen", ""},
        {ConfigKey::AutomatischeUpdates, "AutomatischeUpdates", "1"},
        {ConfigKey::MWSTAlternativ, "MWSTAlternativ", "0"},
        {ConfigKey::Standardkunde, "Standardkunde", "0"},
        {ConfigKey::DTPickerAktivieren, "DTPickerAktivieren", "1"},
        {ConfigKey::SpezialinfoText1, "SpezialinfoText1", "Spezialinfo1"},
        {ConfigKey::SpezialinfoText2, "SpezialinfoText2", "Spezialinfo2"},
        {ConfigKey::SpezialinfoText3, "SpezialinfoText3", "Spezialinfo3"},
        {ConfigKey::SpezialinfoText4, "SpezialinfoText4", "Spezialinfo4"},
        {ConfigKey::SpezialinfoText5, "SpezialinfoText5", "Spezialinfo5"},
        {ConfigKey::ZusatzinfoText, "ZusatzinfoText", "Zusatzinfo"},
        {ConfigKey::Benutzer_Auftraege, "Benutzer_Auftraege", ""},
        {ConfigKey::Pin_Auftraege, "Pin_Auftraege", ""},
        {ConfigKey::FTPPassiv, "FTPPassiv", "0"},
        {ConfigKey::FTPVerschluesselung, "FTPVerschluesselung", "1"},
        {ConfigKey::FTPZertifikat, "FTPZertifikat", ""},
        {ConfigKey::WaehrungISO, "WaehrungISO", "EUR"},
        {ConfigKey::Land, "Land", "AT"},
        {ConfigKey::IBAN, "IBAN", ""},
        {ConfigKey::BIC, "BIC", ""},
        {ConfigKey::Zahlungsziel, "Zahlungsziel", "30"},
    };
    return keys;
}

QString ConfigStore::keyName(ConfigKey key) {
    // Works by position, so it depends on the table order noted above; for example,
    // ConfigKey::MWST has enum value 24 and reads the name of entry 24.
    return QString::fromLatin1(konfigKeys().at(static_cast<qsizetype>(key)).name);
}

// Linear search with an exact, case-sensitive match, so "mwst" or " MWST" gives nullopt and only
// "MWST" finds the key.
std::optional<ConfigKey> ConfigStore::keyNamed(const QString& name) {
    for (const KeyDefault& k : konfigKeys()) {
        if (name == QLatin1String(k.name)) {
            return k.key;
        }
    }
    return std::nullopt;
}

// Lists the four keys in FormKey enum order, which is also the index order of formulare_ used by
// formular and setFormular.
const std::array<FormKey, 4>& ConfigStore::formKeys() {
    static const std::array<FormKey, 4> keys = {FormKey::RechnungNormal,
                                                FormKey::RechnungAlternativ, FormKey::AnbotNormal,
                                                FormKey::AnbotAlternativ};
    return keys;
}

// The file names spell the invoice keys "Rechung", so a file's key text has to match these strings
// exactly.
QString ConfigStore::formKeyName(FormKey key) {
    switch (key) {
        case FormKey::RechnungNormal:
            return QStringLiteral("FormularRechungNormal");
        case FormKey::RechnungAlternativ:
            return QStringLiteral("FormularRechungAlternativ");
        case FormKey::AnbotNormal:
            return QStringLiteral("FormularAnbotNormal");
        case FormKey::AnbotAlternativ:
            return QStringLiteral("FormularAnbotAlternativ");
    }
    // Reached only for a value outside the four enumerators.
    return QString();
}

// The workspace stays default-constructed and therefore has an empty folder; entries are filled
// anyway, so value() has a valid entry for every key.
ConfigStore::ConfigStore() {
    resetToDefaults();
}

ConfigStore::ConfigStore(const Workspace& workspace) : workspace_(workspace) {
    resetToDefaults();
}

// Rebuilds the list in table order, so entry i holds the key whose enum value is i. The four form
// names in formulare_ are not touched.
void ConfigStore::resetToDefaults() {
    entries_.clear();
    for (const KeyDefault& k : konfigKeys()) {
        entries_.append({QString::fromLatin1(k.name), QString::fromLatin1(k.defaultValue)});
    }
}

// No check beyond QList::at; a key is found only because the list always has one entry per table
// row.
QString ConfigStore::value(ConfigKey key) const {
    return entries_.at(static_cast<qsizetype>(key)).second;
}

void ConfigStore::setValue(ConfigKey key, const QString& value) {
    entries_[static_cast<qsizetype>(key)].second = value;
}

// Any text that NumberText::readInt turns into something other than 0 counts as on, so "2" is on
// just like "1".
bool ConfigStore::switchOn(ConfigKey key) const {
    return NumberText::readInt(value(key)) != 0;
}

QString ConfigStore::mwst() const {
    return NumberText::commaToPoint(value(ConfigKey::MWST));
}

QString ConfigStore::mwstAlternativ() const {
    return NumberText::commaToPoint(value(ConfigKey::MWSTAlternativ));
}

bool ConfigStore::ausfuellpruefung() const {
    return switchOn(ConfigKey::Ausfuellpruefung);
}

bool ConfigStore::fortlaufendeNummerVorschlagen() const {
    return switchOn(ConfigKey::FortlaufendeNummerVorschlagen);
}

bool ConfigStore::automatischeUpdates() const {
    return switchOn(ConfigKey::AutomatischeUpdates);
}

bool ConfigStore::dtPickerAktivieren() const {
    return switchOn(ConfigKey::DTPickerAktivieren);
}

// Read as a number from the stored text; the configuration dialog writes it back with two
// decimals.
double ConfigStore::automatischerRabatt() const {
    return NumberText::read(value(ConfigKey::AutomatischerRabatt));
}

QString ConfigStore::standardkunde() const {
    return value(ConfigKey::Standardkunde);
}

bool ConfigStore::ftpPassiv() const {
    return switchOn(ConfigKey::FTPPassiv);
}

int ConfigStore::ftpVerschluesselung() const {
    const long long mode = NumberText::readInt(value(ConfigKey::FTPVerschluesselung));
    // For example, "2" gives 2, "0" gives 0, and "5" or "-1" falls through to 1.
    return mode == 0 || mode == 2 ? static_cast<int>(mode) : 1;
}

QString ConfigStore::ftpZertifikat() const {
    // A relative name counts from the workspace folder; an empty value stays empty.
    return workspace_.resolve(value(ConfigKey::FTPZertifikat));
}

QString ConfigStore::formular(FormKey key) const {
    // Indexed by the FormKey's enum value; the array has one slot for each of the four
    // enumerators.
    return formulare_[static_cast<size_t>(key)];
}

void ConfigStore::setFormular(FormKey key, const QString& name) {
    formulare_[static_cast<size_t>(key)] = name;
}

QString ConfigStore::databasePath() const {
    // Workspace::databasePath decides: an empty value gives the default file, a server location is
    // kept as written, and anything else is resolved as a path.
    return workspace_.databasePath(value(ConfigKey::Datenbank));
}
