/*
 * Reads and writes the two settings files through `ConfigFiles` into a `ConfigStore`, and checks
 * the store's key table and typed accessors. Parameterised cases pin the line rules of Konfig.txt:
 * value up to the first semicolon, exact key followed by "=", later lines win, defaults for absent
 * keys. Writing puts out every table key in order with CR LF, drops unknown keys and keeps the
 * file unreadable to group and others. `SettingsForms` validates typed values before anything is
 * written, refusing what the files could not hold and leaving store and files unchanged.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/ConfigFiles.h"
#include "app/ConfigStore.h"
#include "app/SettingsForms.h"
#include "common/TextFile.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

// One case for the line rules; `name` is what failure output shows.
struct KonfigCase {
    const char* name;
    QByteArray file;   // Windows-1252 bytes of Konfig.txt
    ConfigKey key;     // key to look at
    QString expected;  // its text value
};

// Lets googletest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const KonfigCase& c, std::ostream* os) {
    *os << c.name;
}

class KonfigLines : public ::testing::TestWithParam<KonfigCase> {};

// A fresh workspace per case; a readable file must give `Read` and show no prompt.
TEST_P(KonfigLines, ValueAsRead) {
    const KonfigCase& c = GetParam();
    TempWorkspace ws;
    ws.writeFile(QStringLiteral("Konfigurationen/Konfig.txt"), c.file);
    ConfigStore store = ws.config();
    ScriptedPrompts prompts;
    EXPECT_EQ(ConfigFiles::readKonfig(store, prompts), ConfigFiles::KonfigResult::Read);
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(store.value(c.key), c.expected) << c.name;
}

// 11 + 300 + 7 = 318 characters, so the line with "Datenbank=" is well past 254.
const QString kLongPath =
    QStringLiteral("/srv/daten/") + QString(300, QLatin1Char('x')) + QStringLiteral(".sqlite");

INSTANTIATE_TEST_SUITE_P(
    Rules, KonfigLines,
    ::testing::Values(
        KonfigCase{"value up to the first semicolon", "Firmenname=Bau; GmbH;\r\n",
                   ConfigKey::Firmenname, QStringLiteral("Bau")},
        KonfigCase{"no semicolon gives empty", "Firmenname=Bau GmbH\r\n", ConfigKey::Firmenname,
                   QString()},
        KonfigCase{"key must be followed by =", "Firmenname2=Zweite;\r\n", ConfigKey::Firmenname,
                   QString()},
        KonfigCase{"longer key keeps its own value", "Firmenname2=Zweite;\r\nFirmenname=Erste;\r\n",
                   ConfigKey::Firmenname2, QStringLiteral("Zweite")},
        KonfigCase{"case-sensitive key", "firmenname=klein;\r\n", ConfigKey::Firmenname, QString()},
        KonfigCase{"later line overwrites", "Ort=Graz;\nOrt=Wien;\n", ConfigKey::Ort,
                   QStringLiteral("Wien")},
        KonfigCase{"LF only accepted", "Ort=Linz;\nPLZ=4020;", ConfigKey::PLZ,
                   QStringLiteral("4020")},
        KonfigCase{"Windows-1252 letters",
                   "Anschrift=Stra\xdf"
                   "e 5 \xe4\xf6\xfc;\r\n",
                   ConfigKey::Anschrift, QStringLiteral("Straße 5 äöü")},
        KonfigCase{"missing key keeps default", "Ort=Wien;\r\n", ConfigKey::MWST,
                   QStringLiteral("20")},
        KonfigCase{"label default", "", ConfigKey::SpezialinfoText3,
                   QStringLiteral("Spezialinfo3")},
        KonfigCase{"line longer than 254 characters is read whole",
                   ("Datenbank=" + kLongPath + ";\r\n").toLatin1(), ConfigKey::Datenbank,
                   kLongPath}),
    [](const ::testing::TestParamInfo<KonfigCase>& info) {
        // Numbered names, because googletest accepts only letters, digits and underscores in test
        // names and the case names contain spaces.
        return "case" + std::to_string(info.index);
    });

TEST(ConfigStore, KeyTableInTheOrderOfItsKeys) {
    const QList<ConfigStore::KeyDefault>& keys = ConfigStore::konfigKeys();
    // Each key's enum value equals its index in the table, and `keyNamed` maps each table name
    // back to it.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(static_cast<qsizetype>(keys.at(i).key), i) << keys.at(i).name;
        EXPECT_EQ(ConfigStore::keyNamed(QString::fromLatin1(keys.at(i).name)), keys.at(i).key);
    }
    EXPECT_EQ(ConfigStore::keyName(ConfigKey::Pin_Auftraege), QStringLiteral("Pin_Auftraege"));
    // Name lookup is case-sensitive.
    EXPECT_FALSE(ConfigStore::keyNamed(QStringLiteral("firmenname")));
}

TEST(ConfigStore, TypedCopies) {
    ConfigStore store;
    ConfigFiles::applyKonfigLines(
        store,
        {QStringLiteral("MWST=20,5;"), QStringLiteral("MWSTAlternativ=10,0;"),
         QStringLiteral("Ausfuellpruefung=1;"), QStringLiteral("FortlaufendeNummerVorschlagen=0;"),
         QStringLiteral("AutomatischeUpdates=abc;"), QStringLiteral("DTPickerAktivieren=2;"),
         QStringLiteral("AutomatischerRabatt=3.5;")});
    EXPECT_EQ(store.value(ConfigKey::MWST), QStringLiteral("20,5"));
    // The raw value keeps "20,5"; `mwst()` gives it with a dot.
    EXPECT_EQ(store.mwst(), QStringLiteral("20.5"));
    EXPECT_EQ(store.mwstAlternativ(), QStringLiteral("10.0"));
    EXPECT_TRUE(store.ausfuellpruefung());
    EXPECT_FALSE(store.fortlaufendeNummerVorschlagen());
    // "abc" reads as off even though the default for this switch is on, and "2" reads as on.
    EXPECT_FALSE(store.automatischeUpdates());
    EXPECT_TRUE(store.dtPickerAktivieren());
    EXPECT_DOUBLE_EQ(store.automatischerRabatt(), 3.5);

    ConfigStore defaults;
    // With no file read, the reduction is 0 and both switches are on.
    EXPECT_DOUBLE_EQ(defaults.automatischerRabatt(), 0.0);
    EXPECT_TRUE(defaults.automatischeUpdates());
    EXPECT_TRUE(defaults.dtPickerAktivieren());
    EXPECT_EQ(defaults.mwstAlternativ(), QStringLiteral("0"));
}

TEST(ConfigFiles, MissingKonfigIsCreatedEmptyForOwnerOnly) {
    TempWorkspace ws;
    // Removing the file and its folder makes `readKonfig` create both.
    QFile::remove(ws.workspace().konfigFile());
    QDir(ws.workspace().configFolder()).removeRecursively();
    ConfigStore store = ws.config();
    ScriptedPrompts prompts;
    EXPECT_EQ(ConfigFiles::readKonfig(store, prompts), ConfigFiles::KonfigResult::Created);
    ASSERT_EQ(prompts.shown(), QStringList{ConfigFiles::konfigMissingMessage()});
    const QFileInfo info(ws.workspace().konfigFile());
    ASSERT_TRUE(info.exists());
    EXPECT_EQ(info.size(), 0);
    // The new file carries no read permission for group or others.
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    // The created file is empty, so defaults stay.
    EXPECT_EQ(store.value(ConfigKey::MWST), QStringLiteral("20"));
}

TEST(ConfigFiles, WritesEveryKeyInTableOrderAfterAChange) {
    TempWorkspace ws;
    ws.writeFile(QStringLiteral("Konfigurationen/Konfig.txt"),
                 "Ort=Wien;\r\nUnbekannt=weg;\r\nFirmenname=Alt;\r\n");
    ConfigStore store = ws.config();
    ScriptedPrompts prompts;
    ConfigFiles::readKonfig(store, prompts);
    store.setValue(ConfigKey::Firmenname, QStringLiteral("Bäckerei & Bau"));
    ASSERT_TRUE(ConfigFiles::writeKonfig(store).isEmpty());

    const QByteArray bytes = ws.readFile(QStringLiteral("Konfigurationen/Konfig.txt"));
    const QList<QByteArray> lines = bytes.split('\n');
    // Splitting after the final CR LF leaves one empty piece, hence one more than the key count.
    ASSERT_EQ(lines.size(), ConfigStore::konfigKeys().size() + 1);  // final CR LF
    for (qsizetype i = 0; i < ConfigStore::konfigKeys().size(); ++i) {
        const QByteArray key = ConfigStore::konfigKeys().at(i).name;
        EXPECT_TRUE(lines.at(i).startsWith(key + "=")) << lines.at(i).constData();
        EXPECT_TRUE(lines.at(i).endsWith(";\r")) << lines.at(i).constData();
    }
    EXPECT_TRUE(
        bytes.contains("Firmenname=B\xe4"
                       "ckerei & Bau;\r\n"));
    EXPECT_TRUE(bytes.contains("Ort=Wien;\r\n"));
    EXPECT_TRUE(bytes.contains("MWST=20;\r\n"));
    // A key not in the table is dropped on writing.
    EXPECT_FALSE(bytes.contains("Unbekannt"));
    EXPECT_TRUE(
        bytes.endsWith("FTPZertifikat=;\r\nWaehrungISO=EUR;\r\nLand=AT;\r\nIBAN=;\r\nBIC=;"
                       "\r\nZahlungsziel=30;\r\n"));
    const QFileInfo info(ws.workspace().konfigFile());
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    // What was written reads back the same.
    ConfigStore again = ws.config();
    ConfigFiles::readKonfig(again, prompts);
    // The written file reads back to the same entries as the store it came from.
    EXPECT_EQ(again.entries(), store.entries());
}

TEST(ConfigFiles, Formulare) {
    TempWorkspace ws;
    // Only lines spelled "FormularRechung..." fill the Rechnung forms, so the
    // "FormularRechnungAlternativ" line is not taken. A line without a semicolon gives empty, text
    // after the semicolon is dropped, and "...Alternativ2" does not fill "...Alternativ".
    ws.writeFile(QStringLiteral("Konfigurationen/Formulare.txt"),
                 "FormularRechungNormal=C:\\Quabex\\Formulare\\Rechnung.txt;Kommentar\r\n"
                 "FormularRechnungAlternativ=falsch geschrieben;\r\n"
                 "FormularAnbotNormal=ohne Strichpunkt\r\n"
                 "FormularAnbotAlternativ=anbot_ww.txt;\r\n"
                 "FormularAnbotAlternativ2=anderes;\r\n");
    ConfigStore store = ws.config();
    ScriptedPrompts prompts;
    EXPECT_TRUE(ConfigFiles::readFormulare(store, prompts));
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(store.formular(FormKey::RechnungNormal),
              QStringLiteral("C:\\Quabex\\Formulare\\Rechnung.txt"));
    EXPECT_EQ(store.formular(FormKey::RechnungAlternativ), QString());
    EXPECT_EQ(store.formular(FormKey::AnbotNormal), QString());
    EXPECT_EQ(store.formular(FormKey::AnbotAlternativ), QStringLiteral("anbot_ww.txt"));

    ASSERT_TRUE(ConfigFiles::writeFormulare(store).isEmpty());
    // Written back with the same spelling, four keys, each ending ";" CR LF.
    EXPECT_EQ(ws.readFile(QStringLiteral("Konfigurationen/Formulare.txt")),
              QByteArray("FormularRechungNormal=C:\\Quabex\\Formulare\\Rechnung.txt;\r\n"
                         "FormularRechungAlternativ=;\r\n"
                         "FormularAnbotNormal=;\r\n"
                         "FormularAnbotAlternativ=anbot_ww.txt;\r\n"));
}

TEST(ConfigFiles, MissingFormulareIsReported) {
    TempWorkspace ws;
    ConfigStore store = ws.config();
    ScriptedPrompts prompts;
    // Unlike Konfig.txt, a missing Formulare.txt is only reported: `false`, one prompt naming the
    // path, and no file created.
    EXPECT_FALSE(ConfigFiles::readFormulare(store, prompts));
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown().first(), QStringLiteral("Datei %1 konnte nicht gefunden werden!")
                                           .arg(ws.workspace().formulareFile()));
    EXPECT_FALSE(QFileInfo::exists(ws.workspace().formulareFile()));
}

}  // namespace

namespace {

// What Konfig.txt or Formulare.txt could not give back as typed is refused
// with the field's name; the store and the files stay as they were.
TEST(SettingsForms, ValuesTheFilesCannotHoldAreRefused) {
    TempWorkspace ws;
    ws.writeFile(QStringLiteral("Konfigurationen/Konfig.txt"), "Firmenname=Bau;\r\nMWST=20;\r\n");
    ws.writeFile(QStringLiteral("Konfigurationen/Formulare.txt"),
                 "FormularRechungAlternativ=r.txt;\r\n");
    ScriptedPrompts prompts;
    ConfigStore store = ws.config();
    ConfigFiles::readKonfig(store, prompts);
    ConfigFiles::readFormulare(store, prompts);
    const QByteArray konfig = ws.readFile(QStringLiteral("Konfigurationen/Konfig.txt"));
    const QByteArray formulare = ws.readFile(QStringLiteral("Konfigurationen/Formulare.txt"));
    const struct {
        ConfigKey key;
        QString value;
        const char* field;
        const char* problem;
    } cases[] = {
        {ConfigKey::Firmenname, QStringLiteral("Łódź Bau"), "Firmenname", "\"Ł\" (U+0141)"},
        {ConfigKey::Pin_Auftraege, QStringLiteral("12\U0001F600"), "Pin", "(U+1F600)"},
        {ConfigKey::Anschrift, QStringLiteral("Weg 1; Stiege 2"), "Anschrift", "Semikolon"},
        {ConfigKey::Ort, QStringLiteral("Wien\n1010"), "Ort", "Zeilenumbruch"},
    };
    for (const auto& c : cases) {
        // New values from the unchanged store each round, so one refused case does not carry into
        // the next.
        KonfigurationValues values(store);
        values.setText(c.key, c.value);
        const QString message = values.apply(store);
        EXPECT_TRUE(message.contains(QStringLiteral("Feld \"%1\"").arg(QString::fromUtf8(c.field))))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.problem))) << message.toStdString();
        EXPECT_EQ(store.value(ConfigKey::Firmenname), QStringLiteral("Bau"));
        EXPECT_EQ(ws.readFile(QStringLiteral("Konfigurationen/Konfig.txt")), konfig);

        FormulareValues forms(store, prompts);
        forms.setName(FormKey::AnbotNormal, c.value);
        const QString formMessage = forms.apply(store);
        // The same value as a form name is refused under the field "Anbot Normal", and the form
        // stays empty.
        EXPECT_TRUE(formMessage.contains(QStringLiteral("Feld \"Anbot Normal\"")))
            << formMessage.toStdString();
        EXPECT_EQ(ws.readFile(QStringLiteral("Konfigurationen/Formulare.txt")), formulare);
        EXPECT_TRUE(store.formular(FormKey::AnbotNormal).isEmpty());
    }

    // What can be written: switches as 1 or 0, the reduction with two decimals.
    KonfigurationValues values(store);
    values.setOn(ConfigKey::Ausfuellpruefung, true);
    values.setText(ConfigKey::Firmenname, QStringLiteral("Bau Ärger & Söhne"));
    store.setValue(ConfigKey::AutomatischerRabatt, QStringLiteral("3.5"));
    ASSERT_TRUE(values.apply(store).isEmpty());
    EXPECT_TRUE(store.ausfuellpruefung());
    const QByteArray written = ws.readFile(QStringLiteral("Konfigurationen/Konfig.txt"));
    EXPECT_TRUE(written.contains("Firmenname=Bau \xc4rger & S\xf6hne;\r\n"));
    EXPECT_TRUE(written.contains("Ausfuellpruefung=1;\r\n"));
    EXPECT_TRUE(written.contains("AutomatischerRabatt=3.50;\r\n"));
    EXPECT_TRUE(written.contains("DTPickerAktivieren=1;\r\n"));
}

}  // namespace
