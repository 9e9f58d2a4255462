/*
 * Draws the program's button and toolbar images in code with QPainter. Private helpers draw shared
 * shapes on a 32 by 32 unit grid: a sheet, list rows, a plus badge, a cylinder, an arrow and a
 * text glyph. Each function in ButtonIcons composes these into one command's image. render turns
 * such a drawing into a QIcon of four pixmap sizes, icon finds a command's drawing in the command
 * table, and programIcon renders its image only once.
 */
#include "gui/ButtonIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include "gui/CommandTable.h"

namespace {

// Shared colours for every image; ink outlines, paper fills, grey list rows, and accent colours
// for marks.
const QColor kInk(0x3a, 0x3f, 0x47);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kLine(0x9a, 0xa3, 0xad);
const QColor kBlue(0x2a, 0x6f, 0xdb);
const QColor kGreen(0x2e, 0x9d, 0x3a);
const QColor kRed(0xc8, 0x32, 0x2d);
const QColor kYellow(0xf2, 0xc1, 0x4e);

// Every outline drawn through this helper gets round caps and joins.
QPen pen(const QColor& color, double width) {
    QPen p(color, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// A sheet of paper with a folded corner.
void sheet(QPainter& p, const QRectF& r) {
    // The fold is 30 percent of the width; a sheet 20 wide loses a 6 by 6 corner at its top right.
    const double fold = r.width() * 0.3;
    QPolygonF outline;
    outline << r.topLeft() << QPointF(r.right() - fold, r.top())
            << QPointF(r.right(), r.top() + fold) << r.bottomRight() << r.bottomLeft();
    p.setPen(pen(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawPolygon(outline);
    QPolygonF corner;
    corner << QPointF(r.right() - fold, r.top()) << QPointF(r.right() - fold, r.top() + fold)
           << QPointF(r.right(), r.top() + fold);
    // The folded-over corner is filled a light grey over the white sheet.
    p.setBrush(QColor(0xe4, 0xe8, 0xed));
    p.drawPolygon(corner);
}

// Rows of a list: grey bars, the one at `highlighted` in the given colour.
void rows(QPainter& p, double top, int count, int highlighted = -1,
          const QColor& highlight = kBlue) {
    // Rows are 26 wide and 4.5 high, 7 apart from the given top; top 3 and count 3 give rows at 3,
    // 10 and 17. The default -1 highlights none. The pen is left at NoPen, so callers set their
    // own pen afterwards.
    for (int i = 0; i < count; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(i == highlighted ? highlight : kLine);
        p.drawRoundedRect(QRectF(3, top + i * 7, 26, 4.5), 1.2, 1.2);
    }
}

// A round badge with a white plus, the mark of "add".
void plusBadge(QPainter& p, const QPointF& centre) {
    // A circle of radius 7; at the usual centre (23, 24) it fills the lower right corner of the
    // grid, with bars reaching 4 units each way.
    p.setPen(pen(Qt::white, 1.2));
    p.setBrush(kGreen);
    p.drawEllipse(centre, 7, 7);
    p.setPen(pen(Qt::white, 2.4));
    p.drawLine(centre + QPointF(-4, 0), centre + QPointF(4, 0));
    p.drawLine(centre + QPointF(0, -4), centre + QPointF(0, 4));
}

void glyph(QPainter& p, const QRectF& box, const QString& text, const QColor& color,
           double pixelSize, bool bold = true) {
    // The pixel size is cut to a whole number; the font and pen stay set on the painter after the
    // call.
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setBold(bold);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, text);
}

void arrow(QPainter& p, bool up, const QColor& color) {
    QPolygonF shape;
    // Seven points: a head from x 4 to 28 and a shaft from 11.5 to 20.5; the down arrow is the up
    // one mirrored at y 16, each y becoming 32 minus y.
    if (up) {
        shape << QPointF(16, 3) << QPointF(28, 16) << QPointF(20.5, 16) << QPointF(20.5, 29)
              << QPointF(11.5, 29) << QPointF(11.5, 16) << QPointF(4, 16);
    } else {
        shape << QPointF(16, 29) << QPointF(28, 16) << QPointF(20.5, 16) << QPointF(20.5, 3)
              << QPointF(11.5, 3) << QPointF(11.5, 16) << QPointF(4, 16);
    }
    // The outline is a darker shade of the fill.
    p.setPen(pen(color.darker(130), 1.2));
    p.setBrush(color);
    p.drawPolygon(shape);
}

void sumSign(QPainter& p, const QColor& color, double size) {
    // The box runs from y -2 to 24, so the sign sits high and leaves room below for the lines that
    // finalSum and subtotal add.
    glyph(p, QRectF(0, -2, 32, 26), QString(QChar(0x03A3)), color, size);
}

// A database: a cylinder.
void cylinder(QPainter& p, const QRectF& r, const QColor& color) {
    // The cap height is 28 percent of the body; a cylinder 17 high gets a cap of about 4.8. The
    // body runs down the left, along the lower arc and up the right, and is closed along the top
    // ellipse, which is then drawn whole over it as the lid.
    const double cap = r.height() * 0.28;
    p.setPen(pen(kInk, 1.3));
    p.setBrush(color);
    QPainterPath body;
    body.moveTo(r.left(), r.top() + cap / 2);
    body.lineTo(r.left(), r.bottom() - cap / 2);
    body.arcTo(QRectF(r.left(), r.bottom() - cap, r.width(), cap), 180, 180);
    body.lineTo(r.right(), r.top() + cap / 2);
    body.arcTo(QRectF(r.left(), r.top(), r.width(), cap), 0, -180);
    p.drawPath(body);
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), cap));
}

}  // namespace

namespace ButtonIcons {

void newPosition(QPainter& p) {
    rows(p, 3, 3, 2);
    plusBadge(p, QPointF(23, 24));
}

void newText(QPainter& p) {
    glyph(p, QRectF(0, -1, 26, 28), QStringLiteral("T"), kInk, 27);
    plusBadge(p, QPointF(23, 24));
}

void combination(QPainter& p) {
    // Several rows taken together: a bracket around a block of rows.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(9, 4 + i * 6, 19, 3.8), 1, 1);
    }
    // The bracket is an open path down the left side from y 3 to 20, enclosing the three blue
    // bars.
    p.setPen(pen(kInk, 1.8));
    p.setBrush(Qt::NoBrush);
    QPainterPath bracket;
    bracket.moveTo(6, 3);
    bracket.lineTo(3.5, 3);
    bracket.lineTo(3.5, 20);
    bracket.lineTo(6, 20);
    p.drawPath(bracket);
    plusBadge(p, QPointF(23, 24));
}

void finalSum(QPainter& p) {
    // The sum sign is drawn larger than the one in subtotal and sits over two lines, where
    // subtotal has one.
    sumSign(p, kBlue, 26);
    p.setPen(pen(kInk, 2));
    p.drawLine(QPointF(5, 26), QPointF(27, 26));
    p.drawLine(QPointF(5, 30), QPointF(27, 30));
}

void subtotal(QPainter& p) {
    sumSign(p, QColor(0x5b, 0x8f, 0xe0), 20);
    p.setPen(pen(kInk, 2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(8, 27), QPointF(24, 27));
}

void priceReduction(QPainter& p) {
    // A red percent sign with a short arrow beside it at x 26, its shaft running down to a head at
    // the bottom.
    glyph(p, QRectF(-2, 0, 24, 30), QStringLiteral("%"), kRed, 24);
    p.setPen(pen(kRed, 2.4));
    p.drawLine(QPointF(26, 5), QPointF(26, 26));
    p.drawLine(QPointF(21.5, 21.5), QPointF(26, 26));
    p.drawLine(QPointF(30.5, 21.5), QPointF(26, 26));
}

void loadPosition(QPainter& p) {
    // A yellow cylinder at the top left, two rows below it with the second highlighted, and a
    // green downward arrow to its right.
    cylinder(p, QRectF(2, 2, 14, 17), kYellow);
    rows(p, 21, 2, 1);
    p.setPen(pen(kGreen, 2.4));
    p.drawLine(QPointF(21, 4), QPointF(21, 16));
    p.drawLine(QPointF(17, 12), QPointF(21, 16));
    p.drawLine(QPointF(25, 12), QPointF(21, 16));
}

void pageBreak(QPainter& p) {
    p.setPen(pen(kInk, 1.4));
    p.setBrush(kPaper);
    // The foot of one page and the head of the next.
    QPainterPath upper;
    upper.moveTo(5, 1);
    upper.lineTo(5, 12);
    upper.lineTo(27, 12);
    upper.lineTo(27, 1);
    // The lower edge of the upper page ends at y 12 and the lower page starts at 20, leaving a gap
    // for the dashed line at 16.
    p.drawPath(upper);
    QPainterPath lower;
    lower.moveTo(5, 31);
    lower.lineTo(5, 20);
    lower.lineTo(27, 20);
    lower.lineTo(27, 31);
    p.drawPath(lower);
    QPen dashed = pen(kBlue, 2);
    // Dash lengths count in pen widths; with width 2 this gives dashes of 4 units and gaps of 3.
    dashed.setDashPattern({2.0, 1.5});
    p.setPen(dashed);
    p.drawLine(QPointF(1, 16), QPointF(31, 16));
}

void deleteRow(QPainter& p) {
    // The middle row is light red under a red cross that spans all three rows.
    rows(p, 5, 3, 1, QColor(0xe8, 0xa0, 0x9c));
    p.setPen(pen(kRed, 3.4));
    p.drawLine(QPointF(8, 6), QPointF(24, 26));
    p.drawLine(QPointF(24, 6), QPointF(8, 26));
}

void newDocument(QPainter& p) {
    sheet(p, QRectF(5, 2, 20, 27));
    plusBadge(p, QPointF(23, 24));
}

void open(QPainter& p) {
    p.setPen(pen(kInk, 1.3));
    p.setBrush(kYellow.darker(115));
    QPolygonF back;
    back << QPointF(2, 7) << QPointF(11, 7) << QPointF(14, 10) << QPointF(27, 10) << QPointF(27, 27)
         << QPointF(2, 27);
    p.drawPolygon(back);
    p.setBrush(kYellow);
    QPolygonF front;
    front << QPointF(2, 27) << QPointF(7, 14) << QPointF(31, 14) << QPointF(27, 27);
    p.drawPolygon(front);
}

void save(QPainter& p) {
    p.setPen(pen(kInk, 1.3));
    p.setBrush(kBlue);
    QPolygonF disk;
    disk << QPointF(3, 3) << QPointF(25, 3) << QPointF(29, 7) << QPointF(29, 29) << QPointF(3, 29);
    p.drawPolygon(disk);
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 3, 15, 9));
    p.setBrush(QColor(0xe4, 0xe8, 0xed));
    p.drawRect(QRectF(7, 18, 18, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRect(QRectF(18, 4.5, 3, 6));
}

void cut(QPainter& p) {
    p.setPen(pen(kInk, 2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(10, 3), QPointF(20.5, 21));
    p.drawLine(QPointF(22, 3), QPointF(11.5, 21));
    p.setPen(pen(kRed, 2.2));
    p.drawEllipse(QPointF(9, 25), 4.5, 4.5);
    p.drawEllipse(QPointF(23, 25), 4.5, 4.5);
}

void copy(QPainter& p) {
    sheet(p, QRectF(3, 2, 16, 21));
    // The second sheet overlaps the first down and to the right; the three grey lines lie across
    // the front sheet.
    sheet(p, QRectF(12, 9, 16, 21));
    p.setPen(pen(kLine, 1.5));
    for (int y : {17, 21, 25}) {
        p.drawLine(QPointF(15, y), QPointF(25, y));
    }
}

void paste(QPainter& p) {
    p.setPen(pen(kInk, 1.3));
    p.setBrush(QColor(0xb9, 0x85, 0x4f));
    p.drawRoundedRect(QRectF(3, 4, 20, 26), 2, 2);
    p.setBrush(QColor(0xd6, 0xdb, 0xe1));
    p.drawRoundedRect(QRectF(8, 2, 10, 5), 1.5, 1.5);
    // A sheet lying over the lower right of the board, under the clip.
    sheet(p, QRectF(13, 11, 16, 19));
}

void print(QPainter& p) {
    sheet(p, QRectF(8, 2, 16, 12));
    p.setPen(pen(kInk, 1.3));
    p.setBrush(QColor(0x8d, 0x96, 0xa0));
    p.drawRoundedRect(QRectF(2, 12, 28, 12), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 20, 16, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    // A small green lamp on the right of the printer body.
    p.drawEllipse(QPointF(26, 16), 1.5, 1.5);
}

void about(QPainter& p) {
    p.setPen(pen(kBlue.darker(130), 1.3));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(16, 16), 14, 14);
    glyph(p, QRectF(2, 2, 28, 28), QStringLiteral("?"), Qt::white, 22);
}

void rowUp(QPainter& p) {
    arrow(p, true, kBlue);
}

void rowDown(QPainter& p) {
    arrow(p, false, kBlue);
}

// Every image is drawn on a grid of 32 by 32 units and rendered at the
// sizes buttons and toolbars ask for, so it stays sharp when scaled.
QIcon render(Drawing draw) {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        // A transparent start leaves only the drawn shapes visible on any background.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(size / 32.0, size / 32.0);
        draw(painter);
        // The painter is finished before the pixmap is handed to the icon, which must not take it
        // while it is still being painted.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

const QIcon& programIcon() {
    // A function-local static: the drawing is rendered on the first call, and every later call
    // returns the same icon.
    static const QIcon icon = render([](QPainter& p) {
        sheet(p, QRectF(5, 2, 22, 28));
        rows(p, 10, 2);
        sumSign(p, kBlue, 14);
        p.setPen(pen(kGreen, 2.2));
        p.drawLine(QPointF(10, 27), QPointF(24, 27));
    });
    return icon;
}

QIcon icon(int commandId) {
    const CommandDef* command = Commands::find(commandId);
    // An unknown command id or a command without a drawing yields an empty icon.
    return command && command->drawing ? render(command->drawing) : QIcon();
}

}  // namespace ButtonIcons
