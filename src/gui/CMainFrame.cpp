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
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "app/ConfigFiles.h"
#include "common/UserPrompts.h"
#include "gui/ButtonIcons.h"
#include "gui/CommandIds.h"

namespace {

const QString kProgramName = QStringLiteral("Kestrovan");

struct PaneSpec {
    int id;
    int width;
};

const PaneSpec kPanes[] = {
    {StatusPaneId::Net, 200}, {StatusPaneId::Gross, 200}, {StatusPaneId::SiteSetup, 400}};

// The tool tips of the editing commands.
QString toolTipFor(int commandId) {
    switch (commandId) {
        case CommandId::NewPosition:
            return QStringLiteral("Neue Position (Alt + P)");
        case CommandId::NewText:
            return QStringLiteral("Neuer Text (Alt + T)");
        case CommandId::NewCombination:
            return QStringLiteral("Neue Kombination (Alt + K)");
        case CommandId::FinalSum:
            return QStringLiteral("Endsumme (Alt + S)");
        case CommandId::Subtotal:
            return QStringLiteral("Zwischensumme (Alt + Z)");
        case CommandId::LoadPosition:
            return QStringLiteral("Position laden (Alt + L)");
        case CommandId::PageBreak:
            return QStringLiteral("Manueller Seitenumbruch (Alt + M)");
        case CommandId::DeleteRow:
            return QStringLiteral("Position löschen (Alt + D)");
        case CommandId::RowUp:
            return QStringLiteral("Position hinauf (Alt + Pfeil hinauf)");
        case CommandId::RowDown:
            return QStringLiteral("Position hinunter (Alt + Pfeil hinunter)");
        case CommandId::PriceReduction:
            return QStringLiteral("Preisnachlass (Alt + N)");
        default:
            return QString();
    }
}

// The keys of the accelerator tables that are shared by both menus.
QList<QKeySequence> shortcutsFor(int commandId) {
    switch (commandId) {
        case CommandId::FileNew:
            return {QKeySequence(Qt::CTRL | Qt::Key_N)};
        case CommandId::FileOpen:
            return {QKeySequence(Qt::CTRL | Qt::Key_O)};
        case CommandId::FileSave:
            return {QKeySequence(Qt::CTRL | Qt::Key_S)};
        case CommandId::FilePrint:
            return {QKeySequence(Qt::CTRL | Qt::Key_P)};
        case CommandId::EditCopy:
            return {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)};
        case CommandId::EditCut:
            return {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)};
        case CommandId::EditPaste:
            return {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)};
        default:
            return {};
    }
}

}  // namespace

CMainFrame::CMainFrame(const Workspace& workspace, UserPrompts& prompts, QWidget* parent)
    : QMainWindow(parent), workspace_(workspace), prompts_(prompts), config_(workspace) {
    // The settings are read before the window exists, so the messages about
    // missing files come first.
    readConfiguration();

    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    setWindowTitle(kProgramName);
    setObjectName(QStringLiteral("CMainFrame"));

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);

    createMenus();
    createToolBar();
    createStatusBar();
    connectFrameCommands();

    connect(mdiArea_, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow*) { refreshWindowState(); });
    refreshWindowState();
    resize(1200, 800);
}

CMainFrame::~CMainFrame() {
    emit aboutToBeDestroyed();
}

void CMainFrame::readConfiguration() {
    ConfigFiles::readKonfig(config_, prompts_);
    ConfigFiles::readFormulare(config_, prompts_);
}

QMenu* CMainFrame::addMenu(QList<QMenu*>& menus, const QString& title) {
    auto* menu = new QMenu(title, this);
    menus.append(menu);
    return menu;
}

QAction* CMainFrame::addEntry(QMenu* menu, int commandId, const QString& text) {
    auto* action = new QAction(text, this);
    action->setData(commandId);
    action->setShortcuts(shortcutsFor(commandId));
    // Each key belongs to the entry of the menu that is shown; the other
    // menu's entry takes it over when the menus change.
    action->setShortcutContext(Qt::WindowShortcut);
    const QString tip = toolTipFor(commandId);
    if (!tip.isEmpty()) {
        action->setToolTip(tip);
        action->setStatusTip(tip);
    }
    menu->addAction(action);
    Command& command = commands_[commandId];
    command.actions.append(action);
    action->setEnabled(command.enabled);
    connect(action, &QAction::triggered, this, [this, commandId]() { triggerCommand(commandId); });
    return action;
}

// Ansicht, Konfiguration, Verbindung and Statistik stand in both menus; only
// the settings entry is named differently.
void CMainFrame::addSharedMenus(QList<QMenu*>& menus, const QString& settingsText) {
    using namespace CommandId;
    QMenu* view = addMenu(menus, QStringLiteral("&Ansicht"));
    addEntry(view, ViewToolbar, QStringLiteral("&Symbolleiste"));
    addEntry(view, ViewStatusBar, QStringLiteral("S&tatusleiste"));

    QMenu* config = addMenu(menus, QStringLiteral("&Konfiguration"));
    addEntry(config, Settings, settingsText);
    addEntry(config, Forms, QStringLiteral("Formulare"));
    addEntry(config, Labels, QStringLiteral("Beschriftung Zusatzinformationen"));

    QMenu* connection = addMenu(menus, QStringLiteral("&Verbindung"));
    addEntry(connection, DataTransfer, QStringLiteral("Datenübertragung öffnen"));

    QMenu* statistics = addMenu(menus, QStringLiteral("&Statistik"));
    addEntry(statistics, TurnoverStatistics, QStringLiteral("Umsatzstatistik"));
    addEntry(statistics, ArticleStatistics, QStringLiteral("Artikelstatistik"));
}

void CMainFrame::addHelpMenu(QList<QMenu*>& menus) {
    QMenu* help = addMenu(menus, QStringLiteral("&?"));
    addEntry(help, CommandId::AppAbout, QStringLiteral("Inf&o über Kestrovan..."));
}

void CMainFrame::createMenus() {
    using namespace CommandId;
    // Menu 128: no document window is active.
    {
        QMenu* file = addMenu(menus128_, QStringLiteral("&Datei"));
        addEntry(file, FileNew, QStringLiteral("&Neu\tStrg+N"));
        addEntry(file, FileOpen, QStringLiteral("Ö&ffnen...\tStrg+O"));
        addEntry(file, Orders, QStringLiteral("Aufträge"));
        file->addSeparator();
        addEntry(file, FilePrintSetup, QStringLiteral("Drucker&einrichtung..."));
        file->addSeparator();
        addEntry(file, AppExit, QStringLiteral("&Beenden"));

        addSharedMenus(menus128_, QStringLiteral("Ressourcen"));
        addHelpMenu(menus128_);
    }
    // Menu 129: a document window is active.
    {
        QMenu* file = addMenu(menus129_, QStringLiteral("&Datei"));
        addEntry(file, FileNew, QStringLiteral("&Neu\tStrg+N"));
        addEntry(file, Orders, QStringLiteral("Aufträge"));
        addEntry(file, FileOpen, QStringLiteral("Ö&ffnen...\tStrg+O"));
        addEntry(file, FileClose, QStringLiteral("&Schließen"));
        addEntry(file, FileSave, QStringLiteral("S&peichern\tStrg+S"));
        addEntry(file, SaveAsTemplate, QStringLiteral("Als Vorlage Speichern"));
        file->addSeparator();
        addEntry(file, FilePrint, QStringLiteral("&Drucken...\tStrg+P"));
        addEntry(file, FilePrintPreview, QStringLiteral("Sei&tenansicht"));
        addEntry(file, FileSavePdf, QStringLiteral("Als &PDF speichern..."));
        addEntry(file, FilePrintSetup, QStringLiteral("Drucker&einrichtung..."));
        file->addSeparator();
        addEntry(file, AppExit, QStringLiteral("&Beenden"));

        QMenu* edit = addMenu(menus129_, QStringLiteral("&Bearbeiten"));
        addEntry(edit, EditPaste, QStringLiteral("E&infügen\tStrg+V"));
        addEntry(edit, EditCut, QStringLiteral("&Ausschneiden\tStrg+X"));
        addEntry(edit, EditCopy, QStringLiteral("&Kopieren\tStrg+C"));
        edit->addSeparator();
        addEntry(edit, NewPosition, QStringLiteral("Neue Position\tAlt + P"));
        addEntry(edit, NewText, QStringLiteral("Neuer Text\tAlt + T"));
        addEntry(edit, NewCombination, QStringLiteral("Neue Kombination\tAlt + K"));
        addEntry(edit, FinalSum, QStringLiteral("Endsumme\tAlt + S"));
        addEntry(edit, Subtotal, QStringLiteral("Zwischensumme\tAlt + Z"));
        addEntry(edit, PriceReduction, QStringLiteral("Preisnachlass\tAlt + N"));
        addEntry(edit, LoadPosition, QStringLiteral("Position laden\tAlt + L"));
        addEntry(edit, PageBreak, QStringLiteral("Manueller Seitenumbruch\tAlt + M"));
        edit->addSeparator();
        addEntry(edit, DeleteRow, QStringLiteral("Zeile Löschen\tAlt + D"));
        addEntry(edit, RowUp, QStringLiteral("Zeile hinauf verschieben\tAlt + Pfeil hinauf"));
        addEntry(edit, RowDown, QStringLiteral("Zeile hinunter verschieben\tAlt + Pfeil hinunter"));

        addSharedMenus(menus129_, QStringLiteral("Einstellungen"));

        windowMenu_ = addMenu(menus129_, QStringLiteral("&Fenster"));
        addEntry(windowMenu_, WindowNew, QStringLiteral("Neues &Fenster"));
        addEntry(windowMenu_, WindowCascade, QStringLiteral("Über&lappend"));
        addEntry(windowMenu_, WindowTile, QStringLiteral("&Nebeneinander"));
        addEntry(windowMenu_, WindowArrange, QStringLiteral("&Symbole anordnen"));
        windowListSeparator_ = windowMenu_->addSeparator();
        connect(windowMenu_, &QMenu::aboutToShow, this, [this]() { fillWindowList(windowMenu_); });

        addHelpMenu(menus129_);
    }
    for (QAction* action :
         commandActions(CommandId::ViewToolbar) + commandActions(CommandId::ViewStatusBar)) {
        action->setCheckable(true);
        action->setChecked(true);
    }
}

void CMainFrame::createToolBar() {
    using namespace CommandId;
    toolBar_ = new QToolBar(QStringLiteral("Symbolleiste"), this);
    toolBar_->setObjectName(QStringLiteral("Toolbar128"));
    toolBar_->setMovable(true);
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, toolBar_);

    struct Button {
        int id;
        QStyle::StandardPixmap pixmap;
        const char* themeIcon;
        const char* tip;
    };
    const Button buttons[] = {
        {FileNew, QStyle::SP_FileIcon, "document-new", "Neu"},
        {FileOpen, QStyle::SP_DialogOpenButton, "document-open", "Öffnen"},
        {FileSave, QStyle::SP_DialogSaveButton, "document-save", "Speichern"},
        {-1, QStyle::SP_CustomBase, nullptr, nullptr},
        {EditCut, QStyle::SP_CustomBase, "edit-cut", "Ausschneiden"},
        {EditCopy, QStyle::SP_CustomBase, "edit-copy", "Kopieren"},
        {EditPaste, QStyle::SP_CustomBase, "edit-paste", "Einfügen"},
        {-1, QStyle::SP_CustomBase, nullptr, nullptr},
        {FilePrint, QStyle::SP_CustomBase, "document-print", "Drucken"},
        {AppAbout, QStyle::SP_MessageBoxQuestion, "help-about", "Info"},
    };
    for (const Button& b : buttons) {
        if (b.id < 0) {
            toolBar_->addSeparator();
            continue;
        }
        QIcon icon = QIcon::fromTheme(QString::fromLatin1(b.themeIcon));
        if (icon.isNull()) {
            icon = ButtonIcons::toolbarIcon(b.id);
        }
        if (icon.isNull() && b.pixmap != QStyle::SP_CustomBase) {
            icon = style()->standardIcon(b.pixmap);
        }
        auto* action = new QAction(icon, QString::fromUtf8(b.tip), this);
        action->setData(b.id);
        action->setToolTip(QString::fromUtf8(b.tip));
        toolBar_->addAction(action);
        Command& command = commands_[b.id];
        command.actions.append(action);
        action->setEnabled(command.enabled);
        connect(action, &QAction::triggered, this, [this, id = b.id]() { triggerCommand(id); });
    }
}

void CMainFrame::createStatusBar() {
    QStatusBar* bar = statusBar();
    for (const PaneSpec& pane : kPanes) {
        auto* label = new QLabel(bar);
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
    setCommandHandler(ViewToolbar, [this]() {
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
    setCommandEnabled(commandId, static_cast<bool>(command.handler));
}

void CMainFrame::setCommandEnabled(int commandId, bool enabled) {
    Command& command = commands_[commandId];
    command.enabled = enabled && command.handler;
    for (QAction* action : command.actions) {
        action->setEnabled(command.enabled);
    }
}

bool CMainFrame::isCommandEnabled(int commandId) const {
    return commands_.value(commandId).enabled;
}

bool CMainFrame::triggerCommand(int commandId) {
    const auto it = commands_.constFind(commandId);
    if (it == commands_.constEnd() || !it->enabled || !it->handler) {
        return false;
    }
    // A copy: the handler may replace itself.
    const std::function<void()> handler = it->handler;
    handler();
    return true;
}

void CMainFrame::setStatusPaneText(int paneId, const QString& text) {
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
        if (!window->close()) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}

QMdiSubWindow* CMainFrame::addDocumentWindow(QWidget* widget) {
    QMdiSubWindow* window = mdiArea_->addSubWindow(widget);
    connect(widget, &QWidget::windowTitleChanged, this, [this]() { refreshWindowState(); });
    connect(window, &QObject::destroyed, this, [this]() { refreshWindowState(); });
    window->show();
    mdiArea_->setActiveSubWindow(window);
    refreshWindowState();
    return window;
}

void CMainFrame::showMenu(int menuId) {
    if (currentMenu_ == menuId) {
        return;
    }
    currentMenu_ = menuId;
    // Only the shown menu's entries carry their keys, so a key never
    // belongs to two entries at once.
    for (const QList<QMenu*>* menus : {&menus128_, &menus129_}) {
        const bool shown = (menus == &menus129_) == (menuId == DocumentMenu);
        for (QMenu* menu : *menus) {
            for (QAction* action : menu->actions()) {
                const QVariant id = action->data();
                if (id.isValid()) {
                    action->setShortcuts(shown ? shortcutsFor(id.toInt()) : QList<QKeySequence>{});
                }
            }
        }
    }
    QMenuBar* bar = menuBar();
    bar->clear();
    for (QMenu* menu : menus(menuId)) {
        bar->addMenu(menu);
    }
}

void CMainFrame::refreshWindowState() {
    QMdiSubWindow* active = mdiArea_->activeSubWindow();
    if (!active && !mdiArea_->subWindowList().isEmpty()) {
        active = mdiArea_->currentSubWindow();
    }
    showMenu(active ? DocumentMenu : NoDocumentMenu);
    if (active && active->widget() && !active->widget()->windowTitle().isEmpty()) {
        setWindowTitle(kProgramName + QStringLiteral(" - ") + active->widget()->windowTitle());
    } else {
        setWindowTitle(kProgramName);
    }
}

void CMainFrame::fillWindowList(QMenu* menu) {
    const QList<QAction*> all = menu->actions();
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
    const int bottom = mdiArea_->viewport()->height();
    for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
        if (window->isMinimized()) {
            window->move(x, bottom - window->height());
            x += window->width();
        }
    }
}

QString CMainFrame::aboutText() {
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
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.exec();
}
