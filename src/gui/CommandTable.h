#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStyle>
#include <functional>

#include "gui/ButtonIcons.h"
#include "gui/CommandIds.h"

class CQuabexView;

// Who answers a command: the main window, or the active document window.
enum class CommandTarget { Frame, View };

// Where the document form shows a command's button.
enum class ButtonPlace { None, CommandRow, RowColumn };

// One command of the program, described once. The menus, the toolbar, the
// buttons and Alt keys of the document form and the images are built from
// these rows.
struct CommandDef {
    int id = 0;
    // The menu entry: the text with its mnemonic and, after a tab, the key
    // shown; its tool tip and status tip.
    QString menuText;
    QString menuTip;
    // The keys of the accelerator table.
    QList<QKeySequence> shortcuts;
    bool checkable = false;

    CommandTarget target = CommandTarget::Frame;
    // What the active document window does for a View command. A command
    // without it is not there yet and stays disabled.
    std::function<void(CQuabexView&)> run;
    // A Frame command that only acts on an open document (View commands
    // always do).
    bool needsDocument = false;

    // The button of the document form, its tool tip and its Alt key, which
    // wins over the menus' mnemonics while the form has the focus.
    ButtonPlace button = ButtonPlace::None;
    QString buttonCaption;
    QString buttonTip;
    int altKey = 0;

    // On the toolbar with this tip (empty: not on the toolbar). Its image:
    // the desktop theme's icon, else the drawing, else the style's standard icon.
    QString toolbarTip;
    QString themeIcon;
    QStyle::StandardPixmap standardIcon = QStyle::SP_CustomBase;
    ButtonIcons::Drawing drawing = nullptr;

    // Whether the command does anything in this program yet.
    bool available() const { return target == CommandTarget::Frame || static_cast<bool>(run); }
    bool actsOnDocument() const { return needsDocument || target == CommandTarget::View; }
};

namespace Commands {

// Every command, in the order of the form's buttons.
const QList<CommandDef>& all();
// The command with this id; nullptr for an unknown id.
const CommandDef* find(int id);

// One entry of a menu: a command (with its own text unless one is given),
// a separator, or the place of the list of open windows.
struct MenuEntry {
    static constexpr int Separator = 0;
    static constexpr int WindowList = -1;

    int id = Separator;
    QString text;  // empty: the command's menu text
};

struct MenuDef {
    QString title;
    QList<MenuEntry> entries;
};

// The top-level menus of menu 128 (no document window) or 129 (a document
// window is active), in their order.
QList<MenuDef> menus(int menuId);

// The menu text of a command that names what it acts on: "&Rückgängig:
// Position löschen\tStrg+Z". An empty name gives the plain menu text.
QString menuTextNaming(int id, const QString& step);

// The toolbar from left to right; MenuEntry::Separator between groups.
const QList<int>& toolbar();

}  // namespace Commands
