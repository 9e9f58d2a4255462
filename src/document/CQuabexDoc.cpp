/*
 * Keeps a document's rows and selection consistent. It builds dash-filled structural and text rows
 * and reads and writes cells, doing nothing for a row or column outside the list. Inserting and
 * deleting rows shift the selected indexes and the mark so they stay on the same rows.
 */
#include "document/CQuabexDoc.h"

#include <algorithm>

Row Row::structural(QLatin1String type) {
    Row row(type);
    // Columns 2 to 9 get the dash; Typ keeps the letter, while Text, Seite and the discount
    // columns stay empty.
    for (int column = Col::Pos; column <= Col::Gesamt; ++column) {
        row.set(column, kDash);
    }
    return row;
}

Row Row::text(const QString& text) {
    Row row = structural(RowType::Text);
    row.set(Col::Text, text);
    return row;
}

QString DocumentHeader::dokumenttyp() const {
    if (rechnung) {
        return QStringLiteral("Rechnung");
    }
    if (anbot) {
        return QStringLiteral("Anbot");
    }
    return QString();
}

QString CQuabexDoc::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= Col::Count) {
        return QString();
    }
    return rows.at(row).cell(column);
}

void CQuabexDoc::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= Col::Count) {
        return;
    }
    rows[row].set(column, text);
}

void CQuabexDoc::insertRow(int index, const Row& row) {
    // An out-of-range index is clamped: with 3 rows, index 7 appends at 3 and -2 inserts at 0.
    index = std::clamp(index, 0, rowCount());
    rows.insert(index, row);
    for (int& selected : selectedRows) {
        if (selected >= index) {
            ++selected;
        }
    }
    if (selectionMark >= index) {
        ++selectionMark;
    }
}

void CQuabexDoc::deleteRow(int index) {
    if (index < 0 || index >= rowCount()) {
        return;
    }
    rows.removeAt(index);
    // The deleted row leaves the selection and later ones move up: {1,3,5} after deleting 3
    // becomes {1,4}.
    QList<int> kept;
    for (int selected : selectedRows) {
        if (selected < index) {
            kept.append(selected);
        } else if (selected > index) {
            kept.append(selected - 1);
        }
    }
    selectedRows = kept;
    if (selectionMark == index) {
        selectionMark = -1;
    } else if (selectionMark > index) {
        --selectionMark;
    }
}

int CQuabexDoc::appendRow(const Row& row) {
    rows.append(row);
    return rowCount() - 1;
}

void CQuabexDoc::selectOnly(int row) {
    // The index is not checked against rowCount().
    selectedRows = {row};
    selectionMark = row;
}

void CQuabexDoc::clearSelection() {
    selectedRows.clear();
    selectionMark = -1;
}

QString CQuabexDoc::formatierungen() const {
    QString letters;
    letters.reserve(rows.size());
    for (const Row& row : rows) {
        // Rows P, P, S give "PPS"; a row with an empty Typ adds nothing.
        letters += row.type();
    }
    return letters;
}

bool CQuabexDoc::hasFinalSum() const {
    for (const Row& row : rows) {
        if (row.is(RowType::Endsumme)) {
            return true;
        }
    }
    return false;
}

int CQuabexDoc::lastFinalSum() const {
    for (int r = rowCount() - 1; r >= 0; --r) {
        if (rows.at(r).is(RowType::Endsumme)) {
            return r;
        }
    }
    return -1;
}

QString CQuabexDoc::title() const {
    // Heading "Rechnung" and number "12" give "Rechnung 12".
    return header.ueberschrift + QLatin1Char(' ') + header.fortlaufendeNummer;
}
