#include "app/ConfigStore.h"

#include "common/NumberText.h"

const QList<ConfigStore::KeyDefault>& ConfigStore::konfigKeys() {
    static const QList<KeyDefault> keys = {
        {"Datenbank", ""},
        {"ANKOE", ""},
        {"Anschrift", ""},
        {"ATU", ""},
        {"Bank", ""},
        {"Bankleitzahl", ""},
        {"Email", ""},
        {"Fax", ""},
        {"Firmenbuch", ""},
        {"Firmenname", ""},
        {"Firmenname2", ""},
        {"FusszeileAnbot", ""},
        {"FusszeileRechnung", ""},
        {"Kontonummer", ""},
        {"PLZ", ""},
        {"Telefon", ""},
        {"FTPServer", ""},
        {"Benutzername", ""},
        {"Passwort", ""},
        {"XMLVerzeichnis", ""},
        {"Protokollverzeichnis", ""},
        {"Ort", ""},
        {"Firmencode", ""},
        {"Waehrung", ""},
        {"MWST", "20"},
        {"Ausfuellpruefung", ""},
        {"AutomatischerRabatt", ""},
        {"FortlaufendeNummerVorschlagen", ""},
        {"AutomatischeUpdates", "1"},
        {"MWSTAlternativ", "0"},
        {"Standardkunde", "0"},
        {"DTPickerAktivieren", "1"},
        {"SpezialinfoText1", "Spezialinfo1"},
        {"SpezialinfoText2", "Spezialinfo2"},
        {"SpezialinfoText3", "Spezialinfo3"},
        {"SpezialinfoText4", "Spezialinfo4"},
        {"SpezialinfoText5", "Spezialinfo5"},
        {"ZusatzinfoText", "Zusatzinfo"},
        {"Benutzer_Auftraege", ""},
        {"Pin_Auftraege", ""},
    };
    return keys;
}

const std::array<FormKey, 4>& ConfigStore::formKeys() {
    static const std::array<FormKey, 4> keys = {FormKey::RechnungNormal,
                                                FormKey::RechnungAlternativ, FormKey::AnbotNormal,
                                                FormKey::AnbotAlternativ};
    return keys;
}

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
    return QString();
}

ConfigStore::ConfigStore() {
    resetToDefaults();
}

ConfigStore::ConfigStore(const Workspace& workspace) : workspace_(workspace) {
    resetToDefaults();
}

void ConfigStore::resetToDefaults() {
    entries_.clear();
    for (const KeyDefault& k : konfigKeys()) {
        entries_.append({QString::fromLatin1(k.key), QString::fromLatin1(k.defaultValue)});
    }
}

QString ConfigStore::value(const QString& key) const {
    for (const auto& [k, v] : entries_) {
        if (k == key) {
            return v;
        }
    }
    return QString();
}

void ConfigStore::setValue(const QString& key, const QString& value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
}

bool ConfigStore::switchOn(const QString& key) const {
    return NumberText::readInt(value(key)) != 0;
}

QString ConfigStore::mwst() const {
    return NumberText::commaToPoint(value(QStringLiteral("MWST")));
}

QString ConfigStore::mwstAlternativ() const {
    return NumberText::commaToPoint(value(QStringLiteral("MWSTAlternativ")));
}

bool ConfigStore::ausfuellpruefung() const {
    return switchOn(QStringLiteral("Ausfuellpruefung"));
}

bool ConfigStore::fortlaufendeNummerVorschlagen() const {
    return switchOn(QStringLiteral("FortlaufendeNummerVorschlagen"));
}

bool ConfigStore::automatischeUpdates() const {
    return switchOn(QStringLiteral("AutomatischeUpdates"));
}

bool ConfigStore::dtPickerAktivieren() const {
    return switchOn(QStringLiteral("DTPickerAktivieren"));
}

double ConfigStore::automatischerRabatt() const {
    return NumberText::read(value(QStringLiteral("AutomatischerRabatt")));
}

QString ConfigStore::standardkunde() const {
    return value(QStringLiteral("Standardkunde"));
}

QString ConfigStore::formular(FormKey key) const {
    return formulare_[static_cast<size_t>(key)];
}

void ConfigStore::setFormular(FormKey key, const QString& name) {
    formulare_[static_cast<size_t>(key)] = name;
}

QString ConfigStore::databasePath() const {
    return workspace_.databasePath(value(QStringLiteral("Datenbank")));
}
