#pragma once

#include <QColor>
#include <QHeaderView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include "common/ListSort.h"
#include "gui/ListColumns.h"

// One column of a report list. A width of 0 hides the column; its cells
// still carry their texts.
struct ReportColumn {
    QString heading;
    int width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// The header of a report list: keeps the sort state and draws the heading
// of the sorted column itself, leaving room for the sort mark at its right
// end. The other headings are drawn by the style.
class ReportHeader : public ElidingHeader {
  public:
    explicit ReportHeader(QWidget* parent);

    const HeaderSortState& sortState() const { return state_; }
    void recordSort(int column, bool ascending);

    // Colours of the sorted heading; invalid colours follow the palette.
    void setSortedHeadingColors(const QColor& background, const QColor& text);

    // The part of the sorted heading's cell that its caption may use.
    QRect captionRect(const QRect& section) const;

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void drawSortMark(QPainter* painter, const QRect& rect) const;

    HeaderSortState state_;
    QColor background_;
    QColor text_;
    int pressed_ = -1;
};

// A report list with full-row selection whose heading click sorts the rows
// by that column; a second click on the same heading reverses the order.
// Every row moves with all its cells, their styles and data and its
// selection, so callers may read the selected row after a sort.
class ReportList : public QTreeWidget {
    Q_OBJECT

  public:
    void setColumns(const QList<ReportColumn>& columns);

    // Appends a row with the column's alignment in every cell.
    QTreeWidgetItem* addRow(const QStringList& texts);
    // The same for many rows at once.
    QList<QTreeWidgetItem*> addRows(const QList<QStringList>& rows);
    int rowCount() const { return topLevelItemCount(); }
    QTreeWidgetItem* row(int index) const { return topLevelItem(index); }
    void removeRow(int index);
    // The index of the selected row, -1 without one.
    int selectedRow() const;
    void selectRow(int index);

    // Thin lines between the cells.
    void setGridLines(bool on);

    // Sorts all rows by the texts of the column and records it in the header.
    void Sort(int column, bool ascending);
    const HeaderSortState& sortState() const { return header_->sortState(); }

  protected:
    ReportList(ListSort::Variant variant, QWidget* parent);
    // The derived list hands over its own header.
    void useHeader(ReportHeader* header);

  private:
    QTreeWidgetItem* makeItem(const QStringList& texts) const;
    void headingClicked(int column);

    ListSort::Variant variant_;
    ReportHeader* header_ = nullptr;
    QList<ReportColumn> columns_;
};

// The list of most dialogs: numbers in a column sort as zero-padded text.
class CListCtrlPlus : public ReportList {
    Q_OBJECT

  public:
    class CReportHeaderCtrl : public ReportHeader {
      public:
        using ReportHeader::ReportHeader;
    };

    explicit CListCtrlPlus(QWidget* parent = nullptr);

    CReportHeaderCtrl* reportHeader() const { return reportHeader_; }

  private:
    CReportHeaderCtrl* reportHeader_;
};

// The orders list: numbers sort by value, every cell carries its own text
// colour and font, and column 0 holds a check box.
class CListCtrlPlus2 : public ReportList {
    Q_OBJECT

  public:
    class CReportHeaderCtrl : public ReportHeader {
      public:
        using ReportHeader::ReportHeader;
    };

    explicit CListCtrlPlus2(QWidget* parent = nullptr);

    CReportHeaderCtrl* reportHeader() const { return reportHeader_; }

    // The check box in column 0.
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    // The checked rows from top to bottom.
    QList<int> checkedRows() const;

    ListCellStyle cellStyle(int row, int column) const;
    void setCellStyle(int row, int column, const ListCellStyle& style);
    // The same style in every cell of the row.
    void setRowStyle(int row, const ListCellStyle& style);

    // Appends a row with an unchecked check box.
    QTreeWidgetItem* addCheckRow(const QStringList& texts);

  private:
    CReportHeaderCtrl* reportHeader_;
};
