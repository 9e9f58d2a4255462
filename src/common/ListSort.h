#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

// The column sort of the report lists. A heading click sorts the rows by the
// texts of that column with a selection sort; the exchanges of that sort
// decide where equal texts end up, so the result is reproduced exactly. A
// column of dates "dd.mm.yyyy" (empty cells allowed) sorts by date.
namespace ListSort {

// CListCtrlPlus compares texts that begin and end with a digit as
// zero-padded text; CListCtrlPlus2 compares texts made of digits and points
// by their value.
enum class Variant { Plus, Plus2 };

// The largest list the sort is measured with; longer lists are sorted
// completely all the same.
constexpr int kMaxRows = 65000;

// Whether the candidate text comes before the current extreme text in the
// given direction. Texts compare by their Windows-1252 bytes.
bool comesFirst(const QString& extreme, const QString& candidate, bool ascending, Variant variant);

// The order of the rows after sorting by the texts: entry i is the row, as
// numbered before sorting, that ends up at position i.
QList<int> sortedOrder(const QStringList& texts, bool ascending, Variant variant);

// The rows rearranged into the given order.
template <typename Row>
QList<Row> reordered(const QList<Row>& rows, const QList<int>& order) {
    QList<Row> result;
    result.reserve(order.size());
    for (int from : order) {
        result.append(rows.at(from));
    }
    return result;
}

}  // namespace ListSort

// The sort state that the list's header keeps: the column last sorted by and
// its direction. Refilling the list keeps it.
class HeaderSortState {
  public:
    int column() const { return column_; }
    bool ascending() const { return ascending_; }

    // A click on another heading sorts ascending; on the same heading it
    // reverses the recorded direction.
    bool directionForClick(int column) const { return column != column_ || !ascending_; }
    void record(int column, bool ascending) {
        column_ = column;
        ascending_ = ascending;
    }

  private:
    int column_ = -1;
    bool ascending_ = true;
};

// The text colour and font of one cell (the orders list).
struct ListCellStyle {
    QColor textColor;
    QFont font;

    bool operator==(const ListCellStyle&) const = default;
};

// One row of a report list with what moves along with it when rows are
// exchanged.
struct ListRow {
    QStringList texts;
    bool selected = false;
    bool focused = false;
    QList<ListCellStyle> cellStyles;  // one per cell where the list carries styles

    bool operator==(const ListRow&) const = default;
};

// A report list as plain data: its rows and its header's sort state.
class ListTable {
  public:
    explicit ListTable(ListSort::Variant variant = ListSort::Variant::Plus) : variant_(variant) {}

    QList<ListRow>& rows() { return rows_; }
    const QList<ListRow>& rows() const { return rows_; }
    const HeaderSortState& sortState() const { return state_; }

    // Sorts every row by the texts of the column and records the sort.
    void sort(int column, bool ascending);
    // What a click on the heading of the column does.
    void headingClicked(int column) { sort(column, state_.directionForClick(column)); }

  private:
    ListSort::Variant variant_;
    QList<ListRow> rows_;
    HeaderSortState state_;
};
