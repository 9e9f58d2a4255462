/*
 * Draws the turnover bars given to setBars. Each paint measures the widest label and reserves
 * margins for values and labels. It then scales the range from the lowest to the highest value,
 * which always includes zero, into the plot area. Each bar is drawn in its own equal slot with its
 * value and, where there is room, its label, and the zero line is drawn last.
 */
#include "gui/BarChart.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

QString valueText(double value) {
    return QString::number(value, 'f', 0);
}

}  // namespace

BarChart::BarChart(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void BarChart::setBars(const QList<StatisticsBar>& bars) {
    bars_ = bars;
    update();
}

void BarChart::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    int widest = 0;
    for (const StatisticsBar& bar : bars_) {
        widest = std::max(widest, metrics.horizontalAdvance(bar.label));
    }
    // Room above and below the bars for their values, below for the labels,
    // at the sides for half a label.
    const int side = std::max(6, widest / 2);
    // Example: with a line height of 14 and a widest label of 40, side is 20, so the plot starts
    // 20 in from each side, 18 below the top and ends 36 above the bottom.
    const QRect plot = rect().adjusted(side, line + 4, -side, -(2 * line + 8));
    // When there are no bars or the plot has no room, only the background that autoFill paints is
    // shown.
    if (bars_.isEmpty() || plot.width() < 1 || plot.height() < 1) {
        return;
    }
    // Both ends start at zero, so the zero line always lies within the range; values 100 and -50
    // give a range of -50 to 100.
    double low = 0.0;
    double high = 0.0;
    for (const StatisticsBar& bar : bars_) {
        low = std::min(low, bar.value);
        high = std::max(high, bar.value);
    }
    // If every value is zero the span would be zero, and yOf would divide by it.
    if (high - low <= 0.0) {
        high = low + 1.0;
    }
    // low maps to plot.bottom; with range -50 to 100 and a plot 150 high, value 0 lands 50 pixels
    // above the bottom.
    const auto yOf = [&](double value) {
        return plot.bottom() - static_cast<int>(std::lround((value - low) / (high - low) *
                                                            static_cast<double>(plot.height())));
    };
    const int zero = yOf(0.0);
    const double slot = static_cast<double>(plot.width()) / static_cast<double>(bars_.size());

    // Every label gets the room of the widest one; where the bars are narrower
    // only every n-th is written.
    const int every = std::max(1, static_cast<int>(std::ceil((widest + 6) / slot)));

    const QColor barColor = palette().color(QPalette::Highlight);
    painter.setPen(palette().color(QPalette::Text));
    for (qsizetype i = 0; i < bars_.size(); ++i) {
        const StatisticsBar& bar = bars_.at(i);
        // Slot edges are rounded from the fractional slot width, so neighbouring bars share an
        // edge and no rounding error builds up across the chart.
        const int left = plot.left() + static_cast<int>(std::lround(slot * static_cast<double>(i)));
        const int right =
            plot.left() + static_cast<int>(std::lround(slot * static_cast<double>(i + 1)));
        const int gap = std::max(1, (right - left) / 6);
        const int y = yOf(bar.value);
        // The bar spans from its own y to the zero line, so negative bars hang below it; the right
        // edge never falls left of left+gap, which keeps even a tiny slot one pixel wide.
        const QRect shape(QPoint(left + gap, std::min(y, zero)),
                          QPoint(std::max(left + gap, right - gap - 1), std::max(y, zero)));
        painter.fillRect(shape, barColor);

        const QString value = valueText(bar.value);
        // The value is written only when it fits the slot's width, below a negative bar and above
        // any other.
        if (metrics.horizontalAdvance(value) <= right - left) {
            const QRect valueBox = bar.value < 0.0
                                       ? QRect(left, shape.bottom() + 2, right - left, line)
                                       : QRect(left, shape.top() - line - 2, right - left, line);
            painter.drawText(valueBox, Qt::AlignHCenter | Qt::AlignBottom, value);
        }
        if (i % every == 0) {
            // Centred under its bar, but whole within the chart.
            const int width = metrics.horizontalAdvance(bar.label);
            const int x =
                std::clamp((left + right - width) / 2, 0, std::max(0, rect().right() - width));
            painter.drawText(QRect(x, rect().bottom() - line - 3, width, line), Qt::AlignCenter,
                             bar.label);
        }
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(plot.left(), zero, plot.right(), zero);
}
