#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Turnover: number and net sum of the invoices. Articles: the summed
// quantity of each position number invoiced to the housing authority.
enum class StatisticsMode { Turnover, Articles };

// What to evaluate: the date range and the groupings besides the year,
// which always groups. A null date leaves that end open: from 01.01.2000,
// up to 31.12.2099.
struct StatisticsRequest {
    StatisticsMode mode = StatisticsMode::Turnover;
    QDate von;
    QDate bis;
    bool month = false;
    bool kd = false;
    bool gt = false;
    bool ref = false;  // the internal reference, Zusatzinfo
};

// One column of the list: its heading, its width (in the list's design
// units), its alignment and what its cells hold.
struct StatisticsColumn {
    enum class Kind { Text, Whole, Decimal };

    QString heading;
    int width = 0;
    Qt::Alignment alignment = Qt::AlignRight;
    Kind kind = Kind::Text;

    bool operator==(const StatisticsColumn&) const = default;
};

// One bar of the turnover chart: the year ("2010") or month ("03.2010")
// and the net sum of its rows.
struct StatisticsBar {
    QString label;
    double value = 0.0;

    bool operator==(const StatisticsBar&) const = default;
};

// The columns and cell texts of the list, the oldest year first. Whole
// numbers are written "%d", amounts and quantities "%.2f" with a point;
// an empty value leaves its cell empty. The bars hold the turnover per year
// (per month with the month grouping) summed over the other groupings; the
// article statistics has none.
struct StatisticsResult {
    QList<StatisticsColumn> columns;
    QList<QStringList> rows;
    QList<StatisticsBar> bars;
};

namespace Statistics {

// The open ends of the date range.
QDate earliest();
QDate latest();

// The columns of the request's mode and groupings, in their order.
QList<StatisticsColumn> columns(const StatisticsRequest& request);

// Evaluates the request. Within a year the months ascend; rows of the same
// year and month come with KD, GT and internal reference descending (the
// empty ones last), and the article rows of one group with their position
// number ascending. A database that is not there yields the columns without
// rows. Throws DbError.
StatisticsResult run(const QString& databasePath, const StatisticsRequest& request);

// A date typed into Von or Bis: d.M.yyyy (or d.M.yy) or ISO yyyy-MM-dd,
// whatever the locale. Empty text gives a null date (the open end); nothing
// when the text is no date.
std::optional<QDate> parseDate(const QString& text);

// What the user reads when Von or Bis is no date.
QString invalidDateMessage();

// The text of a field that holds the date.
QString dateText(const QDate& date);

// The list as a CSV file for a spreadsheet: UTF-8 with a byte order mark,
// the headings first, fields separated by ";", amounts and quantities with a
// decimal comma, every line ending in CR LF. A field holding ";", a quote or
// a line break is quoted, its quotes doubled.
QByteArray csv(const StatisticsResult& result);

}  // namespace Statistics
