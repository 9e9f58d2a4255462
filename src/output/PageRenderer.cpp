/*
 * Draws one page of a document onto a QPainter in tenths of a millimetre, at positions and in
 * fonts taken from a form file. PageRenderer::render reads the form file for the document header,
 * scales and shifts the painter, and draws the first-page or following-page header. It then hands
 * each row of the page to a RowPainter, which places the row at a running cursor and returns the
 * cursor below it. RowPainter draws all text through PageText, which lays text out with
 * QTextLayout and caches measured sizes. With a null painter RowPainter only measures, and
 * finalSum records the block top that placePaymentCode positions the code from.
 */
#include "output/PageRenderer.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

#include "app/ConfigStore.h"
#include "common/NumberText.h"
#include "document/CQuabexDoc.h"
#include "document/Calculation.h"
#include "document/ClientMode.h"

using Key = FormFile::Key;
using Font = FormFile::Font;

namespace {

// Wide enough for any line that is not to be wrapped.
constexpr qreal kUnbounded = 1.0e6;
// Rules and fold marks: 0.2 mm.
constexpr qreal kRuleWidth = 2.0;
// The side of the payment code where the form file gives none: 30 mm, which
// phone cameras read from a good distance.
constexpr int kDefaultCodeSide = 300;

// Qt breaks lines at the Unicode line separator, not at "\n".
QString forLayout(const QString& text) {
    // CRLF is replaced first so it becomes one break, not two: "a\r\nb" becomes "a\nb" and then
    // "a" LineSeparator "b". Replacing the lone "\r" first would leave "a\n\nb", an empty line
    // between.
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(u'\r', u'\n');
    lines.replace(u'\n', QChar::LineSeparator);
    return lines;
}

// Header fields may hold real line breaks or a written "\n".
QString fieldLines(const QString& text) {
    QString lines = text;
    // Only the two-character sequence backslash-n is turned into a newline; real newlines pass
    // through and forLayout later turns them into line separators.
    lines.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return lines;
}

// Lays the lines out one below the other from y 0; wrapped at wrapWidth when
// it is positive. Returns the total height.
qreal layoutLines(QTextLayout& layout, qreal wrapWidth) {
    QTextOption option;
    // Without a wrap width the mode is ManualWrap, so lines break only at the line separators; the
    // kUnbounded line width below keeps long lines from being cut.
    option.setWrapMode(wrapWidth > 0 ? QTextOption::WordWrap : QTextOption::ManualWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    // createLine returns an invalid line once all text is placed; each line is stacked at the
    // running y, so the returned height is the sum of the line heights.
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(wrapWidth > 0 ? wrapWidth : kUnbounded);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

qreal widestLine(const QTextLayout& layout) {
    qreal widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        // The width of a block is its widest line; with no lines the result is 0.
        widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
    }
    return widest;
}

int pageOf(const Row& row) {
    return static_cast<int>(NumberText::readInt(row.cell(Col::Seite)));
}

// "%.2f" of a cell's number; never "-0.00".
QString twoDecimals(double value) {
    // Adding 0.0 turns a negative zero into positive zero, so a value of -0.0 prints as "0.00".
    return QString::number(value + 0.0, 'f', 2);
}

}  // namespace

// --- PageText ---

PageText::PageText(const QPaintDevice* device) : device_(device) {}

const QFont& PageText::qfont(const FormFont& font) {
    auto it = fonts_.find(font.key);
    // A QFont is built once per font key and reused for every later text in that font.
    if (it == fonts_.end()) {
        it = fonts_.insert(font.key, font.toFont());
    }
    return *it;
}

QSizeF PageText::size(const QString& text, const FormFont& font, qreal wrapWidth) {
    // The wrap width is rounded to an int and set to 0 when not positive: 1234.4 keys as 1234, and
    // -5 as 0, so both measure without wrapping at 0.
    const Key key{text, font.key, wrapWidth > 0 ? qRound(wrapWidth) : 0};
    if (const auto it = cache_.constFind(key); it != cache_.constEnd()) {
        return *it;
    }
    QTextLayout layout(forLayout(text), qfont(font), device_);
    // The rounded key.wrap is used for the layout, the same rounding draw applies to its box
    // width, so a measured height matches the drawn one.
    const qreal height = layoutLines(layout, key.wrap);
    const QSizeF measured(widestLine(layout), height);
    // A long editing session must not grow the cache without end.
    if (cache_.size() > 50000) {
        // The whole cache is dropped at once rather than single entries; later texts are simply
        // measured again.
        cache_.clear();
    }
    cache_.insert(key, measured);
    return measured;
}

qreal PageText::draw(QPainter& painter, const QString& text, const FormFont& font, qreal left,
                     qreal top, qreal boxWidth, Qt::Alignment alignment, bool wrap) {
    QTextLayout layout(forLayout(text), qfont(font), device_);
    // Without wrap, or with a box width of zero or less, the width is 0 and layoutLines breaks
    // only at the text's own line breaks.
    const int wrapWidth = wrap && boxWidth > 0 ? qRound(boxWidth) : 0;
    const qreal height = layoutLines(layout, wrapWidth);
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        const qreal spare = boxWidth - line.naturalTextWidth();
        qreal x = 0;
        if (alignment & Qt::AlignRight) {
            x = spare;
        } else if (alignment & Qt::AlignHCenter) {
            x = spare / 2;
        }
        // Only x changes; the y set by layoutLines is kept. Left alignment leaves x at 0.
        line.setPosition(QPointF(x, line.y()));
    }
    if (font.escapement == 0) {
        layout.draw(&painter, QPointF(left, top));
    } else {
        // Escapement turns the text about its anchor, counter-clockwise in
        // tenths of a degree.
        painter.save();
        // In Qt's y-down coordinates a positive rotate turns clockwise, hence the minus:
        // escapement 900 rotates by -90 and the text runs upwards. save and restore keep the turn
        // from reaching later drawing.
        painter.translate(left, top);
        painter.rotate(-font.escapement / 10.0);
        layout.draw(&painter, QPointF(0, 0));
        painter.restore();
    }
    // The height returned is that of the laid-out lines, with or without rotation.
    return height;
}

qreal PageText::drawAt(QPainter& painter, const QString& text, const FormFont& font, qreal x,
                       qreal y) {
    // The box is exactly as wide as the widest line, so with left alignment every line starts at
    // x.
    return draw(painter, text, font, x, y, width(text, font), Qt::AlignLeft, false);
}

qreal PageText::drawRight(QPainter& painter, const QString& text, const FormFont& font, qreal right,
                          qreal top) {
    const qreal boxWidth = width(text, font);
    return draw(painter, text, font, right - boxWidth, top, boxWidth, Qt::AlignRight, false);
}

// --- RowPainter ---

RowPainter::RowPainter(const FormFile& form, PageText& text, const QString& mwst,
                       const QString& waehrung, QPainter* painter)
    : form_(form), text_(text), mwst_(mwst), waehrung_(waehrung), painter_(painter) {}

qreal RowPainter::place(const Row& row, qreal cursor) {
    // The surcharge lines stand close together as one block; the row after
    // the block keeps the usual distance from it.
    if (afterSurcharges_ && !row.is(RowType::Abschlag)) {
        // Any row that is not a surcharge ends the block, a page break or unknown row type
        // included, and adds the gap that surcharge leaves out once.
        afterSurcharges_ = false;
        cursor += gap(Key::AbstandZwischenPositionen);
    }
    if (row.is(RowType::Position)) {
        return position(row, cursor);
    }
    if (row.is(RowType::Zwischensumme)) {
        return subtotal(row, cursor);
    }
    if (row.is(RowType::Preisnachlass)) {
        return reduction(row, cursor);
    }
    if (row.is(RowType::Text)) {
        return textRow(row, cursor);
    }
    if (row.is(RowType::AutoUmbruch) || row.is(RowType::ManuellerUmbruch)) {
        return pageBreak(row, cursor);
    }
    if (row.is(RowType::Abschlag)) {
        return surcharge(row, cursor);
    }
    if (row.is(RowType::Endsumme)) {
        return finalSum(row, cursor);
    }
    // Row types not listed take no room.
    return cursor;
}

void RowPainter::rule(qreal x1, qreal x2, qreal y) {
    // The pen stays set on the painter after the rule.
    painter_->setPen(QPen(Qt::black, kRuleWidth));
    painter_->drawLine(QPointF(x1, y), QPointF(x2, y));
}

qreal RowPainter::position(const Row& row, qreal cursor) {
    const FormFont& font = form_.font(Font::Position);
    // A form position of -1 means the form does not print that column; the row still takes its
    // room.
    if (painter_ != nullptr && x(Key::EinzugPositionsbezeichnung) != -1) {
        text_.drawAt(*painter_, row.cell(Col::Pos), font, x(Key::EinzugPositionsbezeichnung),
                     cursor);
    }
    const qreal height = wrappedText(row.cell(Col::Text), font, Key::EinzugPositionstext,
                                     Key::RechterRandPositionstext, cursor);
    // The price line sits below the wrapped text, after the form's gap between text and price.
    cursor += height + gap(Key::AbstandTextPreis);

    // 0: wage and other cost under the text, 1: in their columns; a form
    // file without the key shows neither.
    const int presentation = form_.value(Key::DarstellungLohnSonstiges);
    // Any other value of the setting shows the wage and other-cost split in neither place.
    const bool underText = presentation == 0;
    const bool inColumns = presentation == 1;
    // A dash in the wage cell marks a position without a wage and other-cost split.
    const bool split = row.cell(Col::Lohn) != kDash;
    const int priceLeft = x(Key::EinzugEinheitspreis);
    // Captions start at priceLeft; amounts end at priceLeft plus AbstandBeschriftungPreis.
    const int priceRight = priceLeft + gap(Key::AbstandBeschriftungPreis);
    const QString currency = QStringLiteral("   ") + waehrung_;
    if (split && underText) {
        const QString caption = QStringLiteral("Arbeit:\nSonst.:");
        // The caption height is measured even without a painter, so the layout keeps the same room
        // the drawn page uses: caption height plus 20, with the rule 10 below the captions.
        const qreal captionHeight = text_.height(caption, font);
        if (painter_ != nullptr && priceLeft != -1) {
            text_.drawAt(*painter_, caption, font, priceLeft, cursor);
            text_.drawRight(
                *painter_,
                row.cell(Col::Lohn) + currency + u'\n' + row.cell(Col::Sonstiges) + currency, font,
                priceRight, cursor);
            // The rule reaches 20 beyond the caption start and the amount end.
            rule(priceLeft - 20, priceRight + 20, cursor + captionHeight + 10);
        }
        cursor += captionHeight + 20;
    }
    if (painter_ != nullptr) {
        if (split && inColumns) {
            if (x(Key::EinzugLohn) != -1) {
                text_.drawRight(*painter_, QStringLiteral("Lohn: ") + row.cell(Col::Lohn), font,
                                x(Key::EinzugLohn), cursor);
            }
            if (x(Key::EinzugSonstiges) != -1) {
                text_.drawRight(*painter_, QStringLiteral("Sonstiges: ") + row.cell(Col::Sonstiges),
                                font, x(Key::EinzugSonstiges), cursor);
            }
        }
        if (priceLeft != -1) {
            text_.drawAt(*painter_, QStringLiteral("EH Preis: "), font, priceLeft, cursor);
            text_.drawRight(*painter_, row.cell(Col::EHPreis) + currency, font, priceRight, cursor);
        }
        if (x(Key::EinzugAnzahl) != -1) {
            // The quantity ends at EinzugAnzahl and the unit, after a leading space, starts there,
            // so both meet at that x.
            text_.drawRight(*painter_, row.cell(Col::Anzahl), font, x(Key::EinzugAnzahl), cursor);
            text_.drawAt(*painter_, u' ' + row.cell(Col::Einheit), font, x(Key::EinzugAnzahl),
                         cursor);
        }
        if (x(Key::RechterRandSummenspalte) != -1) {
            text_.drawRight(*painter_, row.cell(Col::Gesamt), font, x(Key::RechterRandSummenspalte),
                            cursor);
        }
    }
    // A position always ends one line of the position font below its price line, plus the gap
    // between positions.
    return cursor + text_.lineHeight(font) + gap(Key::AbstandZwischenPositionen);
}

qreal RowPainter::subtotal(const Row& row, qreal cursor) {
    const FormFont& font = form_.font(Font::Position);
    if (painter_ != nullptr) {
        // The subtotal is drawn on one line at the cursor, its amount framed by asterisks.
        if (x(Key::EinzugPositionstext) != -1) {
            text_.drawAt(*painter_, QStringLiteral("Zwischensumme"), font,
                         x(Key::EinzugPositionstext), cursor);
        }
        if (x(Key::RechterRandZwischensumme) != -1) {
            text_.drawRight(*painter_,
                            QStringLiteral("**") + row.cell(Col::Gesamt) + QStringLiteral("**"),
                            font, x(Key::RechterRandZwischensumme), cursor);
        }
    }
    // The subtotal font is the one the form names for measuring subtotals;
    // the line is printed in the position font. Room for the taller of both.
    const qreal height =
        std::max(text_.lineHeight(font), text_.lineHeight(form_.font(Font::Zwischensumme)));
    return cursor + height + gap(Key::AbstandZwischenPositionen);
}

qreal RowPainter::reduction(const Row& row, qreal cursor) {
    const FormFont& font = form_.font(Font::Position);
    const qreal height = wrappedText(row.cell(Col::Text), font, Key::EinzugPositionstext,
                                     Key::RechterRandPositionstext, cursor);
    // The amount is right-aligned on the top line of the wrapped text; the row's height is that of
    // the text.
    if (painter_ != nullptr && x(Key::RechterRandSummenspalte) != -1) {
        text_.drawRight(*painter_, row.cell(Col::Gesamt), font, x(Key::RechterRandSummenspalte),
                        cursor);
    }
    return cursor + height + gap(Key::AbstandZwischenPositionen);
}

qreal RowPainter::textRow(const Row& row, qreal cursor) {
    // Text rows use their own font and margins, and nothing but the text.
    const qreal height = wrappedText(row.cell(Col::Text), form_.font(Font::Zwischentext),
                                     Key::EinzugZwischentext, Key::RechterRandZwischentext, cursor);
    return cursor + height + gap(Key::AbstandZwischenPositionen);
}

qreal RowPainter::wrappedText(const QString& text, const FormFont& font, Key leftKey, Key rightKey,
                              qreal top) {
    // An empty text still takes its line.
    const QString body = text.isEmpty() ? QStringLiteral(" ") : text;
    // The box runs from the left to the right form position. With a painter and a placed left edge
    // the text is drawn, otherwise only measured at the same width; a row whose left edge is -1
    // therefore still takes its height.
    const int left = x(leftKey);
    const qreal width = x(rightKey) - left;
    if (painter_ != nullptr && left != -1) {
        return text_.draw(*painter_, body, font, left, top, width, Qt::AlignLeft, true);
    }
    return text_.height(body, font, width);
}

qreal RowPainter::pageBreak(const Row& row, qreal cursor) {
    // The carried-over sum is drawn at the fixed height OberkanteUebertragUnten, not at the
    // cursor, and the row takes no room.
    if (painter_ != nullptr && x(Key::RechterRandUebertrag) != -1) {
        text_.drawRight(*painter_, QStringLiteral("Übertrag: ") + row.cell(Col::Gesamt),
                        form_.font(Font::Uebertrag), x(Key::RechterRandUebertrag),
                        gap(Key::OberkanteUebertragUnten));
    }
    return cursor;
}

qreal RowPainter::surcharge(const Row& row, qreal cursor) {
    const int left = x(Key::EinzugAbschlag);
    const int step = gap(Key::AbstandRabattgruppenelemente);
    const FormFont& headingFont = form_.font(Font::AbschlagUeberschrift);
    // The four value columns sit under their headings and end where they end.
    const std::array<std::pair<QString, int>, 4> columns = {
        std::pair{QStringLiteral("Lohn"), left + step + 100},
        std::pair{QStringLiteral("Sonstiges"), left + 2 * step + 70},
        std::pair{QStringLiteral("Lohn"), left + 3 * step + 100},
        std::pair{QStringLiteral("Sonstiges"), left + 4 * step + 70}};
    // The heading is drawn for the first surcharge after startPage only, so each page's block
    // opens with it once.
    if (!surchargeHeadingDone_) {
        surchargeHeadingDone_ = true;
        if (painter_ != nullptr && left != -1) {
            text_.drawAt(*painter_, QStringLiteral("Zu/Abschläge"), headingFont, left, cursor);
            for (const auto& [heading, headingX] : columns) {
                text_.drawAt(*painter_, heading, headingFont, headingX, cursor);
            }
        }
        cursor += text_.lineHeight(headingFont) + gap(Key::AbstandZwischenPositionen);
    }
    // Marks the block so place adds the gap before the next non-surcharge row; this row returns no
    // gap of its own.
    afterSurcharges_ = true;
    const FormFont& font = form_.font(Font::Abschlag);
    if (painter_ != nullptr && left != -1) {
        text_.drawAt(*painter_, row.cell(Col::Text), font, left, cursor);
        // The two discount columns print the cell's value negated with a percent sign: a cell that
        // reads as 5 shows "-5.00%".
        const std::array<QString, 4> values = {
            twoDecimals(0.0 - NumberText::read(row.cell(Col::RabattLohn))) + u'%',
            twoDecimals(0.0 - NumberText::read(row.cell(Col::RabattSonstiges))) + u'%',
            twoDecimals(NumberText::read(row.cell(Col::Lohn))),
            twoDecimals(NumberText::read(row.cell(Col::Sonstiges)))};
        for (size_t i = 0; i < values.size(); ++i) {
            // Each value ends where its heading ends. With left 200 and step 300 the first heading
            // "Lohn" starts at 600, so its value ends at 600 plus the width of "Lohn".
            const qreal right = columns[i].second + text_.width(columns[i].first, headingFont);
            text_.drawRight(*painter_, values[i], font, right, cursor);
        }
        if (x(Key::RechterRandSummenspalte) != -1) {
            text_.drawRight(*painter_, row.cell(Col::Gesamt), font, x(Key::RechterRandSummenspalte),
                            cursor);
        }
    }
    return cursor + text_.lineHeight(font);
}

qreal RowPainter::finalSum(const Row& row, qreal cursor) {
    const FormFont& font = form_.font(Font::Position);
    const FormFont& sumFont = form_.font(Font::Endsumme);
    const int right = x(Key::RechterRandSummenspalte);
    // The block is 550 wide, ending at the total column, and its rules reach 50 past that column.
    const int left = right - 550;
    const bool drawn = painter_ != nullptr && right != -1;
    const QString caption =
        QStringLiteral("Summe \n") + mwst_ + QStringLiteral("%") + QStringLiteral(" MwSt.");
    const qreal captionHeight = text_.height(caption, font);
    // placePaymentCode measures the code's top from this block top.
    finalSumTop_ = cursor;
    // Traced from a cursor c: the first rule is at c+30, the caption at c+40, the second rule at
    // c+50 plus the caption height, "Gesamt" 10 below it, then the double rule. Each step runs
    // without a painter too, so measuring and drawing agree.
    qreal y = cursor + 30;
    const Calculation::FinalSumTexts sums =
        Calculation::finalSumTexts(row.cell(Col::Gesamt), mwst_);
    if (drawn) {
        rule(left, right + 50, y);
        text_.drawAt(*painter_, caption, font, left, y + 10);
        // The net and VAT amounts stand on two lines, matching the two caption lines "Summe" and
        // the rate line.
        text_.drawRight(*painter_, sums.net + u'\n' + sums.vat, font, right, y + 10);
    }
    y += 10 + captionHeight + 10;
    if (drawn) {
        rule(left, right + 50, y);
    }
    y += 10;
    if (drawn) {
        text_.drawAt(*painter_, QStringLiteral("Gesamt"), sumFont, left, y);
        text_.drawRight(*painter_, sums.gross, sumFont, right, y);
    }
    y += text_.lineHeight(sumFont) + 10;
    if (drawn) {
        rule(left, right + 50, y);
        rule(left, right + 50, y + 10);
    }
    y += 10;
    return y + gap(Key::AbstandZwischenPositionen) + 20;
}

qreal RowPainter::placePaymentCode(qreal cursor) {
    const int left = x(Key::QRCodeX);
    // Without room for a code, or without a form x for it, the cursor is left alone.
    if (!codeRoom_ || left == -1) {
        return cursor;
    }
    const int side = gap(Key::QRCodeBreite) > 0 ? gap(Key::QRCodeBreite) : kDefaultCodeSide;
    // The top is an offset from the final-sum block's top, not the cursor, so the code can stand
    // beside the block.
    const qreal top = finalSumTop_ + (form_.has(Key::QRCodeY) ? form_.value(Key::QRCodeY) : 0);
    const QString caption = QStringLiteral("Zahlen mit Code");
    const FormFont& font = form_.font(Font::Zusatzinfo);
    // The room is kept even when no symbol can be drawn; only the drawing is skipped.
    if (painter_ != nullptr && code_ != nullptr) {
        PaymentCode::draw(*painter_, *code_, QRectF(left, top, side, side));
        text_.draw(*painter_, caption, font, left, top + side, side, Qt::AlignHCenter, false);
    }
    const qreal bottom = top + side + text_.height(caption, font);
    // The cursor moves only if the code reaches below it: block top 2000, offset 0, side 300 and
    // caption 40 give a bottom of 2340, and with a gap of 30 the cursor becomes at least 2390.
    return std::max(cursor, bottom + gap(Key::AbstandZwischenPositionen) + 20);
}

qreal RowPainter::placeEndText(qreal cursor) {
    const int left = x(Key::EinzugEndtext);
    // No end text, or no form x for it, takes no room.
    if (form_.endtext().isEmpty() || left == -1) {
        return cursor;
    }
    const FormFont& font = form_.font(Font::Zwischentext);
    const qreal boxWidth = x(Key::RechterRandEndtext) - left;
    const QString lines = form_.endtextLines();
    // The end text is centred and wrapped in its box; measuring goes through the same width, so
    // both give one height.
    const qreal height = painter_ != nullptr ? text_.draw(*painter_, lines, font, left, cursor,
                                                          boxWidth, Qt::AlignHCenter, true)
                                             : text_.height(lines, font, boxWidth);
    return cursor + height + gap(Key::AbstandZwischenPositionen) + 20;
}

// --- PageRenderer ---

PageRenderer::PageRenderer(const ConfigStore& config, FormFileReader& reader)
    : config_(config), reader_(reader) {}

int PageRenderer::lastPage(const CQuabexDoc& doc) {
    // A document without rows still has one page.
    if (doc.rows.isEmpty()) {
        return 1;
    }
    // The page is read from the last row only, and a value below 1 counts as 1.
    return std::max(1, pageOf(doc.rows.constLast()));
}

bool PageRenderer::render(QPainter& painter, const CQuabexDoc& doc, int page, bool lastPage) {
    // A failed read returns before the painter is saved or changed.
    if (!reader_.read(doc.header)) {
        return false;
    }
    const FormFile& form = reader_.form();
    QPaintDevice* device = painter.device();
    // The scale that follows makes one unit a tenth of a millimetre: a device has 254 of them per
    // inch, so at 600 dpi one unit is about 2.36 device pixels.
    painter.save();
    // Tenths of a millimetre from here on.
    painter.scale(device->logicalDpiX() / 254.0, device->logicalDpiY() / 254.0);
    // The ruler is drawn before the printer offset below, so it sits at the device origin.
    if (form.value(Key::Rasterzeichnen) == 1) {
        drawRuler(painter);
    }
    // Form-file positions are on the paper; the device's origin is the corner
    // of its printable area.
    const PrinterOffset offset = printerOffset(*device);
    painter.translate(-offset.x, -offset.y);

    // Each page gets its own PageText, so its measurement cache lasts only for this page.
    PageText text(device);
    // The first row on this page, or -1 when the page has no rows.
    int firstRow = -1;
    for (int i = 0; i < doc.rowCount(); ++i) {
        if (pageOf(doc.rows.at(i)) == page) {
            firstRow = i;
            break;
        }
    }
    qreal cursor = 0;
    if (page == 1) {
        drawFirstPageHeader(painter, text, doc);
        cursor = form.length(Key::VorschubErsteSeite);
    } else {
        drawFollowingPageHeader(painter, text, doc, firstRow, page);
        cursor = form.length(Key::VorschubErsteZeile);
    }
    RowPainter rows(form, text, doc.header.mwst, config_.value(ConfigKey::Waehrung), &painter);
    rows.startPage();
    // The index of the last final-sum row, negative when there is none; the code is set up only
    // when that row lies on this page.
    const int finalSum = doc.lastFinalSum();
    // The symbol lives for the whole method, so the pointer handed to setPaymentCode stays valid
    // through the row loop.
    std::optional<PaymentCode::Symbol> code;
    if (finalSum >= 0 && pageOf(doc.rows.at(finalSum)) == page) {
        code = PaymentCode::Symbol::of(doc, config_);
        rows.setPaymentCode(PaymentCode::transfer(doc, config_).has_value(),
                            code ? &*code : nullptr);
    }
    // Rows are placed from firstRow until the first row of another page, so only one run of rows
    // per page is drawn; with firstRow -1 the loop does not run.
    for (int i = std::max(firstRow, 0); firstRow >= 0 && i < doc.rowCount(); ++i) {
        if (pageOf(doc.rows.at(i)) != page) {
            break;
        }
        cursor = rows.place(doc.rows.at(i), cursor);
        if (i == finalSum) {
            // The code is placed right after the last final sum, so later rows and the end text
            // stand below it.
            cursor = rows.placePaymentCode(cursor);
        }
    }
    if (lastPage) {
        // The cursor the end text returns is not needed further.
        rows.placeEndText(cursor);
    }
    // Undoes the scale and translation, leaving the painter as the caller passed it.
    painter.restore();
    return true;
}

void PageRenderer::drawAtKey(QPainter& painter, PageText& text, Key xKey, Key yKey,
                             const QString& value, Font font) {
    const FormFile& form = reader_.form();
    // Only the x position is checked for -1; the y key is used as it stands.
    if (form.value(xKey) == -1 || value.isEmpty()) {
        return;
    }
    text.drawAt(painter, value, form.font(font), form.value(xKey), form.value(yKey));
}

void PageRenderer::drawLetterhead(QPainter& painter, PageText& text) {
    const FormFile& form = reader_.form();
    // Without a letterhead x, neither the firm name nor the address block is drawn.
    if (form.value(Key::KopfX) == -1) {
        return;
    }
    const auto setting = [this](ConfigKey key) { return config_.value(key); };
    const QString firm = setting(ConfigKey::Firmenname);
    const FormFont& firmFont = form.font(Font::Ueberschrift);
    const qreal x = form.value(Key::KopfX);
    const qreal y = form.value(Key::KopfY);
    text.drawAt(painter, firm, firmFont, x, y);

    // The block collects an optional second firm name, "PLZ Ort, Anschrift", the phone with an
    // optional fax, and an optional e-mail, and always ends with a line break.
    QString block;
    if (!setting(ConfigKey::Firmenname2).isEmpty()) {
        block += setting(ConfigKey::Firmenname2) + u'\n';
    }
    block += setting(ConfigKey::PLZ) + u' ' + setting(ConfigKey::Ort) + QStringLiteral(", ") +
             setting(ConfigKey::Anschrift);
    block += QStringLiteral("\nTel.: ") + setting(ConfigKey::Telefon);
    if (!setting(ConfigKey::Fax).isEmpty()) {
        block += QStringLiteral("  Fax: ") + setting(ConfigKey::Fax);
    }
    block += u'\n';
    if (!setting(ConfigKey::Email).isEmpty()) {
        block += setting(ConfigKey::Email) + u'\n';
    }
    // The block is centred under the firm name.
    const FormFont& blockFont = form.font(Font::Position);
    // The block's box is its widest line, centred on the middle of the firm name; each line is
    // centred in the box, and the block starts 80 (8 mm) below the firm name's top.
    const qreal centre = x + text.width(firm, firmFont) / 2;
    const qreal blockWidth = text.width(block, blockFont);
    text.draw(painter, block, blockFont, centre - blockWidth / 2, y + 80, blockWidth,
              Qt::AlignHCenter, false);
}

void PageRenderer::drawFirstPageHeader(QPainter& painter, PageText& text, const CQuabexDoc& doc) {
    const FormFile& form = reader_.form();
    const DocumentHeader& header = doc.header;

    // 2100 by 2970 tenths of a millimetre is an A4 sheet; the background is drawn first so
    // everything else lies on it, and an image that cannot be loaded is skipped.
    if (form.value(Key::Formulardrucken) == 1 && !form.formulardatei().isEmpty()) {
        const QImage background(config_.workspace().resolve(form.formulardatei()));
        if (!background.isNull()) {
            painter.drawImage(QRectF(0, 0, 2100, 2970), background);
        }
    }

    drawLetterhead(painter, text);

    // The firm's bank, register and VAT number, which an invoice must carry.
    const std::array<std::tuple<Key, Key, const char*, ConfigKey>, 5> bankLines = {
        std::tuple{Key::KontonummerX, Key::KontonummerY, "Kontonummer: ", ConfigKey::Kontonummer},
        std::tuple{Key::BLZX, Key::BLZY, "BLZ: ", ConfigKey::Bankleitzahl},
        std::tuple{Key::InstitutX, Key::InstitutY, "Institut: ", ConfigKey::Bank},
        std::tuple{Key::FirmenbuchX, Key::FirmenbuchY, "Firmenbuch: ", ConfigKey::Firmenbuch},
        std::tuple{Key::UIDX, Key::UIDY, "UID: ", ConfigKey::ATU}};
    // Each line is drawn only when its setting is filled, and only where the form places it.
    for (const auto& [xKey, yKey, caption, setting] : bankLines) {
        const QString value = config_.value(setting);
        if (!value.isEmpty()) {
            drawAtKey(painter, text, xKey, yKey, QString::fromUtf8(caption) + value,
                      Font::Zusatzinfo);
        }
    }

    // An invalid date prints nothing.
    if (header.datum.isValid()) {
        drawAtKey(painter, text, Key::DatumX, Key::DatumY,
                  header.datum.toString(QStringLiteral("dd.MM.yyyy")), Font::Datum);
    }
    QString address = header.kopf;
    // Semicolons in the address field become line breaks.
    address.replace(u';', u'\n');
    drawAtKey(painter, text, Key::AnschriftX, Key::AnschriftY, address, Font::Anschrift);
    drawAtKey(painter, text, Key::DokumentennummerX, Key::DokumentennummerY,
              header.fortlaufendeNummer, Font::Dokumentennummer);
    drawAtKey(painter, text, Key::TitelX, Key::TitelY, header.ueberschrift, Font::Ueberschrift);

    // Captions are prefixed only when the form file has the key; otherwise the values stand alone.
    const bool captions = form.has(Key::SpezialinfoBeschriften);
    const auto captioned = [captions](const QString& caption, const QString& value) {
        return captions ? caption + value : value;
    };
    if (!header.baustelle.isEmpty()) {
        const QString caption =
            header.ww ? QStringLiteral("Baustelle: ") : QStringLiteral("Betrifft: ");
        drawAtKey(painter, text, Key::BetreffX, Key::BetreffY, captioned(caption, header.baustelle),
                  Font::Betrifft);
    }
    if (!header.ausfuehrungszeitraum.isEmpty()) {
        drawAtKey(painter, text, Key::AusfuehrungX, Key::AusfuehrungY,
                  captioned(QStringLiteral("Datum der Ausführung/Lieferung: "),
                            header.ausfuehrungszeitraum),
                  Font::Ausfuehrungszeit);
    }

    const ClientMode::Labels labels = ClientMode::labels(header.ww, config_);
    if (!header.zusatzinfo.isEmpty()) {
        // The default captions say nothing on paper.
        const QString& label = labels.zusatzinfo;
        // A label other than the two defaults is printed before the value, followed by a space.
        const bool speaking =
            label != QLatin1String("Zusatzinfo") && label != QLatin1String("Interne Ref.");
        drawAtKey(painter, text, Key::ZusatzinfoX, Key::ZusatzinfoY,
                  captioned(speaking ? label + u' ' : QString(), fieldLines(header.zusatzinfo)),
                  Font::Zusatzinfo);
    }

    static const std::array<QString, 5> clientCaptions = {
        QStringLiteral("Kundendienstzentrum/Gebietsteil: "), QStringLiteral("Bestelldatum: "),
        QStringLiteral("Auftragsnummer: "), QStringLiteral("Auftragskennzahl: "),
        QStringLiteral("Meldungsnummer: ")};
    static const std::array<std::pair<Key, Key>, 5> specialPositions = {
        std::pair{Key::Spezialinfo1X, Key::Spezialinfo1Y},
        std::pair{Key::Spezialinfo2X, Key::Spezialinfo2Y},
        std::pair{Key::Spezialinfo3X, Key::Spezialinfo3Y},
        std::pair{Key::Spezialinfo4X, Key::Spezialinfo4Y},
        std::pair{Key::Spezialinfo5X, Key::Spezialinfo5Y}};
    // In the ww mode the fixed captions are used; otherwise a configured label that is neither
    // empty nor the default "SpezialinfoN", with ": " added, or only a space if it already ends
    // with a colon.
    for (size_t i = 0; i < 5; ++i) {
        const QString& value = header.spezialinfo[i];
        if (value.isEmpty()) {
            continue;
        }
        QString caption;
        if (header.ww) {
            caption = clientCaptions[i];
        } else {
            const QString& label = labels.spezialinfo[i];
            const bool isDefault = label == QStringLiteral("Spezialinfo%1").arg(i + 1);
            if (!isDefault && !label.isEmpty()) {
                caption =
                    label + (label.endsWith(u':') ? QStringLiteral(" ") : QStringLiteral(": "));
            }
        }
        drawAtKey(painter, text, specialPositions[i].first, specialPositions[i].second,
                  captioned(caption, fieldLines(value)), Font::Zusatzinfo);
    }

    drawAtKey(painter, text, Key::FusszeileX, Key::FusszeileY, fieldLines(form.fusszeile()),
              Font::Fusszeile);

    // Three 1 mm marks at the left edge: with a page height of 2970 they fall at 990, 1485 and
    // 1980.
    if (form.has(Key::Faltmarken)) {
        painter.setPen(QPen(Qt::black, kRuleWidth));
        const qreal height = form.length(Key::SeiteHoehe);
        for (const qreal at : {height / 3, height / 2, height * 2 / 3}) {
            painter.drawLine(QPointF(40, at), QPointF(50, at));
        }
    }

    const FormFont& freeFont = form.font(Font::Zusatzinfo);
    // Free texts are drawn in the additional-info font at their form positions, with no check for
    // -1.
    for (const FormFile::FreeText& entry : form.freeTexts()) {
        text.drawAt(painter, entry.text, freeFont, entry.x, entry.y);
    }
}

void PageRenderer::drawFollowingPageHeader(QPainter& painter, PageText& text, const CQuabexDoc& doc,
                                           int firstRow, int page) {
    const FormFile& form = reader_.form();
    drawAtKey(painter, text, Key::SeitenzahlX, Key::SeitenzahlY,
              QStringLiteral("Seite ") + QString::number(page), Font::Seitenzahl);
    // The carried-over sum comes from the row just before this page's first row; with firstRow 0
    // or -1 there is none.
    if (firstRow > 0 && form.value(Key::RechterRandUebertrag) != -1) {
        text.drawRight(painter,
                       QStringLiteral("Übertrag: ") + doc.rows.at(firstRow - 1).cell(Col::Gesamt),
                       form.font(Font::Uebertrag), form.value(Key::RechterRandUebertrag),
                       form.length(Key::OberkanteUebertragOben));
    }
}

void PageRenderer::drawRuler(QPainter& painter) {
    painter.setPen(QPen(Qt::black, kRuleWidth));
    // A tick every 100 (1 cm) along the top edge, long (50) at every 2 cm and short (30) between.
    for (int x = 0; x <= 2100; x += 100) {
        painter.drawLine(QPointF(x, 0), QPointF(x, x % 200 == 0 ? 50 : 30));
    }
    // Upwards from the foot, as the form file counts y.
    for (int y = -2970; y <= 0; y += 100) {
        // The loop runs from -2970 to 0 and draws at -y, so from the foot up to the top. For y
        // -2870, (y+70) is -2800, a multiple of 200, so the tick 1 cm above the foot at 2870 is
        // long, while the one at 2970 is short.
        const qreal length = (y + 70) % 200 == 0 ? 50 : 30;
        painter.drawLine(QPointF(0, -y), QPointF(length, -y));
    }
}
