/*
 * Drives the XML transfer dialog against a local FTP server inside a temporary workspace. The
 * fixture creates the server, XML, log and update folders and writes configuration lines naming
 * them. Those lines also set a firm code and a user and password that the server rejects, so a
 * successful login shows that the values typed into the dialog were used. Tests hook the file
 * confirmation and click the dialog's buttons. Because the transfer runs off the GUI thread, they
 * call waitForTransfer before reading the status list. A last test checks that the main frame
 * offers the transfer command through two enabled actions.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/ConfigFiles.h"
#include "gui/CMainFrame.h"
#include "gui/CommandTable.h"
#include "gui/XMLUpload.h"
#include "support/FtpServer.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"
#include "support/WidgetTesting.h"

namespace {

using WidgetTesting::child;

// Collects the status list texts in order so whole sequences can be compared at once.
QStringList entries(QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts.append(list->item(i)->text());
    }
    return texts;
}

class TransferDialogTest : public ::testing::Test {
  protected:
    // ws is declared first and so is constructed before config, which this initializer relies on.
    TransferDialogTest() : config(ws.config()) {
        for (const char* folder : {"server", "XML", "Protokolle", "Updates"}) {
            QDir().mkpath(ws.path(QString::fromLatin1(folder)));
        }
        // The user name stored here must come through the upload unchanged, as checked after the
        // successful run.
        ConfigFiles::applyKonfigLines(
            config, {QStringLiteral("XMLVerzeichnis=XML;"),
                     QStringLiteral("Protokollverzeichnis=Protokolle;"),
                     QStringLiteral("Firmencode=4711;"), QStringLiteral("FTPVerschluesselung=0;"),
                     QStringLiteral("Benutzername=falsch;"), QStringLiteral("Passwort=falsch;")});
    }

    TempWorkspace ws;
    ConfigStore config;
    ScriptedPrompts prompts;
};

// The upload runs off the GUI thread: the buttons wait while it runs, the
// status list fills, and the values typed into the dialog are used without
// being stored.
TEST_F(TransferDialogTest, SendsTheWaitingInvoicesWithTheTypedConnectionValues) {
    FtpServer server(ws.path(QStringLiteral("server")));
    ASSERT_TRUE(server.started());
    ws.writeFile(QStringLiteral("XML/20100315_00042.xml"), "<Rechnung/>");

    XMLUpload dialog(config, prompts);
    dialog.setTimeouts(5, 5);
    QStringList offered;
    bool confirm = false;
    // The hook records the names offered and answers with confirm; answering false acts like
    // cancelling the file list.
    dialog.setConfirmFiles([&](const QStringList& names) {
        offered = names;
        return confirm;
    });
    // The address carries the test server's port, so it is built at run time.
    child<QLineEdit>(dialog, "Server")->setText(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    child<QLineEdit>(dialog, "Benutzername")->setText(QStringLiteral("bau"));
    child<QLineEdit>(dialog, "Passwort")->setText(QStringLiteral("geheim"));
    QPushButton* send = child<QPushButton>(dialog, "XML Schicken");
    QListWidget* status = child<QListWidget>(dialog, "Status");

    // "Abbrechen" in the list of files neither connects nor logs.
    send->click();
    EXPECT_EQ(offered, QStringList{"20100315_00042.xml"});
    EXPECT_FALSE(dialog.isRunning());
    EXPECT_EQ(status->count(), 0);
    EXPECT_FALSE(QFile::exists(ws.path(QStringLiteral("Protokolle/Protokoll.txt"))));

    confirm = true;
    send->click();
    // Right after the click the transfer is already running, and both send and Update stay
    // disabled until it ends.
    EXPECT_TRUE(dialog.isRunning());
    EXPECT_FALSE(send->isEnabled());
    EXPECT_FALSE(child<QPushButton>(dialog, "Update")->isEnabled());
    // Blocks until the background transfer has finished, so the status list and the server folder
    // can be read safely.
    dialog.waitForTransfer();
    EXPECT_FALSE(dialog.isRunning());
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(entries(status),
              (QStringList{"Öffne Verbindung", "Übertrage 20100315_00042.xml",
                           "Übertragung von 20100315_00042.xml als 4711_00042.xml erfolgreich",
                           "Beende Verbindung", "Verbindung beendet"}));
    // The upload renames 20100315_00042.xml to 4711_00042.xml: the configured firm code replaces
    // the part before the underscore.
    EXPECT_EQ(ws.readFile(QStringLiteral("server/4711_00042.xml")), "<Rechnung/>");
    // The typed user name is not written back to the configuration.
    EXPECT_EQ(config.value(ConfigKey::Benutzername), QStringLiteral("falsch"));

    // A failed connection shows its message while the transfer waits; the
    // status list keeps what came before.
    child<QLineEdit>(dialog, "Passwort")->setText(QStringLiteral("falsch"));
    ws.writeFile(QStringLiteral("XML/20100316_00043.xml"), "<Rechnung/>");
    send->click();
    dialog.waitForTransfer();
    // The rejected password produces exactly one message, and it begins with "Fehler: ".
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages().first().startsWith(QStringLiteral("Fehler: ")));
    // The five entries of the first run remain; the failed run adds only the opening and closing
    // lines, with no transfer line between them.
    EXPECT_EQ(entries(status).mid(5), (QStringList{"Öffne Verbindung", "Verbindung beendet"}));
    // The invoice that was not sent stays in the XML folder.
    EXPECT_TRUE(QFile::exists(ws.path(QStringLiteral("XML/20100316_00043.xml"))));
}

TEST_F(TransferDialogTest, ManualImportReadsTheLocalCopy) {
    // The index file sits in the local Updates folder, so "Index Einlesen" reads it without any
    // server.
    ws.writeFile(QStringLiteral("Updates/bkindex.csv"), "3.12;2.25;01.01.2010;31.12.2010\r\n");
    XMLUpload dialog(config, prompts);
    child<QPushButton>(dialog, "Index Einlesen")->click();
    dialog.waitForTransfer();
    const QStringList shown = entries(child<QListWidget>(dialog, "Status"));
    EXPECT_EQ(shown.first(), QStringLiteral("Starte Einspielen des Baukostenindex Updates"));
    EXPECT_EQ(shown.last(), QStringLiteral("Index-Update einspielen beendet"));
    EXPECT_EQ(child<QPushButton>(dialog, "Update")->toolTip(),
              QStringLiteral("Prüft ob neue Daten auf dem Server verfügbar sind, lädt diese "
                             "gegebenenfalls herunter und liest sie in die Datenbank ein"));
}

TEST_F(TransferDialogTest, CommandIsThereWithAndWithoutADocument) {
    CMainFrame frame(ws.workspace(), prompts);
    const QList<QAction*> actions = frame.commandActions(CommandId::DataTransfer);
    // Exactly two actions are bound to the command, and every one must be enabled.
    ASSERT_EQ(actions.size(), 2);
    for (QAction* action : actions) {
        EXPECT_TRUE(action->isEnabled());
    }
}

}  // namespace
