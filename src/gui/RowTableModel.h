#pragma once

#include <QAbstractTableModel>

class CQuabexDoc;

// The rows of a document as the row list shows them: fifteen columns with
// the headings, widths and alignment of the list. The model reads the cells
// straight from the document; after the document changed, refresh() tells
// the views.
class RowTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    explicit RowTableModel(const CQuabexDoc& doc, QObject* parent = nullptr);

    static QString heading(int column);
    // The width in pixels; column 0 is always empty and has width 0.
    static int columnWidth(int column);
    static Qt::Alignment alignment(int column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Brings the views up to date with the document. Rows that came or went
    // are announced at the end of the list and every remaining row as
    // changed, so the views keep their scroll position and are never reset.
    void refresh();

  private:
    const CQuabexDoc& doc_;
    int shownRows_ = 0;  // the row count the views know
};
