#pragma once

#include <QFont>
#include <QHash>
#include <QSizeF>
#include <QString>
#include <Qt>

#include "output/FormFile.h"
#include "output/PaymentCode.h"

class ConfigStore;
class CQuabexDoc;
class QPainter;
class QPaintDevice;
struct Row;

// Text in the form fonts on one paint device, in tenths of a millimetre. The
// same text layout is used for measuring and for drawing, so the page layout
// and the printed page agree. Measurements are cached: the layout of a long
// document measures each unchanged text only once.
class PageText {
  public:
    explicit PageText(const QPaintDevice* device);

    // The size the text takes: wrapped at word boundaries at wrapWidth, or,
    // with wrapWidth <= 0, only at its own line breaks.
    QSizeF size(const QString& text, const FormFont& font, qreal wrapWidth = 0);
    qreal height(const QString& text, const FormFont& font, qreal wrapWidth = 0) {
        return size(text, font, wrapWidth).height();
    }
    qreal width(const QString& text, const FormFont& font) { return size(text, font).width(); }
    qreal lineHeight(const FormFont& font) { return height(QStringLiteral(" "), font); }

    // Draws the text in the box [left, left + boxWidth] with its top at top,
    // each line aligned left, right or centred in the box; with wrap the
    // lines break at the box width. Returns the height drawn.
    qreal draw(QPainter& painter, const QString& text, const FormFont& font, qreal left, qreal top,
               qreal boxWidth, Qt::Alignment alignment, bool wrap);
    // Text with its top-left corner at the point, lines as given.
    qreal drawAt(QPainter& painter, const QString& text, const FormFont& font, qreal x, qreal y);
    // Text whose lines end at x.
    qreal drawRight(QPainter& painter, const QString& text, const FormFont& font, qreal right,
                    qreal top);

    void clearCache() { cache_.clear(); }

  private:
    struct Key {
        QString text;
        QString font;
        int wrap;
        bool operator==(const Key& other) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.text, key.font, key.wrap);
    }

    const QFont& qfont(const FormFont& font);

    const QPaintDevice* device_;
    QHash<QString, QFont> fonts_;
    QHash<Key, QSizeF> cache_;
};

// Places the rows of a page one below the other. With a painter it draws
// them; without one it only measures, which is how the page layout decides
// the breaks. Both go through the same code, so they cannot disagree.
class RowPainter {
  public:
    // mwst: the document's VAT rate text; waehrung: the currency text.
    RowPainter(const FormFile& form, PageText& text, const QString& mwst, const QString& waehrung,
               QPainter* painter = nullptr);

    // A new page begins: the next surcharge line gets its heading again.
    void startPage() {
        surchargeHeadingDone_ = false;
        afterSurcharges_ = false;
    }

    // The row with its top at cursor; returns the cursor below it. Page
    // breaks draw the carried-over sum at the foot of the page and leave the
    // cursor where it is.
    qreal place(const Row& row, qreal cursor);

    // The payment code of the document, placed beside its last final sum.
    // The page layout runs before the sums are calculated, so it cannot yet
    // tell whether the code can be made: it keeps the room whenever the
    // document is to have one (room), and the page draws the symbol in it.
    void setPaymentCode(bool room, const PaymentCode::Symbol* symbol = nullptr) {
        codeRoom_ = room;
        code_ = symbol;
    }
    // The code beside the final sum placed last, whose block ends at
    // cursor: its top QRCode.y below the block's top, the caption under it.
    // Returns the cursor below both, so later rows and the end text keep
    // clear of the code, and the page break moves the two together.
    qreal placePaymentCode(qreal cursor);

    // Whether the form file has an end text, and the cursor below it.
    bool hasEndText() const { return !form_.endtext().isEmpty(); }
    qreal placeEndText(qreal cursor);

  private:
    qreal position(const Row& row, qreal cursor);
    qreal subtotal(const Row& row, qreal cursor);
    qreal reduction(const Row& row, qreal cursor);
    qreal textRow(const Row& row, qreal cursor);
    qreal pageBreak(const Row& row, qreal cursor);
    qreal surcharge(const Row& row, qreal cursor);
    qreal finalSum(const Row& row, qreal cursor);
    // Text wrapped between the two form positions, drawn with a painter;
    // returns its height.
    qreal wrappedText(const QString& text, const FormFont& font, FormFile::Key leftKey,
                      FormFile::Key rightKey, qreal top);
    void rule(qreal x1, qreal x2, qreal y);

    int x(FormFile::Key key) const { return form_.value(key); }
    int gap(FormFile::Key key) const { return form_.length(key); }

    const FormFile& form_;
    PageText& text_;
    QString mwst_;
    QString waehrung_;
    QPainter* painter_;
    bool surchargeHeadingDone_ = false;
    bool afterSurcharges_ = false;
    qreal finalSumTop_ = 0;
    bool codeRoom_ = false;
    const PaymentCode::Symbol* code_ = nullptr;
};

// Draws one page of a document onto a painter: the letterhead and header
// fields on the first page, page number and carried-over sum on the others,
// the rows whose page is this one, and the end text on the last page. The
// form file is read again for every page.
class PageRenderer {
  public:
    PageRenderer(const ConfigStore& config, FormFileReader& reader);

    // The painter must be active. Returns false when the form file could not
    // be read; the page is then left empty.
    bool render(QPainter& painter, const CQuabexDoc& doc, int page, bool lastPage);

    // The page of the last row: the number of pages to print, at least 1.
    static int lastPage(const CQuabexDoc& doc);

  private:
    void drawFirstPageHeader(QPainter& painter, PageText& text, const CQuabexDoc& doc);
    void drawLetterhead(QPainter& painter, PageText& text);
    void drawFollowingPageHeader(QPainter& painter, PageText& text, const CQuabexDoc& doc,
                                 int firstRow, int page);
    void drawRuler(QPainter& painter);
    // Draws the text at the key pair's position unless its x is -1 or the
    // text is empty.
    void drawAtKey(QPainter& painter, PageText& text, FormFile::Key xKey, FormFile::Key yKey,
                   const QString& value, FormFile::Font font);

    const ConfigStore& config_;
    FormFileReader& reader_;
};
