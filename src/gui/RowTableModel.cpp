/*
 * Presents the document's rows to Qt views through a fixed column table. Heading, width and
 * alignment come from kColumns and cells come straight from the document. shownRows_ keeps the row
 * count the views were last told, so refresh() can announce only the difference.
 */
#include "gui/RowTableModel.h"

#include "document/CQuabexDoc.h"

namespace {

struct ColumnDef {
    const char* heading;
    int width;
    Qt::Alignment alignment;
};

// Indexed by the Col values, so the order here must match them; text columns align left, money
// columns right.
const ColumnDef kColumns[Col::Count] = {
    {"", 0, Qt::AlignLeft},
    {"Typ", 50, Qt::AlignLeft},
    {"Pos", 60, Qt::AlignLeft},
    {"Anzahl", 55, Qt::AlignLeft},
    {"Einheit", 60, Qt::AlignLeft},
    {"Text", 230, Qt::AlignLeft},
    {"Lohn", 70, Qt::AlignRight},
    {"Sonstiges", 70, Qt::AlignRight},
    {"EH Preis", 70, Qt::AlignRight},
    {"Gesamt", 70, Qt::AlignRight},
    {"Seite", 70, Qt::AlignLeft},
    {"Rabatt_Lohn", 70, Qt::AlignRight},
    {"Rabatt_Sonstiges", 70, Qt::AlignRight},
    {"Rabattgruppe", 70, Qt::AlignRight},
    {"KD_Nummer", 70, Qt::AlignRight},
};

// Guards the static lookups, so an out-of-range column gets an empty heading, width 0 and left
// alignment.
bool validColumn(int column) {
    return column >= 0 && column < Col::Count;
}

}  // namespace

RowTableModel::RowTableModel(const CQuabexDoc& doc, QObject* parent)
    : QAbstractTableModel(parent), doc_(doc), shownRows_(doc.rowCount()) {}

QString RowTableModel::heading(int column) {
    return validColumn(column) ? QString::fromUtf8(kColumns[column].heading) : QString();
}

int RowTableModel::columnWidth(int column) {
    return validColumn(column) ? kColumns[column].width : 0;
}

Qt::Alignment RowTableModel::alignment(int column) {
    return validColumn(column) ? kColumns[column].alignment : Qt::AlignLeft;
}

int RowTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

int RowTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Col::Count;
}

QVariant RowTableModel::data(const QModelIndex& index, int role) const {
    // Rows the document already has but refresh() has not announced yet stay empty, so the views
    // never read past the count they were told.
    if (!index.isValid() || index.row() >= shownRows_) {
        return QVariant();
    }
    switch (role) {
        case Qt::DisplayRole:
            return doc_.cell(index.row(), index.column());
        case Qt::ToolTipRole:
            // Long texts do not fit the column.
            return index.column() == Col::Text ? QVariant(doc_.cell(index.row(), Col::Text))
                                               : QVariant();
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alignment(index.column()) | Qt::AlignVCenter);
        default:
            return QVariant();
    }
}

QVariant RowTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return QVariant();
    }
    if (role == Qt::DisplayRole) {
        return heading(section);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(alignment(section) | Qt::AlignVCenter);
    }
    return QVariant();
}

void RowTableModel::refresh() {
    const int rows = doc_.rowCount();
    // Example: with 5 rows shown and 7 in the document, rows 5 and 6 are inserted and rows 0 to 4
    // are reported as changed.
    if (rows > shownRows_) {
        beginInsertRows(QModelIndex(), shownRows_, rows - 1);
        const int kept = shownRows_;
        shownRows_ = rows;
        endInsertRows();
        if (kept > 0) {
            emit dataChanged(index(0, 0), index(kept - 1, Col::Count - 1));
        }
        return;
    }
    // Shrinking from 7 to 5 removes rows 5 and 6 first, and the kept rows 0 to 4 are then reported
    // as changed; an empty document reports no change.
    if (rows < shownRows_) {
        beginRemoveRows(QModelIndex(), rows, shownRows_ - 1);
        shownRows_ = rows;
        endRemoveRows();
    }
    if (rows > 0) {
        emit dataChanged(index(0, 0), index(rows - 1, Col::Count - 1));
    }
}
