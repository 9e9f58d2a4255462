#pragma once

#include <QList>
#include <QWidget>

#include "catalogs/Statistics.h"

// Bars of the turnover beside the statistics list: one bar per year or
// month, its label below, its value (whole euros) above, all scaled to the
// largest value. Negative sums hang below the zero line.
class BarChart : public QWidget {
    Q_OBJECT

  public:
    explicit BarChart(QWidget* parent = nullptr);

    void setBars(const QList<StatisticsBar>& bars);
    const QList<StatisticsBar>& bars() const { return bars_; }

    QSize sizeHint() const override { return QSize(320, 240); }
    QSize minimumSizeHint() const override { return QSize(160, 120); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QList<StatisticsBar> bars_;
};
