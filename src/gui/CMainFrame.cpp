/*
 * Builds the main window, which holds the document windows in an MDI area and shows the menus, the
 * toolbar and the status panes. Every menu and toolbar action carries a command id and is
 * registered in commands_. A command runs only through triggerCommand, and only while it is
 * enabled and has a handler, so actions created before their handlers stay disabled until
 * setCommandHandler. Two menu sets exist, one for when no document is open and one for when one
 * is. refreshWindowState switches between them whenever windows are activated, renamed or
 * destroyed, and showMenu moves the shortcut keys to the shown set. The dialogs all share config_
 * and prompts_.
 */
#include "gui/CMainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProxyStyle>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "app/ConfigFiles.h"
#include "common/UserPrompts.h"
#include "gui/AuftraegeWW.h"
#include "gui/ButtonIcons.h"
#include "gui/CommandTable.h"
#include "gui/DocumentWindows.h"
#include "gui/Formulardateien.h"
#include "gui/Konfiguration.h"
#include "gui/Kundenansicht.h"
#include "gui/TransferRunner.h"
#include "gui/Umsatzstatistik.h"
#include "gui/XMLUpload.h"
#include "transfer/ProgramUpdate.h"

namespace {

const QString kProgramName = QStringLiteral("Kestrovan");
const QString kGeometryKey = QStringLiteral("Hauptfenster/Geometrie");

// A status bar pane: the id used to find it again, and its fixed width in pixels.
struct PaneDef {
    int id;
    int width;
};

const PaneDef kPanes[] = {
    {StatusPaneId::Net, 200}, {StatusPaneId::Gross, 200}, {StatusPaneId::SiteSetup, 400}};

// A maximised document window keeps its own title bar. Without it the
// window's buttons would move into the menu bar and its title into the main
// window's, which already names the active document.
class OwnTitleBar : public QProxyStyle {
  public:
    // Returning 1 for this hint keeps the maximised document window as a normal window filling the
    // area, instead of merging its controls into the main window.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Workspace_FillSpaceOnMaximize) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

CMainFrame::CMainFrame(const Workspace& workspace, UserPrompts& prompts, QWidget* parent)
    : QMainWindow(parent), workspace_(workspace), prompts_(prompts), config_(workspace) {
    // The settings are read before the window exists, so the messages about
    // missing files come first.
    readConfiguration();

    // The printer outlives the print setup dialog, so the settings chosen there stay for as long
    // as the frame exists.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    updateSearch_ = new TransferRunner(prompts_, this);
    setWindowTitle(kProgramName);
    setWindowIcon(ButtonIcons::programIcon());
    setObjectName(QStringLiteral("CMainFrame"));

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);

    // Menus and the toolbar are created before connectFrameCommands, so its handlers find their
    // actions and enable them. Actions made later still take the command's current enabled state
    // in addCommandAction.
    createMenus();
    createToolBar();
    createStatusBar();
    connectFrameCommands();

    // windowWatch_ is the context of these connections. When that member is destroyed, they end
    // before the base class deletes the MDI area and its windows, so no window's destroyed signal
    // reaches a frame that is half torn down.
    connect(mdiArea_, &QMdiArea::subWindowActivated, &windowWatch_,
            [this](QMdiSubWindow*) { refreshWindowState(); });
    refreshWindowState();
    // resize sets the size for a first start. restoreGeometry fails on empty or unreadable saved
    // data and then leaves that size in place.
    resize(1200, 800);
    restoreGeometry(QSettings().value(kGeometryKey).toByteArray());
}

CMainFrame::~CMainFrame() {
    emit aboutToBeDestroyed();
    // A search still running ends without reporting to a frame that is gone.
    disconnect(updateSearch_, nullptr, this, nullptr);
    // wait blocks until a running update search has finished, so it cannot outlive the frame it
    // was started from.
    updateSearch_->wait();
}

void CMainFrame::readConfiguration() {
    ConfigFiles::readKonfig(config_, prompts_);
    ConfigFiles::readFormulare(config_, prompts_);
}

// commands_[commandId] creates the entry if it is new. The same command may get several actions,
// one per menu and one for the toolbar, and all of them are enabled, disabled and triggered
// together.
QAction* CMainFrame::addCommandAction(int commandId, const QIcon& icon, const QString& text) {
    auto* action = new QAction(icon, text, this);
    action->setData(commandId);
    Command& command = commands_[commandId];
    command.actions.append(action);
    action->setEnabled(command.enabled);
    connect(action, &QAction::triggered, this, [this, commandId]() { triggerCommand(commandId); });
    return action;
}

void CMainFrame::addEntry(QMenu* menu, const Commands::MenuEntry& entry) {
    // The id must exist in the command table, because the result of find is dereferenced without a
    // check. An entry's own text overrides the table's menu text.
    const CommandDef& def = *Commands::find(entry.id);
    QAction* action =
        addCommandAction(def.id, QIcon(), entry.text.isEmpty() ? def.menuText : entry.text);
    action->setShortcuts(def.shortcuts);
    // Each key belongs to the entry of the menu that is shown; the other
    // menu's entry takes it over when the menus change.
    action->setShortcutContext(Qt::WindowShortcut);
    if (!def.menuTip.isEmpty()) {
        action->setToolTip(def.menuTip);
        action->setStatusTip(def.menuTip);
    }
    if (def.checkable) {
        action->setCheckable(true);
        // Checkable entries start checked, matching the toolbar and status bar that are visible at
        // start; the ViewToolbar and ViewStatusBar handlers keep them in step afterwards.
        action->setChecked(true);
    }
    menu->addAction(action);
}

void CMainFrame::createMenus() {
    for (int menuId : {NoDocumentMenu, DocumentMenu}) {
        // menus128_ holds the menus for no open document and menus129_ those for an open one. The
        // same command may appear in both sets.
        QList<QMenu*>& menus = menuId == DocumentMenu ? menus129_ : menus128_;
        for (const Commands::MenuDef& def : Commands::menus(menuId)) {
            auto* menu = new QMenu(def.title, this);
            menus.append(menu);
            for (const Commands::MenuEntry& entry : def.entries) {
                if (entry.id == Commands::MenuEntry::Separator) {
                    menu->addSeparator();
                } else if (entry.id == Commands::MenuEntry::WindowList) {
                    // The window list is rebuilt each time the menu opens, below a separator kept
                    // as its start mark.
                    windowMenu_ = menu;
                    windowListSeparator_ = menu->addSeparator();
                    connect(menu, &QMenu::aboutToShow, this,
                            [this]() { fillWindowList(windowMenu_); });
                } else {
                    addEntry(menu, entry);
                }
            }
        }
    }
}

void CMainFrame::createToolBar() {
    toolBar_ = new QToolBar(QStringLiteral("Symbolleiste"), this);
    toolBar_->setObjectName(QStringLiteral("Toolbar128"));
    toolBar_->setMovable(true);
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, toolBar_);

    for (int id : Commands::toolbar()) {
        if (id == Commands::MenuEntry::Separator) {
            toolBar_->addSeparator();
            continue;
        }
        const CommandDef& def = *Commands::find(id);
        // Icons are tried in order: the desktop theme's, then the program's own drawing, then the
        // style's standard icon. SP_CustomBase in the table means the command has no standard
        // icon.
        QIcon icon = QIcon::fromTheme(def.themeIcon);
        if (icon.isNull()) {
            icon = ButtonIcons::icon(id);
        }
        if (icon.isNull() && def.standardIcon != QStyle::SP_CustomBase) {
            icon = style()->standardIcon(def.standardIcon);
        }
        // The toolbar tip also serves as the action's text, and setCommandText leaves toolbar
        // actions alone, so this text stays.
        QAction* action = addCommandAction(id, icon, def.toolbarTip);
        action->setToolTip(def.toolbarTip);
        toolBar_->addAction(action);
    }
}

void CMainFrame::createStatusBar() {
    QStatusBar* bar = statusBar();
    for (const PaneDef& pane : kPanes) {
        auto* label = new QLabel(bar);
        // Each pane's object name is "Pane" followed by its id, and statusPanes_ maps that id to
        // the label.
        label->setObjectName(QStringLiteral("Pane%1").arg(pane.id));
        label->setFixedWidth(pane.width);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        bar->addPermanentWidget(label);
        statusPanes_.insert(pane.id, label);
    }
}

// The commands that the frame answers itself in this build.
void CMainFrame::connectFrameCommands() {
    using namespace CommandId;
    setCommandHandler(AppExit, [this]() { close(); });
    setCommandHandler(AppAbout, [this]() { showAbout(); });
    setCommandHandler(FilePrintSetup, [this]() { showPrintSetup(); });
    setCommandHandler(Settings, [this]() { showSettings(); });
    setCommandHandler(Forms, [this]() { showForms(); });
    setCommandHandler(DataTransfer, [this]() { showDataTransfer(); });
    setCommandHandler(TurnoverStatistics, [this]() { showStatistics(StatisticsMode::Turnover); });
    setCommandHandler(ArticleStatistics, [this]() { showStatistics(StatisticsMode::Articles); });
    setCommandHandler(Orders, [this]() { showOrders(); });
    setCommandHandler(ViewToolbar, [this]() {
        // The check marks of all the command's actions follow the new visibility, in both menu
        // sets.
        toolBar_->setVisible(!toolBar_->isVisible());
        for (QAction* a : commandActions(ViewToolbar)) {
            a->setChecked(toolBar_->isVisible());
        }
    });
    setCommandHandler(ViewStatusBar, [this]() {
        statusBar()->setVisible(!statusBar()->isVisible());
        for (QAction* a : commandActions(ViewStatusBar)) {
            a->setChecked(statusBar()->isVisible());
        }
    });
    setCommandHandler(WindowCascade, [this]() { mdiArea_->cascadeSubWindows(); });
    setCommandHandler(WindowTile, [this]() { mdiArea_->tileSubWindows(); });
    setCommandHandler(WindowArrange, [this]() { arrangeIcons(); });
}

QList<QMenu*> CMainFrame::menus(int menuId) const {
    return menuId == DocumentMenu ? menus129_ : menus128_;
}

QList<QAction*> CMainFrame::commandActions(int commandId) const {
    return commands_.value(commandId).actions;
}

void CMainFrame::setCommandHandler(int commandId, std::function<void()> handler) {
    Command& command = commands_[commandId];
    command.handler = std::move(handler);
    // An empty handler disables the command, so setting one also turns the command on, and
    // clearing it turns it off.
    setCommandEnabled(commandId, static_cast<bool>(command.handler));
}

void CMainFrame::setCommandEnabled(int commandId, bool enabled) {
    Command& command = commands_[commandId];
    // A command without a handler stays disabled, even when asked to enable it.
    command.enabled = enabled && command.handler;
    for (QAction* action : command.actions) {
        action->setEnabled(command.enabled);
    }
}

void CMainFrame::setCommandText(int commandId, const QString& text) {
    for (QAction* action : commands_.value(commandId).actions) {
        // Toolbar actions keep their tip text. Only menu entries take the new text.
        if (!toolBar_ || !toolBar_->actions().contains(action)) {
            action->setText(text);
        }
    }
}

bool CMainFrame::isCommandEnabled(int commandId) const {
    return commands_.value(commandId).enabled;
}

bool CMainFrame::triggerCommand(int commandId) {
    const auto it = commands_.constFind(commandId);
    // Unknown, disabled and handler-less commands return false without running anything.
    if (it == commands_.constEnd() || !it->enabled || !it->handler) {
        return false;
    }
    // A copy: the handler may replace itself.
    const std::function<void()> handler = it->handler;
    handler();
    return true;
}

void CMainFrame::setStatusPaneText(int paneId, const QString& text) {
    // Unknown pane ids are ignored. statusPaneText gives an empty string for them, and statusPane
    // gives null.
    if (QLabel* pane = statusPanes_.value(paneId)) {
        pane->setText(text);
    }
}

QString CMainFrame::statusPaneText(int paneId) const {
    QLabel* pane = statusPanes_.value(paneId);
    return pane ? pane->text() : QString();
}

QLabel* CMainFrame::statusPane(int paneId) const {
    return statusPanes_.value(paneId);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
        // Each document window may refuse, for example after its close question. The first refusal
        // stops the whole close, and the geometry is not saved. Windows closed before it stay
        // closed.
        if (!window->close()) {
            event->ignore();
            return;
        }
    }
    QSettings().setValue(kGeometryKey, saveGeometry());
    QMainWindow::closeEvent(event);
}

QMdiSubWindow* CMainFrame::addDocumentWindow(QWidget* widget) {
    QMdiSubWindow* window = mdiArea_->addSubWindow(widget);
    // One style for all document windows, for as long as the program runs.
    static QStyle* const ownTitleBar = new OwnTitleBar;
    window->setStyle(ownTitleBar);
    // Renaming or destroying a document changes the frame's title and possibly its menu set.
    connect(widget, &QWidget::windowTitleChanged, &windowWatch_,
            [this]() { refreshWindowState(); });
    connect(window, &QObject::destroyed, &windowWatch_, [this]() { refreshWindowState(); });
    window->show();
    mdiArea_->setActiveSubWindow(window);
    refreshWindowState();
    return window;
}

void CMainFrame::showMenu(int menuId) {
    // Calling this with the menu set already shown does nothing, so refreshWindowState can call it
    // on every event.
    if (currentMenu_ == menuId) {
        return;
    }
    currentMenu_ = menuId;
    // Only the shown menu's entries carry their keys, so a key never
    // belongs to two entries at once.
    for (const QList<QMenu*>* menus : {&menus128_, &menus129_}) {
        // shown is true for menus129_ when switching to the document menu, and for menus128_
        // otherwise.
        const bool shown = (menus == &menus129_) == (menuId == DocumentMenu);
        for (QMenu* menu : *menus) {
            for (QAction* action : menu->actions()) {
                const QVariant id = action->data();
                // Actions without a command id, such as separators and window list entries, keep
                // their keys.
                if (id.isValid()) {
                    action->setShortcuts(shown ? Commands::find(id.toInt())->shortcuts
                                               : QList<QKeySequence>{});
                }
            }
        }
    }
    QMenuBar* bar = menuBar();
    // clear only removes the menus from the bar. They belong to the frame and survive for the next
    // switch.
    bar->clear();
    for (QMenu* menu : menus(menuId)) {
        bar->addMenu(menu);
    }
}

void CMainFrame::refreshWindowState() {
    QMdiSubWindow* active = mdiArea_->activeSubWindow();
    // activeSubWindow is null while the main window itself is inactive, for example under a
    // dialog. The current window then decides, so the menus do not fall back to the no-document
    // set.
    if (!active && !mdiArea_->subWindowList().isEmpty()) {
        active = mdiArea_->currentSubWindow();
    }
    showMenu(active ? DocumentMenu : NoDocumentMenu);
    setWindowTitle(active && active->widget() && !active->widget()->windowTitle().isEmpty()
                       ? kProgramName + QStringLiteral(" - ") + active->widget()->windowTitle()
                       : kProgramName);
}

void CMainFrame::fillWindowList(QMenu* menu) {
    const QList<QAction*> all = menu->actions();
    // Everything after the separator is the previous window list, and it is removed before the
    // list is rebuilt.
    const qsizetype first = all.indexOf(windowListSeparator_) + 1;
    for (qsizetype i = first; i < all.size(); ++i) {
        menu->removeAction(all.at(i));
        all.at(i)->deleteLater();
    }
    const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList();
    windowListSeparator_->setVisible(!windows.isEmpty());
    int number = 1;
    for (QMdiSubWindow* window : windows) {
        const QString title =
            window->widget() ? window->widget()->windowTitle() : window->windowTitle();
        // Example: the second window titled "Angebot" becomes "&2 Angebot", which shows as "2
        // Angebot" with 2 as its key.
        QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(title));
        action->setCheckable(true);
        action->setChecked(window == mdiArea_->activeSubWindow());
        connect(action, &QAction::triggered, this,
                [this, window]() { mdiArea_->setActiveSubWindow(window); });
    }
}

void CMainFrame::arrangeIcons() {
    // Minimised windows line up along the bottom edge of the area.
    int x = 0;
    // Example: two minimised windows 160 wide are placed at x 0 and x 160, each with its bottom on
    // the area's bottom edge. Other windows stay where they are.
    const int bottom = mdiArea_->viewport()->height();
    for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
        if (window->isMinimized()) {
            window->move(x, bottom - window->height());
            x += window->width();
        }
    }
}

QString CMainFrame::aboutText() {
    // The version comes from the KESTROVAN_VERSION macro when the program is built.
    return QStringLiteral(
               "Kestrovan Version %1\n\n"
               "Rechnungen und Kostenvoranschläge für Bauunternehmen")
        .arg(QStringLiteral(KESTROVAN_VERSION));
}

void CMainFrame::showAbout() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Info über Kestrovan"), aboutText(),
                    QMessageBox::NoButton, this);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

void CMainFrame::showPrintSetup() {
    QPrintDialog dialog(printer_.get(), this);
    dialog.setWindowTitle(QStringLiteral("Druckereinrichtung"));
    // The printer settings stay in printer_ after the dialog closes. Printing to a file is not
    // offered.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.exec();
}

void CMainFrame::showSettings() {
    KonfigurationChoosers choosers;
    // The settings dialog chooses its default customer through the frame's customer dialog, so it
    // needs no database access of its own.
    choosers.chooseCustomer = [this](QWidget* parent) { return chooseDefaultCustomer(parent); };
    Konfiguration dialog(config_, prompts_, std::move(choosers), this);
    dialog.exec();
}

void CMainFrame::showDataTransfer() {
    XMLUpload dialog(config_, prompts_, this);
    dialog.exec();
}

void CMainFrame::showStatistics(StatisticsMode mode) {
    Umsatzstatistik dialog(config_, prompts_, mode, this);
    dialog.exec();
}

void CMainFrame::showOrders() {
    AuftraegeWW dialog(config_, prompts_, this);
    // The document windows are a child of the frame, made after it.
    dialog.setWriteInvoice([this](int orderIndex) {
        if (auto* windows = findChild<DocumentWindows*>(QString(), Qt::FindDirectChildrenOnly)) {
            windows->createDocumentFromOrder(orderIndex);
        }
    });
    dialog.exec();
}

void CMainFrame::searchForUpdates() {
    // The search is skipped when automatic updates are off, when no FTP server is configured, or
    // while a search is still running.
    if (!config_.automatischeUpdates() || config_.value(ConfigKey::FTPServer).isEmpty() ||
        updateSearch_->isRunning()) {
        return;
    }
    // The shared string passes the result from the worker to the finished handler, which only
    // shows a message when the text is not empty.
    auto found = std::make_shared<QString>();
    connect(
        updateSearch_, &TransferRunner::finished, this,
        [this, found] {
            if (!found->isEmpty()) {
                prompts_.message(*found);
            }
        },
        Qt::SingleShotConnection);
    // The configuration is captured by value, so the worker reads its own copy instead of config_,
    // which the dialogs may change meanwhile.
    updateSearch_->start([found, config = config_](TransferReport& report) {
        *found = UpdateSearch::run(config, ProgramUpdate::runningAppImage(), report);
    });
}

void CMainFrame::showForms() {
    Formulardateien dialog(config_, prompts_, FormulardateienChoosers{}, this);
    dialog.exec();
}

std::optional<QString> CMainFrame::chooseDefaultCustomer(QWidget* parent) {
    Kundenansicht dialog(CustomerFields{}, config_.databasePath(), prompts_, parent);
    // A cancelled dialog gives no value, so the caller keeps its current customer.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.fields().kundennummer;
}
