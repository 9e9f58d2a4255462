#pragma once

#include <QIcon>

class QPainter;

// Images drawn by the program itself: the command buttons of the document
// form and the toolbar entries for which the desktop theme has no icon. The
// command table names which image belongs to which command.
namespace ButtonIcons {

// Draws one image on a grid of 32 by 32 units.
using Drawing = void (*)(QPainter&);

void newPosition(QPainter& p);
void newText(QPainter& p);
void combination(QPainter& p);
void finalSum(QPainter& p);
void subtotal(QPainter& p);
void priceReduction(QPainter& p);
void loadPosition(QPainter& p);
void pageBreak(QPainter& p);
void deleteRow(QPainter& p);
void rowUp(QPainter& p);
void rowDown(QPainter& p);
void newDocument(QPainter& p);
void open(QPainter& p);
void save(QPainter& p);
void cut(QPainter& p);
void copy(QPainter& p);
void paste(QPainter& p);
void print(QPainter& p);
void about(QPainter& p);

// The program's own icon: a sheet of an invoice with its sum.
const QIcon& programIcon();

// The image at the sizes of buttons and toolbars.
QIcon render(Drawing draw);

// The image of a command as the command table gives it; a null icon for a
// command without one.
QIcon icon(int commandId);

}  // namespace ButtonIcons
