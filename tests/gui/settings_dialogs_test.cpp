#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>

#include "app/ConfigFiles.h"
#include "gui/CMainFrame.h"
#include "gui/CommandTable.h"
#include "gui/Formulardateien.h"
#include "gui/Konfiguration.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"
#include "support/WidgetTesting.h"

namespace {

using WidgetTesting::child;
using WidgetTesting::showActive;

const QString kKonfig = QStringLiteral("Konfigurationen/Konfig.txt");
const QString kFormulare = QStringLiteral("Konfigurationen/Formulare.txt");

// Every key but DTPickerAktivieren, not in the order of the file, and a line
// that belongs to no key.
const QByteArray kStoredKonfig =
    "Pin_Auftraege=4711;\r\nBenutzer_Auftraege=wien;\r\nSpezialinfoText1=Bauherr;\r\n"
    "Standardkunde=12;\r\nMWSTAlternativ=0;\r\nAutomatischeUpdates=0;\r\n"
    "FortlaufendeNummerVorschlagen=1;\r\nAutomatischerRabatt=2.5;\r\nAusfuellpruefung=2;\r\n"
    "MWST=20;\r\nWaehrung=EUR;\r\nFirmencode=K17;\r\nOrt=Wien;\r\n"
    "Protokollverzeichnis=/srv/protokoll;\r\nXMLVerzeichnis=/srv/xml;\r\nPasswort=geheim;\r\n"
    "Benutzername=bau;\r\nFTPServer=ftp.example.at:2121;\r\nTelefon=01 234 0;\r\nPLZ=1010;\r\n"
    "Kontonummer=123456;\r\nFusszeileRechnung=Zahlbar in 14 Tagen;\r\n"
    "FusszeileAnbot=G\xfcltig 30 Tage;\r\nFirmenname2=Hoch- und Tiefbau;\r\n"
    "Firmenname=Alte Bau GmbH;\r\nFirmenbuch=FN 1234a;\r\nFax=01 234 5;\r\n"
    "Email=office@bau.at;\r\nBankleitzahl=20111;\r\nBank=Sparkasse;\r\nATU=ATU12345678;\r\n"
    "Anschrift=Hauptstra\xdf"
    "e 1;\r\nANKOE=ANK 0815;\r\nDatenbank=daten/kestrovan.sqlite;\r\nAlt=weg;\r\n";

// Scripted answers of the dialogs' choosers, and what they were asked.
struct ScriptedChoosers {
    std::deque<std::optional<QString>> answers;
    QStringList asked;  // "file:current", "folder:current", "customer"

    std::optional<QString> answer(const QString& question) {
        asked.append(question);
        if (answers.empty()) {
            ADD_FAILURE() << "no answer for " << question.toStdString();
            return std::nullopt;
        }
        std::optional<QString> next = answers.front();
        answers.pop_front();
        return next;
    }

    KonfigurationChoosers konfiguration() {
        KonfigurationChoosers choosers;
        choosers.chooseFile = [this](QWidget*, const QString& current) {
            return answer(QStringLiteral("file:") + current);
        };
        choosers.chooseFolder = [this](QWidget*, const QString& current) {
            return answer(QStringLiteral("folder:") + current);
        };
        choosers.chooseCustomer = [this](QWidget*) { return answer(QStringLiteral("customer")); };
        return choosers;
    }
};

class SettingsDialogsTest : public ::testing::Test {
  protected:
    SettingsDialogsTest() {
        ws.writeFile(kKonfig, kStoredKonfig);
        ConfigFiles::readKonfig(config, prompts);
    }

    TempWorkspace ws;
    ScriptedPrompts prompts;
    ConfigStore config{ws.workspace()};
    ScriptedChoosers choosers;
};

void typeInto(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

TEST_F(SettingsDialogsTest, OkWritesEveryKeyInOrderWithTheHiddenValues) {
    Konfiguration dialog(config, prompts, choosers.konfiguration());
    showActive(dialog);
    typeInto(child<QLineEdit>(dialog, "Firmenname"), QStringLiteral("Neue Bau GmbH"));
    child<QCheckBox>(dialog, "FortlaufendeNummerVorschlagen")->click();
    QLineEdit* pin = child<QLineEdit>(dialog, "Pin_Auftraege");
    typeInto(pin, QStringLiteral("0815"));
    QTest::keyClick(pin, Qt::Key_Return);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.shown().isEmpty());
    // Switches as 1 or 0, the reduction with two decimals, the line of no
    // key gone, the missing key with its default.
    EXPECT_EQ(ws.readFile(kKonfig), QByteArray("Datenbank=daten/kestrovan.sqlite;\r\n"
                                               "ANKOE=ANK 0815;\r\n"
                                               "Anschrift=Hauptstra\xdf"
                                               "e 1;\r\n"
                                               "ATU=ATU12345678;\r\n"
                                               "Bank=Sparkasse;\r\n"
                                               "Bankleitzahl=20111;\r\n"
                                               "Email=office@bau.at;\r\n"
                                               "Fax=01 234 5;\r\n"
                                               "Firmenbuch=FN 1234a;\r\n"
                                               "Firmenname=Neue Bau GmbH;\r\n"
                                               "Firmenname2=Hoch- und Tiefbau;\r\n"
                                               "FusszeileAnbot=G\xfcltig 30 Tage;\r\n"
                                               "FusszeileRechnung=Zahlbar in 14 Tagen;\r\n"
                                               "Kontonummer=123456;\r\n"
                                               "PLZ=1010;\r\n"
                                               "Telefon=01 234 0;\r\n"
                                               "FTPServer=ftp.example.at:2121;\r\n"
                                               "Benutzername=bau;\r\n"
                                               "Passwort=geheim;\r\n"
                                               "XMLVerzeichnis=/srv/xml;\r\n"
                                               "Protokollverzeichnis=/srv/protokoll;\r\n"
                                               "Ort=Wien;\r\n"
                                               "Firmencode=K17;\r\n"
                                               "Waehrung=EUR;\r\n"
                                               "MWST=20;\r\n"
                                               "Ausfuellpruefung=1;\r\n"
                                               "AutomatischerRabatt=2.50;\r\n"
                                               "FortlaufendeNummerVorschlagen=0;\r\n"
                                               "AutomatischeUpdates=0;\r\n"
                                               "MWSTAlternativ=0;\r\n"
                                               "Standardkunde=12;\r\n"
                                               "DTPickerAktivieren=1;\r\n"
                                               "SpezialinfoText1=Bauherr;\r\n"
                                               "SpezialinfoText2=Spezialinfo2;\r\n"
                                               "SpezialinfoText3=Spezialinfo3;\r\n"
                                               "SpezialinfoText4=Spezialinfo4;\r\n"
                                               "SpezialinfoText5=Spezialinfo5;\r\n"
                                               "ZusatzinfoText=Zusatzinfo;\r\n"
                                               "Benutzer_Auftraege=wien;\r\n"
                                               "Pin_Auftraege=0815;\r\n"
                                               "FTPPassiv=0;\r\n"
                                               "FTPVerschluesselung=1;\r\n"
                                               "FTPZertifikat=;\r\n"
                                               "WaehrungISO=EUR;\r\n"
                                               "Land=AT;\r\n"
                                               "IBAN=;\r\n"
                                               "BIC=;\r\n"
                                               "Zahlungsziel=30;\r\n"));
    EXPECT_EQ(config.value(ConfigKey::Firmenname), QStringLiteral("Neue Bau GmbH"));
    EXPECT_FALSE(config.fortlaufendeNummerVorschlagen());
}

TEST_F(SettingsDialogsTest, ValueTheFileCannotHoldIsRefusedNamingItsField) {
    Konfiguration dialog(config, prompts, choosers.konfiguration());
    showActive(dialog);
    QLineEdit* name = child<QLineEdit>(dialog, "Firmenname");
    name->setText(QStringLiteral("Łódź Bau"));
    typeInto(child<QLineEdit>(dialog, "MWST"), QStringLiteral("10"));
    QPushButton* ok = child<QPushButton>(dialog, "OK");
    ok->click();

    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages().first().contains(QStringLiteral("\"Firmenname\"")))
        << prompts.messages().first().toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ws.readFile(kKonfig), kStoredKonfig);
    EXPECT_EQ(config.value(ConfigKey::Firmenname), QStringLiteral("Alte Bau GmbH"));
    EXPECT_EQ(config.mwst(), QStringLiteral("20"));
    // What was typed is still there to be mended.
    EXPECT_EQ(name->text(), QStringLiteral("Łódź Bau"));
    EXPECT_EQ(child<QLineEdit>(dialog, "MWST")->text(), QStringLiteral("10"));

    typeInto(name, QStringLiteral("Lodz Bau"));
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(config.mwst(), QStringLiteral("10"));
    EXPECT_TRUE(ws.readFile(kKonfig).contains("\r\nFirmenname=Lodz Bau;\r\n"));
}

// Each button asks its chooser with the field's text; a choice fills the
// field, a cancelled one leaves it, and edits typed elsewhere stay either way.
TEST_F(SettingsDialogsTest, ChoosersFillTheirFieldAndCancelLeavesIt) {
    struct Case {
        const char* button;
        const char* field;
        const char* question;
        const char* chosen;
    };
    const Case cases[] = {
        {"Durchsuchen_Datenbank", "Datenbank", "file:daten/kestrovan.sqlite",
         "/srv/daten/bau.sqlite"},
        {"Durchsuchen_XMLVerzeichnis", "XMLVerzeichnis", "folder:/srv/xml", "/srv/rechnungen"},
        {"Durchsuchen_Protokollverzeichnis", "Protokollverzeichnis", "folder:/srv/protokoll",
         "/srv/log"},
        {"Auswahl_Standardkunde", "Standardkunde", "customer", "57"},
    };
    Konfiguration dialog(config, prompts, choosers.konfiguration());
    showActive(dialog);
    QLineEdit* name = child<QLineEdit>(dialog, "Firmenname");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        QLineEdit* field = child<QLineEdit>(dialog, c.field);
        const QString before = field->text();
        typeInto(name, QString::fromUtf8(c.field));

        choosers.answers = {std::nullopt, QString::fromUtf8(c.chosen)};
        choosers.asked.clear();
        child<QPushButton>(dialog, c.button)->click();
        EXPECT_EQ(field->text(), before);
        child<QPushButton>(dialog, c.button)->click();
        EXPECT_EQ(field->text(), QString::fromUtf8(c.chosen));
        EXPECT_EQ(choosers.asked.first(), QString::fromUtf8(c.question));
        EXPECT_EQ(name->text(), QString::fromUtf8(c.field));
    }

    // "Abbrechen" leaves store and file as they were.
    child<QPushButton>(dialog, "Abbrechen")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(ws.readFile(kKonfig), kStoredKonfig);
    EXPECT_EQ(config.standardkunde(), QStringLiteral("12"));
}

// "Datenbank" is a file or a server's address: the choice decides which
// input OK writes to Konfig.txt, and the other keeps its text for a change of
// mind. An address with a password is refused, naming ~/.pgpass.
TEST_F(SettingsDialogsTest, DatabaseChoiceWritesTheFileOrTheServerAddress) {
    const QString uri = QStringLiteral("postgresql://buero@db.bau.at:5432/kestrovan");
    struct Case {
        const char* what;
        int kind;  // 0 file, 1 server
        QString typed;
        QByteArray written;  // empty: refused, the file unchanged
    };
    const Case cases[] = {
        {"server", 1, uri, "Datenbank=" + uri.toUtf8() + ";\r\n"},
        {"back to the file", 0, QString(), "Datenbank=daten/kestrovan.sqlite;\r\n"},
        {"password in the address", 1, QStringLiteral("postgresql://buero:geheim@db.bau.at/k"),
         QByteArray()},
        {"password as option", 1, QStringLiteral("postgresql://buero@db.bau.at/k?password=x"),
         QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws.writeFile(kKonfig, kStoredKonfig);
        ConfigFiles::readKonfig(config, prompts);
        prompts.clear();
        Konfiguration dialog(config, prompts, choosers.konfiguration());
        showActive(dialog);
        auto* kind = child<QComboBox>(dialog, "Datenbank_Art");
        EXPECT_EQ(kind->currentIndex(), 0);
        kind->setCurrentIndex(1);
        typeInto(child<QLineEdit>(dialog, "Datenbank_Server"), uri);
        kind->setCurrentIndex(c.kind);
        if (c.kind == 1) {
            typeInto(child<QLineEdit>(dialog, "Datenbank_Server"), c.typed);
        }
        child<QPushButton>(dialog, "OK")->click();
        if (c.written.isEmpty()) {
            ASSERT_EQ(prompts.messages().size(), 1);
            EXPECT_TRUE(prompts.messages().first().contains(QStringLiteral("~/.pgpass")));
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(ws.readFile(kKonfig), kStoredKonfig);
            continue;
        }
        EXPECT_TRUE(prompts.messages().isEmpty());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(ws.readFile(kKonfig).startsWith(c.written))
            << ws.readFile(kKonfig).left(80).toStdString();
    }

    // Opened again on a server's address, the dialog shows the server.
    Konfiguration again(config, prompts, choosers.konfiguration());
    child<QComboBox>(again, "Datenbank_Art")->setCurrentIndex(1);
    typeInto(child<QLineEdit>(again, "Datenbank_Server"), uri);
    child<QPushButton>(again, "OK")->click();
    Konfiguration reopened(config, prompts, choosers.konfiguration());
    EXPECT_EQ(child<QComboBox>(reopened, "Datenbank_Art")->currentIndex(), 1);
    EXPECT_EQ(child<QLineEdit>(reopened, "Datenbank_Server")->text(), uri);
}

// "Verbindung testen" runs in the background with the button disabled, and
// reports what it found; a missing file is not created by the test.
TEST_F(SettingsDialogsTest, ConnectionTestReportsInTheBackground) {
    TestDatabase server(DbEngine::Postgres, QString());
    struct Case {
        const char* what;
        int kind;
        QString typed;
        const char* reported;
    };
    const Case cases[] = {
        {"server", 1, server.location(), "PostgreSQL"},
        {"new file", 0, QStringLiteral("neu.sqlite"), "gibt es noch nicht"},
        {"no server there", 1, QStringLiteral("postgresql://kestrovan@/k?host=/nicht-da"),
         "fehlgeschlagen"},
    };
    Konfiguration dialog(config, prompts, choosers.konfiguration());
    showActive(dialog);
    auto* test = child<QPushButton>(dialog, "Verbindung_testen");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        child<QComboBox>(dialog, "Datenbank_Art")->setCurrentIndex(c.kind);
        typeInto(child<QLineEdit>(dialog, c.kind == 1 ? "Datenbank_Server" : "Datenbank"), c.typed);
        test->click();
        EXPECT_FALSE(test->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.messages().isEmpty(); }, 30000));
        EXPECT_TRUE(test->isEnabled());
        EXPECT_TRUE(prompts.messages().first().contains(QString::fromUtf8(c.reported)))
            << prompts.messages().first().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(ws.path(QStringLiteral("neu.sqlite"))));
    // Testing writes nothing.
    EXPECT_EQ(ws.readFile(kKonfig), kStoredKonfig);
}

// Formulare.txt is read again when the dialog opens; the two hidden rows are
// written back as they were, from the file or, when it is missing, from what
// was read at start. A missing file is created.
TEST_F(SettingsDialogsTest, FormsDialogWritesAllFourRowsAndCreatesAMissingFile) {
    const QByteArray stored =
        "FormularRechungNormal=r.txt;\r\nFormularRechungAlternativ=rww.txt;\r\n"
        "FormularAnbotNormal=C:\\Formulare\\a.txt;\r\nFormularAnbotAlternativ=aww.txt;\r\n";
    for (bool present : {true, false}) {
        SCOPED_TRACE(present ? "present" : "missing");
        QFile::remove(ws.path(kFormulare));
        prompts.clear();
        ConfigStore store = ws.config();
        if (present) {
            ws.writeFile(kFormulare, stored);
        } else {
            ConfigFiles::applyFormulareLines(store, QString::fromLatin1(stored).split("\r\n"));
        }

        Formulardateien dialog(store, prompts, FormulardateienChoosers{});
        showActive(dialog);
        EXPECT_EQ(prompts.messages().size(), present ? 0 : 1);
        for (const char* hidden : {"FormularRechungNormal", "FormularAnbotNormal"}) {
            QLineEdit* edit = child<QLineEdit>(dialog, hidden);
            EXPECT_FALSE(edit->isVisible());
            EXPECT_FALSE(edit->isEnabled());
        }
        typeInto(child<QLineEdit>(dialog, "FormularRechungAlternativ"), QStringLiteral("neu.txt"));
        child<QPushButton>(dialog, "OK")->click();

        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(
            ws.readFile(kFormulare),
            QByteArray("FormularRechungNormal=r.txt;\r\nFormularRechungAlternativ=neu.txt;\r\n"
                       "FormularAnbotNormal=C:\\Formulare\\a.txt;\r\n"
                       "FormularAnbotAlternativ=aww.txt;\r\n"));
        EXPECT_EQ(store.formular(FormKey::RechnungAlternativ), QStringLiteral("neu.txt"));
        EXPECT_EQ(store.formular(FormKey::AnbotNormal), QStringLiteral("C:\\Formulare\\a.txt"));
    }
}

// "Bearbeiten" opens what the row names now, relative names in the
// workspace; what cannot be opened is named in a message.
TEST_F(SettingsDialogsTest, EditOpensTheRowsFileOrSaysWhy) {
    struct Case {
        const char* typed;
        bool opens;
        const char* opened;   // relative to the workspace; empty: nothing tried
        const char* message;  // a part of it; empty: none
    };
    const Case cases[] = {
        {"", true, "", "keine Formulardatei eingetragen"},
        {"formulare/rechnung.txt", true, "formulare/rechnung.txt", ""},
        {"fehlt.txt", false, "fehlt.txt", "fehlt.txt konnte nicht"},
    };
    ws.writeFile(kFormulare, "FormularRechungAlternativ=alt.txt;\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prompts.clear();
        QStringList opened;
        FormulardateienChoosers scripted;
        scripted.openForEditing = [&](const QString& path) {
            opened.append(path);
            return c.opens;
        };
        Formulardateien dialog(config, prompts, scripted);
        showActive(dialog);
        typeInto(child<QLineEdit>(dialog, "FormularRechungAlternativ"), QString::fromUtf8(c.typed));
        child<QPushButton>(dialog, "Bearbeiten_FormularRechungAlternativ")->click();

        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(opened,
                  *c.opened ? QStringList{ws.path(QString::fromUtf8(c.opened))} : QStringList{});
        if (*c.message) {
            ASSERT_EQ(prompts.messages().size(), 1);
            EXPECT_TRUE(prompts.messages().first().contains(QString::fromUtf8(c.message)))
                << prompts.messages().first().toStdString();
        } else {
            EXPECT_TRUE(prompts.messages().isEmpty());
        }
    }
}

TEST_F(SettingsDialogsTest, FormsBrowseFillsItsRowAndKeepsTheOther) {
    ws.writeFile(kFormulare, "FormularRechungAlternativ=rww.txt;\r\n");
    std::optional<QString> answer;
    QStringList asked;
    FormulardateienChoosers scripted;
    scripted.chooseFile = [&](QWidget*, const QString& current) {
        asked.append(current);
        return answer;
    };
    Formulardateien dialog(config, prompts, scripted);
    showActive(dialog);
    QLineEdit* invoice = child<QLineEdit>(dialog, "FormularRechungAlternativ");
    QLineEdit* quote = child<QLineEdit>(dialog, "FormularAnbotAlternativ");
    typeInto(quote, QStringLiteral("getippt.txt"));
    QPushButton* browse = child<QPushButton>(dialog, "Durchsuchen_FormularRechungAlternativ");

    browse->click();
    EXPECT_EQ(invoice->text(), QStringLiteral("rww.txt"));
    answer = QStringLiteral("/srv/formulare/rechnung.txt");
    browse->click();
    EXPECT_EQ(invoice->text(), QStringLiteral("/srv/formulare/rechnung.txt"));
    EXPECT_EQ(quote->text(), QStringLiteral("getippt.txt"));
    EXPECT_EQ(asked, (QStringList{"rww.txt", "rww.txt"}));
}

// The entries of both menus are enabled and open the dialogs on the frame's
// own store.
TEST(SettingsMenuEntries, OpenTheDialogsOnTheFramesSettings) {
    TempWorkspace ws;
    ws.writeFile(kKonfig, "MWST=20;\r\n");
    ws.writeFile(kFormulare, "FormularRechungNormal=r.txt;\r\n");
    ScriptedPrompts prompts;
    CMainFrame frame(ws.workspace(), prompts);
    for (int command : {CommandId::Settings, CommandId::Forms}) {
        const QList<QAction*> actions = frame.commandActions(command);
        ASSERT_EQ(actions.size(), 2);
        for (QAction* action : actions) {
            EXPECT_TRUE(action->isEnabled()) << command;
        }
    }

    bool opened = false;
    QTimer::singleShot(0, [&]() {
        auto* dialog = qobject_cast<Konfiguration*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "the settings did not open";
            return;
        }
        opened = true;
        child<QLineEdit>(*dialog, "MWST")->setText(QStringLiteral("10"));
        child<QPushButton>(*dialog, "OK")->click();
    });
    ASSERT_TRUE(frame.triggerCommand(CommandId::Settings));
    ASSERT_TRUE(opened);
    EXPECT_EQ(frame.config().mwst(), QStringLiteral("10"));

    opened = false;
    QTimer::singleShot(0, [&]() {
        auto* dialog = qobject_cast<Formulardateien*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "the forms did not open";
            return;
        }
        opened = true;
        child<QLineEdit>(*dialog, "FormularAnbotAlternativ")->setText(QStringLiteral("a.txt"));
        child<QPushButton>(*dialog, "OK")->click();
    });
    ASSERT_TRUE(frame.triggerCommand(CommandId::Forms));
    ASSERT_TRUE(opened);
    EXPECT_EQ(frame.config().formular(FormKey::AnbotAlternativ), QStringLiteral("a.txt"));
    EXPECT_EQ(frame.config().formular(FormKey::RechnungNormal), QStringLiteral("r.txt"));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

}  // namespace
