/*
 * Provides the report lists used by the dialogs, built on a tree widget that shows only top-level
 * rows. ReportList holds the column definitions and sorts on a heading click: it reads one
 * column's texts, asks ListSort for an order, moves the row items into it, then tells
 * ReportHeader, which keeps the sort state and paints the sorted heading with its own mark. The
 * header must be handed over with useHeader before any sort, because ReportList reaches the sort
 * state through it. The two derived lists differ in their ListSort variant, and CListCtrlPlus2
 * adds check boxes and per-cell styles.
 */
#include "gui/CListCtrlPlus.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Draws thin lines at the right and bottom of every cell.
class GridDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style draws the cell first, so the lines lie on top of its background and selection.
    // save and restore keep the grid pen from reaching the next cell the view paints.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

}  // namespace

// ---------------------------------------------------------------------------

ReportHeader::ReportHeader(QWidget* parent) : ElidingHeader(Qt::Horizontal, parent) {
    // The style's own sort indicator stays off because paintSection draws its own mark. Sections
    // stay clickable so sectionClicked reaches ReportList::headingClicked.
    setSectionsClickable(true);
    setSortIndicatorShown(false);
    setHighlightSections(false);
    setStretchLastSection(false);
}

void ReportHeader::recordSort(int column, bool ascending) {
    // The repaint moves the mark and the sorted colours to the new column at once.
    state_.record(column, ascending);
    viewport()->update();
}

// An invalid colour stands for "use the palette", as paintSection tests with isValid.
void ReportHeader::setSortedHeadingColors(const QColor& background, const QColor& text) {
    background_ = background;
    text_ = text;
    viewport()->update();
}

QRect ReportHeader::captionRect(const QRect& section) const {
    // Example: a section 100 wide and 24 high, with a style margin of 3, leaves a mark room of 18
    // and a caption 100 - 6 - 18 = 76 wide. A very narrow section clamps to width 0 instead of
    // going negative.
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    // The right end stays free for the sort mark.
    const int markRoom = section.height() * 3 / 4;
    return QRect(section.left() + margin, section.top(),
                 std::max(0, section.width() - 2 * margin - markRoom), section.height());
}

void ReportHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // Every heading except the sorted one is drawn by the base class; only the sorted column gets
    // the custom colours and the mark.
    if (logicalIndex != state_.column()) {
        ElidingHeader::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The own fill and the right and bottom lines take the place of the style's section frame for
    // this heading.
    painter->save();
    painter->fillRect(rect,
                      background_.isValid() ? background_ : palette().color(QPalette::Button));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    QRect caption = captionRect(rect);
    // A pressed sorted heading moves its caption one pixel right and down to look pushed. pressed_
    // is set in mousePressEvent.
    if (pressed_ == logicalIndex) {
        caption.translate(1, 1);
    }
    const QVariant alignment =
        model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
    // Only the horizontal part of the model's alignment is used; the caption is always centred
    // vertically. Without an alignment it sits at the left.
    const Qt::Alignment horizontal =
        alignment.isValid() ? Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask
                            : Qt::AlignLeft;
    const QString text = model()->headerData(logicalIndex, orientation()).toString();
    painter->setFont(font());
    painter->setPen(text_.isValid() ? text_ : palette().color(QPalette::ButtonText));
    // One line, no mnemonics, cut with an ellipsis when it does not fit.
    painter->drawText(caption, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine),
                      fontMetrics().elidedText(text, Qt::ElideRight, caption.width()));
    drawSortMark(painter, rect);
    painter->restore();
}

void ReportHeader::drawSortMark(QPainter* painter, const QRect& rect) const {
    // Example: a section 24 high gives room 18 and size 6. The triangle is centred 9 pixels left
    // of the right edge and is 12 wide and 6 high, apex up when ascending and down when
    // descending. A section 8 high gives size 3, the smallest allowed.
    const int room = rect.height() * 3 / 4;
    const int size = std::max(3, room / 3);
    const QPoint centre(rect.right() - room / 2, rect.center().y());
    QPolygon mark;
    if (state_.ascending()) {
        mark << QPoint(centre.x() - size, centre.y() + size / 2)
             << QPoint(centre.x() + size, centre.y() + size / 2)
             << QPoint(centre.x(), centre.y() - size / 2);
    } else {
        mark << QPoint(centre.x() - size, centre.y() - size / 2)
             << QPoint(centre.x() + size, centre.y() - size / 2)
             << QPoint(centre.x(), centre.y() + size / 2);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::Dark));
    painter->drawPolygon(mark);
}

void ReportHeader::mousePressEvent(QMouseEvent* event) {
    // logicalIndexAt gives -1 outside any section, so a press there marks nothing as pressed.
    pressed_ = logicalIndexAt(event->position().toPoint());
    QHeaderView::mousePressEvent(event);
    viewport()->update();
}

void ReportHeader::mouseReleaseEvent(QMouseEvent* event) {
    // The release always clears the pressed look, even when it happens outside the section that
    // was pressed.
    pressed_ = -1;
    QHeaderView::mouseReleaseEvent(event);
    viewport()->update();
}

// ---------------------------------------------------------------------------

ReportList::ReportList(ListSort::Variant variant, QWidget* parent)
    : QTreeWidget(parent), variant_(variant) {
    // Rows have no children, so the tree's branch area and expanding stay off, and the list looks
    // like a flat table.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    // The list sorts only on a heading click or when asked; a refill keeps
    // the order of the statement.
    setSortingEnabled(false);
}

void ReportList::useHeader(ReportHeader* header) {
    // header_ is null until this call, and Sort, headingClicked and sortState all use it. Each
    // constructor therefore calls this before anything can sort.
    header_ = header;
    setHeader(header);
    // The tree view sets these from its own sorting, which stays off.
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sectionClicked, this, &ReportList::headingClicked);
}

void ReportList::setColumns(const QList<ReportColumn>& columns) {
    // The columns are kept so makeItem can apply their alignment to later rows. Rows added before
    // this call keep the default alignment.
    columns_ = columns;
    setColumnCount(static_cast<int>(columns.size()));
    QStringList headings;
    for (const ReportColumn& column : columns) {
        headings.append(column.heading);
    }
    setHeaderLabels(headings);
    for (int i = 0; i < columns.size(); ++i) {
        const ReportColumn& column = columns.at(i);
        headerItem()->setTextAlignment(i, column.alignment | Qt::AlignVCenter);
        // A width of 0 hides the column. A positive width is converted with the current font's
        // metrics, so it follows the font size. A negative width leaves the column shown at its
        // current width.
        setColumnHidden(i, column.width == 0);
        if (column.width > 0) {
            setColumnWidth(i, scaledColumnWidth(column.width, fontMetrics()));
        }
    }
}

QTreeWidgetItem* ReportList::makeItem(const QStringList& texts) const {
    auto* item = new QTreeWidgetItem(texts);
    // Only cells with a defined column get an alignment. Extra texts beyond the column count keep
    // the default.
    for (int i = 0; i < columns_.size(); ++i) {
        item->setTextAlignment(i, columns_.at(i).alignment | Qt::AlignVCenter);
    }
    return item;
}

QTreeWidgetItem* ReportList::addRow(const QStringList& texts) {
    QTreeWidgetItem* item = makeItem(texts);
    addTopLevelItem(item);
    return item;
}

QList<QTreeWidgetItem*> ReportList::addRows(const QList<QStringList>& rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QStringList& texts : rows) {
        items.append(makeItem(texts));
    }
    // One insertion for the whole batch instead of one per row.
    addTopLevelItems(items);
    return items;
}

void ReportList::removeRow(int index) {
    // takeTopLevelItem gives null for an index out of range, and deleting null does nothing, so a
    // bad index is ignored.
    delete takeTopLevelItem(index);
}

int ReportList::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // The selection mode is single, so the first selected item is the only one.
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void ReportList::selectRow(int index) {
    if (QTreeWidgetItem* item = topLevelItem(index)) {
        setCurrentItem(item);
    }
}

void ReportList::setGridLines(bool on) {
    QAbstractItemDelegate* old = itemDelegate();
    // The list's delegate is swapped instead of changing the existing one, so turning the lines
    // off returns to plain style painting.
    setItemDelegate(on ? static_cast<QAbstractItemDelegate*>(new GridDelegate(this))
                       : new QStyledItemDelegate(this));
    // Only a delegate owned by this list is deleted. deleteLater waits until the view no longer
    // uses it in the current event.
    if (old != nullptr && old->parent() == this) {
        old->deleteLater();
    }
}

void ReportList::Sort(int column, bool ascending) {
    QStringList texts;
    texts.reserve(topLevelItemCount());
    for (int i = 0; i < topLevelItemCount(); ++i) {
        texts.append(topLevelItem(i)->text(column));
    }
    // The order comes from the column texts alone, compared by the list's variant.
    const QList<int> order = ListSort::sortedOrder(texts, ascending, variant_);

    // The items carry their cells, styles and data; the selection belongs
    // to the view and is put back on the same items.
    QTreeWidgetItem* current = currentItem();
    const int currentCol = currentColumn();
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // takeChildren removes the items without deleting them, so the same objects are inserted again
    // in the new order. That keeps pointers held by callers valid.
    const QList<QTreeWidgetItem*> items = invisibleRootItem()->takeChildren();
    addTopLevelItems(ListSort::reordered(items, order));
    if (current != nullptr) {
        // NoUpdate makes the item current without touching the selection, which the loop below
        // puts back item by item.
        setCurrentItem(current, currentCol, QItemSelectionModel::NoUpdate);
    }
    for (QTreeWidgetItem* item : selected) {
        item->setSelected(true);
    }
    if (current != nullptr) {
        scrollToItem(current);
    }
    // The header is told last, so its mark changes only after the rows are in place.
    header_->recordSort(column, ascending);
}

void ReportList::headingClicked(int column) {
    // The header's sort state picks the direction for a click on this column.
    Sort(column, header_->sortState().directionForClick(column));
}

// ---------------------------------------------------------------------------

CListCtrlPlus::CListCtrlPlus(QWidget* parent)
    : ReportList(ListSort::Variant::Plus, parent), reportHeader_(new CReportHeaderCtrl(this)) {
    useHeader(reportHeader_);
}

// ---------------------------------------------------------------------------

CListCtrlPlus2::CListCtrlPlus2(QWidget* parent)
    : ReportList(ListSort::Variant::Plus2, parent), reportHeader_(new CReportHeaderCtrl(this)) {
    useHeader(reportHeader_);
}

bool CListCtrlPlus2::isChecked(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    // A missing row counts as unchecked.
    return item != nullptr && item->checkState(0) == Qt::Checked;
}

void CListCtrlPlus2::setChecked(int row, bool checked) {
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
}

QList<int> CListCtrlPlus2::checkedRows() const {
    QList<int> rows;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (isChecked(i)) {
            rows.append(i);
        }
    }
    return rows;
}

ListCellStyle CListCtrlPlus2::cellStyle(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    if (item == nullptr) {
        // A missing row gives a default-constructed style.
        return {};
    }
    const QVariant color = item->data(column, Qt::ForegroundRole);
    // A cell without its own foreground reports an invalid colour instead of the default brush's
    // colour, so callers can tell "no colour set" apart from black.
    return {color.isValid() ? item->foreground(column).color() : QColor(), item->font(column)};
}

void CListCtrlPlus2::setCellStyle(int row, int column, const ListCellStyle& style) {
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        // Setting a style always sets both the colour and the font, replacing any earlier values.
        item->setForeground(column, style.textColor);
        item->setFont(column, style.font);
    }
}

void CListCtrlPlus2::setRowStyle(int row, const ListCellStyle& style) {
    // Applies to each of the list's current columns, hidden ones included.
    for (int column = 0; column < columnCount(); ++column) {
        setCellStyle(row, column, style);
    }
}

QTreeWidgetItem* CListCtrlPlus2::addCheckRow(const QStringList& texts) {
    QTreeWidgetItem* item = addRow(texts);
    // The check box is made user-checkable and starts Unchecked explicitly. Without a set state,
    // no check box would appear in column 0.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}
