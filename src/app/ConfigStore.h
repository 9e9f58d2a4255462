#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <utility>

#include "app/Workspace.h"

// The keys of Konfig.txt, in the order in which they are written.
enum class ConfigKey {
    Datenbank,
    ANKOE,
    Anschrift,
    ATU,
    Bank,
    Bankleitzahl,
    Email,
    Fax,
    Firmenbuch,
    Firmenname,
    Firmenname2,
    FusszeileAnbot,
    FusszeileRechnung,
    Kontonummer,
    PLZ,
    Telefon,
    FTPServer,
    Benutzername,
    Passwort,
    XMLVerzeichnis,
    Protokollverzeichnis,
    Ort,
    Firmencode,
    Waehrung,
    MWST,
    Ausfuellpruefung,
    AutomatischerRabatt,
    FortlaufendeNummerVorschlagen,
    AutomatischeUpdates,
    MWSTAlternativ,
    Standardkunde,
    DTPickerAktivieren,
    SpezialinfoText1,
    SpezialinfoText2,
    SpezialinfoText3,
    SpezialinfoText4,
    SpezialinfoText5,
    ZusatzinfoText,
    Benutzer_Auftraege,
    Pin_Auftraege,
    FTPPassiv,
    FTPVerschluesselung,
    FTPZertifikat,
    // The e-invoice: currency and country codes, the account to pay into and
    // the days to pay in.
    WaehrungISO,
    Land,
    IBAN,
    BIC,
    Zahlungsziel,
};

// The keys of Formulare.txt, in the order in which they are written. The two
// invoice keys are spelt "Rechung" in the file.
enum class FormKey { RechnungNormal, RechnungAlternativ, AnbotNormal, AnbotAlternativ };

// The settings of Konfig.txt and Formulare.txt as the program uses them. Read
// once at start, owned by the main frame, changed only by the configuration
// dialogs, which rewrite the files.
class ConfigStore {
  public:
    struct KeyDefault {
        ConfigKey key;
        const char* name;
        const char* defaultValue;
    };

    // The keys of Konfig.txt in the order in which they are written.
    static const QList<KeyDefault>& konfigKeys();
    static QString keyName(ConfigKey key);
    // The key of this name; nothing for a name that is no key.
    static std::optional<ConfigKey> keyNamed(const QString& name);
    static const std::array<FormKey, 4>& formKeys();
    static QString formKeyName(FormKey key);

    ConfigStore();
    explicit ConfigStore(const Workspace& workspace);

    const Workspace& workspace() const { return workspace_; }
    void setWorkspace(const Workspace& workspace) { workspace_ = workspace; }

    // The key table: every key of Konfig.txt with its text value, in order.
    const QList<std::pair<QString, QString>>& entries() const { return entries_; }
    QString value(ConfigKey key) const;
    void setValue(ConfigKey key, const QString& value);
    // Every key back to its default.
    void resetToDefaults();

    // Typed copies of the values.
    QString mwst() const;            // "," replaced by "."
    QString mwstAlternativ() const;  // "," replaced by "."
    bool ausfuellpruefung() const;
    bool fortlaufendeNummerVorschlagen() const;
    bool automatischeUpdates() const;
    bool dtPickerAktivieren() const;
    double automatischerRabatt() const;
    QString standardkunde() const;
    // FTP: passive mode instead of active; encryption 0 none, 1 TLS when the
    // server offers it, 2 TLS required (any other value counts as 1); the CA
    // file to verify the server's certificate with, empty for the system's.
    bool ftpPassiv() const;
    int ftpVerschluesselung() const;
    QString ftpZertifikat() const;

    QString formular(FormKey key) const;
    void setFormular(FormKey key, const QString& name);

    // The database file to open for every operation.
    QString databasePath() const;

  private:
    bool switchOn(ConfigKey key) const;

    Workspace workspace_;
    QList<std::pair<QString, QString>> entries_;
    std::array<QString, 4> formulare_;
};
