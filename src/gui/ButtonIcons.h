#pragma once

#include <QIcon>

// Images drawn by the program itself: the command buttons of the document
// form and the toolbar entries for which the desktop theme has no icon.
namespace ButtonIcons {

// The image of an editing command (CommandId::NewPosition ... PriceReduction);
// a null icon for any other id.
QIcon commandIcon(int commandId);

// The image of a toolbar entry (new, open, save, cut, copy, paste, print,
// about); a null icon for any other id.
QIcon toolbarIcon(int commandId);

}  // namespace ButtonIcons
