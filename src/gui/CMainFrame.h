#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

#include "app/ConfigStore.h"
#include "app/Workspace.h"
#include "gui/CommandTable.h"

class QAction;
class QIcon;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QToolBar;
class UserPrompts;
enum class StatisticsMode;

// The main window: the menu bar (menu 128 while no document window is active,
// menu 129 while one is), the toolbar, the status bar with its three panes and
// the area of the document windows. It owns the configuration store, which is
// read in its constructor before the window exists.
class CMainFrame : public QMainWindow {
    Q_OBJECT

  public:
    enum MenuId { NoDocumentMenu = 128, DocumentMenu = 129 };

    CMainFrame(const Workspace& workspace, UserPrompts& prompts, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The search for updates at start, when it is switched on and a server
    // is set: in the background, its report in a message box.
    void searchForUpdates();

    ConfigStore& config() { return config_; }
    const ConfigStore& config() const { return config_; }
    UserPrompts& prompts() { return prompts_; }
    QMdiArea* mdiArea() const { return mdiArea_; }
    QPrinter* printer() const { return printer_.get(); }

    // Menu 128 or 129, whichever the menu bar shows now.
    int currentMenu() const { return currentMenu_; }
    // The top-level menus of menu 128 or 129, in their order.
    QList<QMenu*> menus(int menuId) const;

    // Every action (menu entries of both menus and toolbar buttons) of a
    // command. A command is enabled once it has a handler.
    QList<QAction*> commandActions(int commandId) const;
    void setCommandHandler(int commandId, std::function<void()> handler);
    void setCommandEnabled(int commandId, bool enabled);
    // The text of a command's menu entries (a command on the toolbar keeps
    // the tip there).
    void setCommandText(int commandId, const QString& text);
    bool isCommandEnabled(int commandId) const;
    // Runs the command as its menu entry would; false when it is disabled.
    bool triggerCommand(int commandId);

    // The three panes of the status bar, by their ids 1117, 1116 and 1119.
    void setStatusPaneText(int paneId, const QString& text);
    QString statusPaneText(int paneId) const;
    QLabel* statusPane(int paneId) const;

    // Adds a document window to the area and makes it the active one.
    QMdiSubWindow* addDocumentWindow(QWidget* widget);

    QToolBar* toolBar() const { return toolBar_; }

    static QString aboutText();

  signals:
    // The frame is about to be torn down; helpers that answer its commands
    // stop listening here, before its members go.
    void aboutToBeDestroyed();

  protected:
    // Closing the program closes every document window first; a window
    // that stays open (Cancel on its save question) keeps the program open.
    // The size and place of the window are kept for the next start.
    void closeEvent(QCloseEvent* event) override;

  private:
    struct Command {
        QList<QAction*> actions;
        std::function<void()> handler;
        bool enabled = false;
    };

    void readConfiguration();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void connectFrameCommands();
    QAction* addCommandAction(int commandId, const QIcon& icon, const QString& text);
    void addEntry(QMenu* menu, const Commands::MenuEntry& entry);
    void showMenu(int menuId);
    void refreshWindowState();
    void fillWindowList(QMenu* menu);
    void arrangeIcons();
    void showAbout();
    void showPrintSetup();
    // "Einstellungen" and "Formulare": both dialogs change config_ itself,
    // so whatever reads it afterwards sees the new values.
    void showSettings();
    void showForms();
    // "Datenübertragung öffnen".
    void showDataTransfer();
    // "Umsatzstatistik" and "Artikelstatistik".
    void showStatistics(StatisticsMode mode);
    // "Aufträge": its "Rechnung schreiben" opens the invoices as document windows.
    void showOrders();
    // "Auswahl" of the settings: the Kundennummer of the customer chosen in
    // the customer dialog, nothing when it is cancelled.
    std::optional<QString> chooseDefaultCustomer(QWidget* parent);

    Workspace workspace_;
    UserPrompts& prompts_;
    ConfigStore config_;
    std::unique_ptr<QPrinter> printer_;

    QMdiArea* mdiArea_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QHash<int, QLabel*> statusPanes_;
    QHash<int, Command> commands_;
    QList<QMenu*> menus128_;
    QList<QMenu*> menus129_;
    QMenu* windowMenu_ = nullptr;
    QAction* windowListSeparator_ = nullptr;
    int currentMenu_ = 0;
    class TransferRunner* updateSearch_ = nullptr;
    // The context of what the document windows signal to the frame. The
    // windows are torn down after the frame's members; this member goes
    // first of all, and its connections with it.
    QObject windowWatch_;
};
