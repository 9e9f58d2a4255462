/*
 * Tests the main window, `CMainFrame`, built on a temporary workspace. The fixture writes
 * `Konfig.txt` and `Formulare.txt` before each frame exists. `ScriptedPrompts` records any message
 * the frame shows. The tests cover the two menu sets, `NoDocumentMenu` and `DocumentMenu`, and how
 * opening and closing an MDI document window switches between them and updates the title. They
 * also cover commands that stay disabled until they get a handler, the status bar panes, and the
 * window size carried into the next run. A separate test checks that the static command table,
 * menus and toolbar agree, including the Alt-key shortcuts.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>

#include "gui/ButtonIcons.h"
#include "gui/CMainFrame.h"
#include "gui/CommandTable.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

// The entries of a menu as text, "-" for a separator.
QStringList entries(QMenu* menu) {
    QStringList list;
    for (QAction* action : menu->actions()) {
        // Separators become "-" so the test compares the layout too. Entry texts keep their `&`
        // mnemonics and the tab-separated shortcut.
        list.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return list;
}

QStringList titles(const QList<QMenu*>& menus) {
    QStringList list;
    for (QMenu* menu : menus) {
        list.append(menu->title());
    }
    return list;
}

// A menu bar's actions are its menus' menu actions, so comparing these texts with `titles` checks
// that the bar shows exactly that menu set, in order.
QStringList barTitles(QMenuBar* bar) {
    QStringList list;
    for (QAction* action : bar->actions()) {
        list.append(action->text());
    }
    return list;
}

class MainFrameTest : public ::testing::Test {
  protected:
    MainFrameTest() {
        // Entries use the "KEY=value;" form with CRLF endings. The MWST value 20 is what the
        // missing-file test expects as a fallback too.
        ws.writeFile(QStringLiteral("Konfigurationen/Konfig.txt"), "MWST=20;\r\n");
        // This key, spelled as written, is read back through `FormKey::RechnungNormal` in the
        // start test.
        ws.writeFile(QStringLiteral("Konfigurationen/Formulare.txt"),
                     "FormularRechungNormal=r.txt;\r\n");
    }
    TempWorkspace ws;
    ScriptedPrompts prompts;
};

TEST_F(MainFrameTest, StartsWithMenu128AndNoDocument) {
    CMainFrame frame(ws.workspace(), prompts);
    frame.show();
    // Both files exist, so building the frame must not show any message.
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(frame.config().formular(FormKey::RechnungNormal), QStringLiteral("r.txt"));
    EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(frame.currentMenu(), CMainFrame::NoDocumentMenu);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Kestrovan"));

    const QList<QMenu*> menus = frame.menus(CMainFrame::NoDocumentMenu);
    // The bar shows the no-document set when no subwindow is open.
    EXPECT_EQ(barTitles(frame.menuBar()), titles(menus));
    EXPECT_EQ(titles(menus), (QStringList{"&Datei", "&Ansicht", "&Konfiguration", "&Verbindung",
                                          "&Statistik", "&?"}));
    EXPECT_EQ(entries(menus.at(0)), (QStringList{"&Neu\tStrg+N", "Ö&ffnen...\tStrg+O", "Aufträge",
                                                 "-", "Drucker&einrichtung...", "-", "&Beenden"}));
    EXPECT_EQ(entries(menus.at(2)),
              (QStringList{"Ressourcen", "Formulare", "Beschriftung Zusatzinformationen"}));
    EXPECT_EQ(entries(menus.at(4)), (QStringList{"Umsatzstatistik", "Artikelstatistik"}));
    EXPECT_EQ(entries(menus.at(5)), (QStringList{"Inf&o über Kestrovan..."}));
}

TEST_F(MainFrameTest, Menu129ListsTheEditingCommandsInOrder) {
    CMainFrame frame(ws.workspace(), prompts);
    // Both menu sets are built without showing the frame, so either can be checked directly.
    const QList<QMenu*> menus = frame.menus(CMainFrame::DocumentMenu);
    EXPECT_EQ(titles(menus), (QStringList{"&Datei", "&Bearbeiten", "&Ansicht", "&Konfiguration",
                                          "&Verbindung", "&Statistik", "&Fenster", "&?"}));
    EXPECT_EQ(entries(menus.at(0)),
              (QStringList{"&Neu\tStrg+N", "Aufträge", "Ö&ffnen...\tStrg+O", "&Schließen",
                           "S&peichern\tStrg+S", "Als Vorlage Speichern", "-",
                           "&Drucken...\tStrg+P", "Sei&tenansicht", "Als &PDF speichern...",
                           "Als E-&Rechnung speichern...", "Als E-Rechnung (CII-&XML) speichern...",
                           "Drucker&einrichtung...", "-", "&Beenden"}));
    EXPECT_EQ(
        entries(menus.at(1)),
        (QStringList{"&Rückgängig\tStrg+Z", "&Wiederherstellen\tStrg+Y", "-", "E&infügen\tStrg+V",
                     "&Ausschneiden\tStrg+X", "&Kopieren\tStrg+C", "-", "Neue Position\tAlt + P",
                     "Neuer Text\tAlt + T", "Neue Kombination\tAlt + K", "Endsumme\tAlt + S",
                     "Zwischensumme\tAlt + Z", "Preisnachlass\tAlt + N", "Position laden\tAlt + L",
                     "Manueller Seitenumbruch\tAlt + M", "-", "Zeile Löschen\tAlt + D",
                     "Zeile hinauf verschieben\tAlt + Pfeil hinauf",
                     "Zeile hinunter verschieben\tAlt + Pfeil hinunter"}));
    EXPECT_EQ(entries(menus.at(3)),
              (QStringList{"Einstellungen", "Formulare", "Beschriftung Zusatzinformationen"}));
    // Only the first four window entries are fixed; the rest are not compared.
    EXPECT_EQ(entries(menus.at(6)).mid(0, 4), (QStringList{"Neues &Fenster", "Über&lappend",
                                                           "&Nebeneinander", "&Symbole anordnen"}));
    // Each tooltip is the menu text with its tab part replaced by the shortcut in parentheses.
    for (QAction* action : frame.commandActions(CommandId::NewPosition)) {
        EXPECT_EQ(action->toolTip(), QStringLiteral("Neue Position (Alt + P)"));
    }
}

TEST_F(MainFrameTest, LabelsEntryIsNeverEnabled) {
    CMainFrame frame(ws.workspace(), prompts);
    // Labels has two actions, and the test requires both to be disabled and `triggerCommand` to
    // report failure.
    const QList<QAction*> labels = frame.commandActions(CommandId::Labels);
    ASSERT_EQ(labels.size(), 2);
    for (QAction* action : labels) {
        EXPECT_FALSE(action->isEnabled());
    }
    EXPECT_FALSE(frame.triggerCommand(CommandId::Labels));
    // Commands without a handler stay disabled; given one, they work.
    EXPECT_FALSE(frame.isCommandEnabled(CommandId::FileNew));
    int calls = 0;
    // Giving a handler enables every action of the command. Triggering one runs the handler
    // exactly once.
    frame.setCommandHandler(CommandId::FileNew, [&calls]() { ++calls; });
    for (QAction* action : frame.commandActions(CommandId::FileNew)) {
        EXPECT_TRUE(action->isEnabled());
    }
    frame.commandActions(CommandId::FileNew).first()->trigger();
    EXPECT_EQ(calls, 1);
    // The About command is enabled without the test registering a handler.
    EXPECT_TRUE(frame.isCommandEnabled(CommandId::AppAbout));
}

// The menus, the toolbar and the form's buttons name only commands of the
// table; every command is in a menu; each Alt key belongs to one command,
// and its menu entry shows it.
TEST(CommandTable, EveryCommandOnceAndEveryPlaceFromIt) {
    QSet<int> ids;
    for (const CommandDef& command : Commands::all()) {
        EXPECT_FALSE(ids.contains(command.id)) << "twice: " << command.id;
        ids.insert(command.id);
    }
    QSet<int> inMenus;
    // Menu ids 128 and 129 are the two menu sets. Entries with an id of 0 or less are skipped, and
    // the toolbar marks its gaps with `Separator`.
    for (int menuId : {128, 129}) {
        for (const Commands::MenuDef& menu : Commands::menus(menuId)) {
            for (const Commands::MenuEntry& entry : menu.entries) {
                if (entry.id > 0) {
                    EXPECT_TRUE(ids.contains(entry.id)) << entry.id;
                    inMenus.insert(entry.id);
                }
            }
        }
    }
    // Every command in the table must appear in at least one menu, and no menu may name an unknown
    // id.
    EXPECT_EQ(inMenus, ids);
    for (int id : Commands::toolbar()) {
        EXPECT_TRUE(id == Commands::MenuEntry::Separator || ids.contains(id)) << id;
    }
    const QHash<int, QString> keyNames = {{Qt::Key_Up, QStringLiteral("Pfeil hinauf")},
                                          {Qt::Key_Down, QStringLiteral("Pfeil hinunter")}};
    QSet<int> altKeys;
    for (const CommandDef& command : Commands::all()) {
        // A command has a form button exactly when it has an Alt key.
        EXPECT_EQ(command.button != ButtonPlace::None, command.altKey != 0) << command.id;
        if (command.altKey == 0) {
            continue;
        }
        EXPECT_FALSE(altKeys.contains(command.altKey)) << command.id;
        altKeys.insert(command.altKey);
        // Arrow keys use their German names. Any other key is named by its code as a character;
        // for example `Qt::Key_P` is 'P', so the menu text must end in "\tAlt + P" and the tip in
        // "(Alt + P)".
        const QString key = keyNames.value(command.altKey, QString(QChar(command.altKey)));
        EXPECT_TRUE(command.menuText.endsWith(QStringLiteral("\tAlt + ") + key)) << command.id;
        EXPECT_TRUE(command.buttonTip.endsWith(QStringLiteral("(Alt + %1)").arg(key)))
            << command.id;
    }
}

TEST_F(MainFrameTest, StatusBarHasThreePanes) {
    CMainFrame frame(ws.workspace(), prompts);
    const int ids[] = {StatusPaneId::Net, StatusPaneId::Gross, StatusPaneId::SiteSetup};
    const int widths[] = {200, 200, 400};
    // The three panes are looked up by id and must have widths of 200, 200 and 400.
    for (int i = 0; i < 3; ++i) {
        QLabel* pane = frame.statusPane(ids[i]);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->width(), widths[i]);
    }
    // Pane text set by id is read back unchanged.
    frame.setStatusPaneText(StatusPaneId::Net, QStringLiteral("Summe netto: 160.00"));
    EXPECT_EQ(frame.statusPaneText(StatusPaneId::Net), QStringLiteral("Summe netto: 160.00"));
}

TEST_F(MainFrameTest, DocumentWindowSwitchesMenuAndTitle) {
    CMainFrame frame(ws.workspace(), prompts);
    frame.show();
    auto* document = new QWidget;
    document->setWindowTitle(QStringLiteral("Rechnung 12"));
    // The frame wraps the widget in an MDI subwindow. Opening it switches the bar to the document
    // menus and adds the document title to the frame title.
    QMdiSubWindow* window = frame.addDocumentWindow(document);
    EXPECT_EQ(frame.currentMenu(), CMainFrame::DocumentMenu);
    EXPECT_EQ(titles(frame.menus(CMainFrame::DocumentMenu)), barTitles(frame.menuBar()));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Kestrovan - Rechnung 12"));
    // A later rename of the document is followed without any further call.
    document->setWindowTitle(QStringLiteral("Kostenvoranschlag 3"));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Kestrovan - Kostenvoranschlag 3"));

    window->close();
    // Once the subwindow is gone, the no-document menu and the bare title return.
    delete window;
    EXPECT_EQ(frame.currentMenu(), CMainFrame::NoDocumentMenu);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Kestrovan"));
}

// The program carries its own icon, and its window comes back at the size
// it was closed with.
TEST_F(MainFrameTest, IconAndTheSizeOfTheLastRun) {
    {
        // The inner block destroys this frame before the second one is built, so the size saved on
        // close is what the new frame reads.
        CMainFrame frame(ws.workspace(), prompts);
        EXPECT_EQ(frame.windowIcon().cacheKey(), ButtonIcons::programIcon().cacheKey());
        frame.show();
        frame.resize(900, 640);
        // `close` must succeed for the size to be kept.
        ASSERT_TRUE(frame.close());
    }
    CMainFrame again(ws.workspace(), prompts);
    EXPECT_EQ(again.size(), QSize(900, 640));
}

// A maximised document window must not write its name into the frame's
// title a second time, nor leave an old name there.
TEST_F(MainFrameTest, MaximisedDocumentKeepsOneTitle) {
    CMainFrame frame(ws.workspace(), prompts);
    frame.show();
    auto* document = new QWidget;
    document->setWindowTitle(QStringLiteral("Rechnung 12"));
    QMdiSubWindow* window = frame.addDocumentWindow(document);
    window->showMaximized();
    // Queued events run before each check, so the title seen is the one after maximising has
    // settled.
    QApplication::processEvents();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Kestrovan - Rechnung 12"));
    document->setWindowTitle(QStringLiteral("Kostenvoranschlag 1"));
    QApplication::processEvents();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Kestrovan - Kostenvoranschlag 1"));
    // Returning to normal size must keep the single, current name.
    window->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Kestrovan - Kostenvoranschlag 1"));
}

TEST_F(MainFrameTest, MissingConfigurationIsReportedBeforeTheWindowExists) {
    TempWorkspace empty;
    ScriptedPrompts startPrompts;
    // The empty workspace has neither file. The frame must report both while it is being built, in
    // this order.
    CMainFrame frame(empty.workspace(), startPrompts);
    ASSERT_EQ(startPrompts.shown().size(), 2);
    EXPECT_TRUE(
        startPrompts.shown().at(0).startsWith(QStringLiteral("Konfigfile wurde nicht gefunden")));
    EXPECT_TRUE(startPrompts.shown().at(1).contains(
        QStringLiteral("Formulare.txt konnte nicht gefunden werden!")));
    // Without `Konfig.txt`, MWST is expected to fall back to "20".
    EXPECT_EQ(frame.config().mwst(), QStringLiteral("20"));
}

}  // namespace
