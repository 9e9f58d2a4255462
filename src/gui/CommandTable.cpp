/*
 * Holds the single table of command definitions, the layout of the two menu bars and the order of
 * the toolbar, all built from command ids. Each entry bundles menu text and tip, shortcuts,
 * toolbar tip and icons, and a button on the document form with its caption and Alt key. Commands
 * of the document window also carry a run function that takes the CQuabexView. Editing commands
 * all go through CQuabexView::runEditing, so each runs as one step and keeps its row in sight.
 * find, menus and menuTextNaming only read the table.
 */
#include "gui/CommandTable.h"

#include "document/DocumentEditor.h"
#include "gui/CQuabexView.h"

namespace {

using namespace CommandId;
using Editing = void (DocumentEditor::*)();

// A command of the editor: run on the active document as the view runs
// every editing command.
std::function<void(CQuabexView&)> editing(Editing command) {
    // The member pointer is copied into the closure and the view is passed in at run time, so one
    // entry serves every document window.
    return [command](CQuabexView& view) { view.runEditing(command); };
}

// Built once through all(). Order matters: find and the view's altKeyCommand return the first
// entry that matches, so an id or an Alt key always resolves to the earliest entry that has it. A
// tab in menuText separates the entry's name from the shortcut text Qt shows at the right of the
// menu, and & marks the mnemonic letter.
QList<CommandDef> makeTable() {
    // Entries without target View and a run function are not run by CQuabexView::runCommand.
    const CommandTarget View = CommandTarget::View;
    // Designated initializers leave unset members at their defaults, so an entry names only what
    // it has; FileClose, for example, carries only its text and needsDocument. The shortcut lists
    // of EditUndo and EditRedo are also what the view's filter checks to keep those keys from the
    // edit fields, and Alt with the arrow keys is caught there for RowUp and RowDown before a
    // field sees it.
    return {
        // The editing commands, in the order of their buttons.
        {.id = NewPosition,
         .menuText = "Neue Position\tAlt + P",
         .menuTip = "Neue Position (Alt + P)",
         .target = View,
         .run = editing(&DocumentEditor::newPosition),
         .button = ButtonPlace::CommandRow,
         .buttonCaption = "&Neue Position",
         .buttonTip = "Neue Position (Alt + P)",
         .altKey = Qt::Key_P,
         .drawing = ButtonIcons::newPosition},
        {.id = NewText,
         .menuText = "Neuer Text\tAlt + T",
         .menuTip = "Neuer Text (Alt + T)",
         .target = View,
         .run = editing(&DocumentEditor::newText),
         .button = ButtonPlace::CommandRow,
         .buttonCaption = "&Text einfügen",
         .buttonTip = "Text einfügen (Alt + T)",
         .altKey = Qt::Key_T,
         .drawing = ButtonIcons::newText},
        {.id = NewCombination,
         .menuText = "Neue Kombination\tAlt + K",
         .menuTip = "Neue Kombination (Alt + K)",
         .target = View,
         .run = [](CQuabexView& view) { view.insertCombination(); },
         .button = ButtonPlace::CommandRow,
         .buttonCaption = "&Kombination",
         .buttonTip = "Kombination von Positionen (Alt + K)",
         .altKey = Qt::Key_K,
         .drawing = ButtonIcons::combination},
        {.id = FinalSum,
         .menuText = "Endsumme\tAlt + S",
         .menuTip = "Endsumme (Alt + S)",
         .target = View,
         .run = editing(&DocumentEditor::finalSum),
         .button = ButtonPlace::CommandRow,
         .buttonCaption = "&Endsumme",
         .buttonTip = "Endsumme (Alt + S)",
         .altKey = Qt::Key_S,
         .drawing = ButtonIcons::finalSum},
        {.id = Subtotal,
         .menuText = "Zwischensumme\tAlt + Z",
         .menuTip = "Zwischensumme (Alt + Z)",
         .target = View,
         .run = editing(&DocumentEditor::subtotal),
         .button = ButtonPlace::CommandRow,
         .buttonCaption = "&Zwischensumme",
         .buttonTip = "Zwischensumme (Alt + Z)",
         .altKey = Qt::Key_Z,
         .drawing = ButtonIcons::subtotal},
        {.id = PriceReduction,
         .menuText = "Preisnachlass\tAlt + N",
         .menuTip = "Preisnachlass (Alt + N)",
         .target = View,
         .run = editing(&DocumentEditor::priceReduction),
         .button = ButtonPlace::CommandRow,
         .buttonCaption = "&Preisnachlass",
         .buttonTip = "Preisnachlass (Alt + N)",
         .altKey = Qt::Key_N,
         .drawing = ButtonIcons::priceReduction},
        {.id = LoadPosition,
         .menuText = "Position laden\tAlt + L",
         .menuTip = "Position laden (Alt + L)",
         .target = View,
         .run = editing(&DocumentEditor::loadPosition),
         .button = ButtonPlace::CommandRow,
         .buttonCaption = "Position Laden",
         .buttonTip = "Position laden (Alt + L)",
         .altKey = Qt::Key_L,
         .drawing = ButtonIcons::loadPosition},
        {.id = PageBreak,
         .menuText = "Manueller Seitenumbruch\tAlt + M",
         .menuTip = "Manueller Seitenumbruch (Alt + M)",
         .target = View,
         .run = editing(&DocumentEditor::manualPageBreak),
         .button = ButtonPlace::CommandRow,
         .buttonCaption = "&Seitenumbruch",
         .buttonTip = "Manueller Seitenumbruch (Alt + M)",
         .altKey = Qt::Key_M,
         .drawing = ButtonIcons::pageBreak},
        {.id = DeleteRow,
         .menuText = "Zeile Löschen\tAlt + D",
         .menuTip = "Position löschen (Alt + D)",
         .target = View,
         .run = editing(&DocumentEditor::deleteSelectedRows),
         .button = ButtonPlace::RowColumn,
         .buttonCaption = "Position Löschen",
         .buttonTip = "markierte Position löschen (Alt + D)",
         .altKey = Qt::Key_D,
         .drawing = ButtonIcons::deleteRow},
        {.id = RowUp,
         .menuText = "Zeile hinauf verschieben\tAlt + Pfeil hinauf",
         .menuTip = "Position hinauf (Alt + Pfeil hinauf)",
         .target = View,
         .run = editing(&DocumentEditor::rowUp),
         .button = ButtonPlace::RowColumn,
         .buttonCaption = "Position Hinauf",
         .buttonTip = "Position hinauf schieben (Alt + Pfeil hinauf)",
         .altKey = Qt::Key_Up,
         .drawing = ButtonIcons::rowUp},
        {.id = RowDown,
         .menuText = "Zeile hinunter verschieben\tAlt + Pfeil hinunter",
         .menuTip = "Position hinunter (Alt + Pfeil hinunter)",
         .target = View,
         .run = editing(&DocumentEditor::rowDown),
         .button = ButtonPlace::RowColumn,
         .buttonCaption = "Position Hinunter",
         .buttonTip = "Position hinunter schieben (Alt + Pfeil hinunter)",
         .altKey = Qt::Key_Down,
         .drawing = ButtonIcons::rowDown},

        // Datei
        {.id = FileNew,
         .menuText = "&Neu\tStrg+N",
         .shortcuts = {QKeySequence(Qt::CTRL | Qt::Key_N)},
         .toolbarTip = "Neu",
         .themeIcon = "document-new",
         .standardIcon = QStyle::SP_FileIcon,
         .drawing = ButtonIcons::newDocument},
        {.id = FileOpen,
         .menuText = "Ö&ffnen...\tStrg+O",
         .shortcuts = {QKeySequence(Qt::CTRL | Qt::Key_O)},
         .toolbarTip = "Öffnen",
         .themeIcon = "document-open",
         .standardIcon = QStyle::SP_DialogOpenButton,
         .drawing = ButtonIcons::open},
        {.id = FileClose, .menuText = "&Schließen", .needsDocument = true},
        {.id = FileSave,
         .menuText = "S&peichern\tStrg+S",
         .shortcuts = {QKeySequence(Qt::CTRL | Qt::Key_S)},
         .target = View,
         .run = [](CQuabexView& view) { view.save(); },
         .toolbarTip = "Speichern",
         .themeIcon = "document-save",
         .standardIcon = QStyle::SP_DialogSaveButton,
         .drawing = ButtonIcons::save},
        {.id = SaveAsTemplate,
         .menuText = "Als Vorlage Speichern",
         .target = View,
         .run = [](CQuabexView& view) { view.saveAsCombination(); }},
        {.id = Orders, .menuText = "Aufträge"},
        {.id = FilePrint,
         .menuText = "&Drucken...\tStrg+P",
         .shortcuts = {QKeySequence(Qt::CTRL | Qt::Key_P)},
         .target = View,
         .run = [](CQuabexView& view) { view.print(); },
         .toolbarTip = "Drucken",
         .themeIcon = "document-print",
         .drawing = ButtonIcons::print},
        {.id = FilePrintPreview,
         .menuText = "Sei&tenansicht",
         .target = View,
         .run = [](CQuabexView& view) { view.printPreview(); }},
        {.id = FileSavePdf,
         .menuText = "Als &PDF speichern...",
         .target = View,
         .run = [](CQuabexView& view) { view.saveAsPdf(); }},
        {.id = FileSaveEInvoice,
         .menuText = "Als E-&Rechnung speichern...",
         .menuTip = "Die Rechnung als PDF mit der E-Rechnung (Factur-X/ZUGFeRD) speichern",
         .target = View,
         .run = [](CQuabexView& view) { view.saveAsEInvoice(true); }},
        {.id = FileSaveCiiXml,
         .menuText = "Als E-Rechnung (CII-&XML) speichern...",
         .menuTip = "Die E-Rechnung allein als XML-Datei speichern",
         .target = View,
         .run = [](CQuabexView& view) { view.saveAsEInvoice(false); }},
        {.id = FilePrintSetup, .menuText = "Drucker&einrichtung..."},
        {.id = AppExit, .menuText = "&Beenden"},

        // Bearbeiten: the history of the active document; its entries name
        // the step they would undo or redo.
        {.id = EditUndo,
         .menuText = "&Rückgängig\tStrg+Z",
         .shortcuts = {QKeySequence(Qt::CTRL | Qt::Key_Z),
                       QKeySequence(Qt::ALT | Qt::Key_Backspace)},
         .target = View,
         .run = editing(&DocumentEditor::undo)},
        {.id = EditRedo,
         .menuText = "&Wiederherstellen\tStrg+Y",
         .shortcuts = {QKeySequence(Qt::CTRL | Qt::Key_Y),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
         .target = View,
         .run = editing(&DocumentEditor::redo)},

        // Bearbeiten: the clipboard of the edit field that has the focus.
        {.id = EditPaste,
         .menuText = "E&infügen\tStrg+V",
         .shortcuts = {QKeySequence(Qt::CTRL | Qt::Key_V),
                       QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
         .toolbarTip = "Einfügen",
         .themeIcon = "edit-paste",
         .drawing = ButtonIcons::paste},
        {.id = EditCut,
         .menuText = "&Ausschneiden\tStrg+X",
         .shortcuts = {QKeySequence(Qt::CTRL | Qt::Key_X),
                       QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
         .toolbarTip = "Ausschneiden",
         .themeIcon = "edit-cut",
         .drawing = ButtonIcons::cut},
        {.id = EditCopy,
         .menuText = "&Kopieren\tStrg+C",
         .shortcuts = {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)},
         .toolbarTip = "Kopieren",
         .themeIcon = "edit-copy",
         .drawing = ButtonIcons::copy},

        // Ansicht, Konfiguration, Verbindung, Statistik
        {.id = ViewToolbar, .menuText = "&Symbolleiste", .checkable = true},
        {.id = ViewStatusBar, .menuText = "S&tatusleiste", .checkable = true},
        {.id = Settings, .menuText = "Einstellungen"},
        {.id = Forms, .menuText = "Formulare"},
        // The labels of the additional information are set in the settings.
        {.id = Labels, .menuText = "Beschriftung Zusatzinformationen"},
        {.id = DataTransfer, .menuText = "Datenübertragung öffnen"},
        {.id = TurnoverStatistics, .menuText = "Umsatzstatistik"},
        {.id = ArticleStatistics, .menuText = "Artikelstatistik"},

        // Fenster and ?
        {.id = WindowNew, .menuText = "Neues &Fenster"},
        {.id = WindowCascade, .menuText = "Über&lappend"},
        {.id = WindowTile, .menuText = "&Nebeneinander"},
        {.id = WindowArrange, .menuText = "&Symbole anordnen"},
        {.id = AppAbout,
         .menuText = "Inf&o über Kestrovan...",
         .toolbarTip = "Info",
         .themeIcon = "help-about",
         .standardIcon = QStyle::SP_MessageBoxQuestion,
         .drawing = ButtonIcons::about},
    };
}

using Commands::MenuDef;
using Commands::MenuEntry;

// Separator is the MenuEntry value that marks a divider; the toolbar list below uses the same
// value among its command ids.
constexpr int Separator = MenuEntry::Separator;

// Ansicht, Konfiguration, Verbindung and Statistik stand in both menus; only
// the settings entry is named differently.
QList<MenuDef> sharedMenus(const QString& settingsText) {
    // Built fresh on each call with the given settings text; both bars place these four menus
    // after Datei (and Bearbeiten in 129) and before Fenster and the help menu.
    return {{"&Ansicht", {{ViewToolbar}, {ViewStatusBar}}},
            {"&Konfiguration", {{Settings, settingsText}, {Forms}, {Labels}}},
            {"&Verbindung", {{DataTransfer}}},
            {"&Statistik", {{TurnoverStatistics}, {ArticleStatistics}}}};
}

// One help menu value, shared by both bars.
const MenuDef kHelpMenu{"&?", {{AppAbout}}};

}  // namespace

namespace Commands {

const QList<CommandDef>& all() {
    // A function-local static: built on the first call, initialized thread-safely by the language
    // and never changed afterwards, so pointers returned by find stay valid for the whole run.
    static const QList<CommandDef> table = makeTable();
    return table;
}

const CommandDef* find(int id) {
    // A linear search over the whole table, with nullptr for an id not in it; altKeyCommand and
    // isHistoryKey walk the table on each key event the view filters.
    for (const CommandDef& command : all()) {
        if (command.id == id) {
            return &command;
        }
    }
    return nullptr;
}

QList<MenuDef> menus(int menuId) {
    // Only 128 gives the bar for no active document: a Datei without saving, printing or exports,
    // and no Bearbeiten or Fenster; every other id gives the bar of 129.
    if (menuId == 128) {
        // QList's + joins the parts in the order of the menu bar: Datei, the four shared menus,
        // then ?.
        return QList<MenuDef>{{"&Datei",
                               {{FileNew},
                                {FileOpen},
                                {Orders},
                                {Separator},
                                {FilePrintSetup},
                                {Separator},
                                {AppExit}}}} +
               sharedMenus(QStringLiteral("Ressourcen")) + QList<MenuDef>{kHelpMenu};
    }
    // In this Datei, Orders sits above FileOpen and the save, print and export entries of the
    // document follow; WindowList, the last entry of Fenster, is a MenuEntry value rather than a
    // command id.
    return QList<MenuDef>{{"&Datei",
                           {{FileNew},
                            {Orders},
                            {FileOpen},
                            {FileClose},
                            {FileSave},
                            {SaveAsTemplate},
                            {Separator},
                            {FilePrint},
                            {FilePrintPreview},
                            {FileSavePdf},
                            {FileSaveEInvoice},
                            {FileSaveCiiXml},
                            {FilePrintSetup},
                            {Separator},
                            {AppExit}}},
                          {"&Bearbeiten",
                           {{EditUndo},
                            {EditRedo},
                            {Separator},
                            {EditPaste},
                            {EditCut},
                            {EditCopy},
                            {Separator},
                            {NewPosition},
                            {NewText},
                            {NewCombination},
                            {FinalSum},
                            {Subtotal},
                            {PriceReduction},
                            {LoadPosition},
                            {PageBreak},
                            {Separator},
                            {DeleteRow},
                            {RowUp},
                            {RowDown}}}} +
           sharedMenus(QString()) +
           QList<MenuDef>{{"&Fenster",
                           {{WindowNew},
                            {WindowCascade},
                            {WindowTile},
                            {WindowArrange},
                            {MenuEntry::WindowList}}},
                          kHelpMenu};
}

// Builds the menu text of an entry that names a step, such as the undo entry naming what it would
// undo.
QString menuTextNaming(int id, const QString& step) {
    const CommandDef* command = find(id);
    // An unknown id gives empty text.
    if (command == nullptr) {
        return QString();
    }
    // Without a step, the table's text is returned unchanged.
    if (step.isEmpty()) {
        return command->menuText;
    }
    const qsizetype tab = command->menuText.indexOf(QLatin1Char('\t'));
    // A "&" of the step's name is no mnemonic.
    const QString named =
        QStringLiteral(": ") + QString(step).replace(QLatin1Char('&'), QStringLiteral("&&"));
    // Example: EditUndo with the step "Neue Position" gives "&Rückgängig: Neue Position\tStrg+Z",
    // with the name before the tab so the shortcut stays on the right; a text without a tab gets
    // the name at its end. A step named "A&B" becomes "A&&B" and is shown as "A&B".
    return tab < 0 ? command->menuText + named
                   : command->menuText.left(tab) + named + command->menuText.mid(tab);
}

const QList<int>& toolbar() {
    // The command ids in toolbar order, with Separator marking the gaps between the file,
    // clipboard and print/info groups.
    static const QList<int> entries = {FileNew,  FileOpen,  FileSave,  Separator, EditCut,
                                       EditCopy, EditPaste, Separator, FilePrint, AppAbout};
    return entries;
}

}  // namespace Commands
