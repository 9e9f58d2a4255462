#pragma once

#include <QChar>
#include <QFontMetrics>
#include <QtGlobal>
#include <algorithm>

// The column widths of the lists are drawn up for a dialog font whose digits
// are 6 pixels wide. A wider font widens them in proportion, so the numbers
// and dates they were made for ("03.01010" in "Pos") still fit; a narrower
// one keeps them as they are.
inline int scaledColumnWidth(int designWidth, const QFontMetrics& metrics) {
    constexpr double kDesignDigitWidth = 6.0;
    const double factor =
        std::max(1.0, metrics.horizontalAdvance(QLatin1Char('0')) / kDesignDigitWidth);
    return qRound(designWidth * factor);
}

#include <QHeaderView>
#include <QStyleOptionHeader>

// A list header whose captions end in "…" when their column is too narrow
// for them, instead of being cut off.
class ElidingHeader : public QHeaderView {
  public:
    using QHeaderView::QHeaderView;

  protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
        const int available = sectionSize(logicalIndex) - 2 * margin;
        option->text = fontMetrics().elidedText(option->text, Qt::ElideRight, available);
    }
};
