/*
 * Searches stored documents and runs a document list above a position list. runSearch copies the
 * filter widgets into filter_, asks search_ for matching documents, and tags each document line
 * with its Index under kIndexRole. A double click on a document fills the lower list and records
 * its Index in shownDocument_. Depending on mode_, Laden or a double click on a row hands back
 * either the taken position or a document Index, then accepts. Every database call catches DbError
 * and shows its text through prompts_ instead of closing the dialog.
 */
#include "gui/PositionLaden.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/UserPrompts.h"
#include "db/DbError.h"
#include "gui/CListCtrlPlus.h"

namespace {

// Item data role that holds a document's Index on each line of the upper list.
constexpr int kIndexRole = Qt::UserRole;
constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kRight = Qt::AlignRight;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;

// The first column has no caption and width 0, and the rows supplied by DocumentSearch fill it
// like any other.
const QList<ReportColumn> kDocumentColumns = {
    {QString(), 0, kLeft},
    {QStringLiteral("Index"), 40, kRight},
    {QStringLiteral("Typ"), 110, kCentre},
    {QStringLiteral("Bezeichnung"), 50, kLeft},
    {QStringLiteral("Kunde"), 150, kLeft},
    {QStringLiteral("Baustelle"), 150, kLeft},
    {QStringLiteral("Datum"), 75, kRight},
    {QStringLiteral("Bruttobetrag"), 100, kRight},
};

const QList<ReportColumn> kPositionColumns = {
    {QString(), 0, kLeft},
    {QStringLiteral("Index"), 50, kRight},
    {QStringLiteral("Typ"), 30, kRight},
    {QStringLiteral("Pos"), 100, kLeft},
    {QStringLiteral("Anzahl"), 60, kRight},
    {QStringLiteral("Einheit"), 60, kLeft},
    {QStringLiteral("Arbeit"), 60, kRight},
    {QStringLiteral("Sonst."), 60, kRight},
    {QStringLiteral("EH Preis"), 60, kRight},
    {QStringLiteral("Text"), 300, kLeft},
};

QPushButton* makeButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(caption);
    // Enter presses only "Laden"; the dialog decides that itself.
    button->setAutoDefault(false);
    return button;
}

// Collects every column text of a position line, including the untitled first column, in column
// order for DocumentSearch::take.
QStringList cellsOf(const QTreeWidgetItem* item) {
    QStringList cells;
    for (int column = 0; column < item->columnCount(); ++column) {
        cells.append(item->text(column));
    }
    return cells;
}

}  // namespace

PositionLaden::PositionLaden(const QString& databasePath, Mode mode, UserPrompts& prompts,
                             QWidget* parent)
    : QDialog(parent), search_(databasePath), mode_(mode), prompts_(prompts) {
    setWindowTitle(mode == Mode::Position ? QStringLiteral("Position laden")
                                          : QStringLiteral("Dokument laden"));

    kunde_ = new QLineEdit(this);
    kunde_->setObjectName(QStringLiteral("Kunde"));
    baustelle_ = new QLineEdit(this);
    baustelle_->setObjectName(QStringLiteral("Baustelle"));
    suchen_ = makeButton(QStringLiteral("Suchen"), this);
    nurRechnungen_ = new QCheckBox(QStringLiteral("Nur Rechnungen"), this);
    nurRechnungen_->setObjectName(QStringLiteral("Nur Rechnungen"));
    nurAnbote_ = new QCheckBox(QStringLiteral("Nur Anbote"), this);
    nurAnbote_->setObjectName(QStringLiteral("Nur Anbote"));
    alleAnzeigen_ = makeButton(QStringLiteral("Alle anzeigen"), this);
    // Being checkable, the button keeps a pressed state, which runSearch reads as the "show all"
    // filter.
    alleAnzeigen_->setCheckable(true);
    documents_ = new CListCtrlPlus(this);
    documents_->setObjectName(QStringLiteral("Dokumente"));
    positions_ = new CListCtrlPlus(this);
    positions_->setObjectName(QStringLiteral("Positionen"));
    laden_ = makeButton(QStringLiteral("Laden"), this);
    laden_->setDefault(true);
    abbrechen_ = makeButton(QStringLiteral("Abbrechen"), this);
    loeschen_ = makeButton(QStringLiteral("Löschen"), this);
    setUpLists();

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("Kunde"), this), 0, 0);
    filters->addWidget(kunde_, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("Baustelle"), this), 0, 2);
    filters->addWidget(baustelle_, 0, 3);
    filters->addWidget(suchen_, 0, 4);
    filters->addWidget(nurRechnungen_, 1, 1);
    filters->addWidget(nurAnbote_, 1, 3);
    filters->addWidget(alleAnzeigen_, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(loeschen_);
    buttons->addStretch();
    buttons->addWidget(laden_);
    buttons->addWidget(abbrechen_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(documents_, 3);
    layout->addWidget(positions_, 2);
    layout->addLayout(buttons);
    resize(780, 560);

    // Typing a filter makes "Suchen" the button that Enter would press.
    connect(kunde_, &QLineEdit::textEdited, this, [this]() { suchen_->setDefault(true); });
    connect(baustelle_, &QLineEdit::textEdited, this, [this]() { suchen_->setDefault(true); });
    connect(suchen_, &QPushButton::clicked, this, &PositionLaden::runSearch);
    // The filter's setter runs first, then both boxes are set from filter_. This way the boxes
    // always show the flags the filter actually holds.
    connect(nurRechnungen_, &QCheckBox::clicked, this, [this](bool on) {
        filter_.setNurRechnungen(on);
        typeBoxClicked();
    });
    connect(nurAnbote_, &QCheckBox::clicked, this, [this](bool on) {
        filter_.setNurAnbote(on);
        typeBoxClicked();
    });
    // Toggling "Alle anzeigen" searches again with the new state.
    connect(alleAnzeigen_, &QPushButton::clicked, this, &PositionLaden::runSearch);
    connect(documents_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { showPositions(item); });
    connect(positions_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { takeRow(item); });
    // Any change of selection in either list enables or disables Laden at once.
    connect(documents_, &QTreeWidget::itemSelectionChanged, this, &PositionLaden::updateLaden);
    connect(positions_, &QTreeWidget::itemSelectionChanged, this, &PositionLaden::updateLaden);
    connect(laden_, &QPushButton::clicked, this, &PositionLaden::load);
    connect(abbrechen_, &QPushButton::clicked, this, &QDialog::reject);
    connect(loeschen_, &QPushButton::clicked, this, &PositionLaden::deleteDocument);

    // The first search runs before the sort, so the sort applies to a filled list. updateLaden
    // runs after both, because nothing is selected yet.
    runSearch();
    documents_->Sort(DocumentSearch::DocIndex, false);
    updateLaden();
    kunde_->setFocus();
}

void PositionLaden::setUpLists() {
    documents_->setColumns(kDocumentColumns);
    positions_->setColumns(kPositionColumns);
}

// Clears both lists and shownDocument_ before querying, so a failed search leaves empty lists and
// no document counted as shown.
void PositionLaden::runSearch() {
    filter_.kunde = kunde_->text();
    filter_.baustelle = baustelle_->text();
    filter_.alleAnzeigen = alleAnzeigen_->isChecked();
    documents_->clear();
    positions_->clear();
    shownDocument_ = 0;
    QList<DocumentLine> lines;
    try {
        lines = search_.search(filter_);
    } catch (const DbError& error) {
        prompts_.message(error.text());
        return;
    }
    QList<QStringList> cells;
    cells.reserve(lines.size());
    for (const DocumentLine& line : lines) {
        cells.append(line.cells);
    }
    const QList<QTreeWidgetItem*> items = documents_->addRows(cells);
    for (int i = 0; i < items.size(); ++i) {
        // Each line gets the Index of the document it came from; deleteDocument and
        // selectedDocument read it back from here.
        items.at(i)->setData(0, kIndexRole, lines.at(i).index);
    }
}

// Keeps both boxes in step with filter_, then searches with the new flags.
void PositionLaden::typeBoxClicked() {
    nurRechnungen_->setChecked(filter_.nurRechnungen);
    nurAnbote_->setChecked(filter_.nurAnbote);
    runSearch();
}

void PositionLaden::showPositions(QTreeWidgetItem* document) {
    // The upper list's line carries the document Index under kIndexRole.
    const int index = document->data(0, kIndexRole).toInt();
    positions_->clear();
    // Reset before the query, so a failed lookup leaves no document recorded as shown.
    shownDocument_ = 0;
    if (mode_ == Mode::Document) {
        // In document mode the double-clicked document counts as chosen even if its rows cannot be
        // read.
        chosenDocument_ = index;
    }
    QList<QStringList> rows;
    try {
        rows = search_.positions(index);
    } catch (const DbError& error) {
        prompts_.message(error.text());
        return;
    }
    positions_->addRows(rows);
    // Set only after the rows are listed; takeRow relies on it to know whose rows these are.
    shownDocument_ = index;
}

void PositionLaden::takeRow(QTreeWidgetItem* row) {
    if (mode_ == Mode::Position) {
        // In position mode the row's texts are handed to DocumentSearch::take, and the result is
        // what the caller gets back.
        takenPosition_ = DocumentSearch::take(cellsOf(row));
    } else {
        // The rows belong to the document they were listed for, whichever
        // document line is selected now.
        chosenDocument_ = shownDocument_;
    }
    accept();
}

// In position mode, Laden takes the first selected row. In document mode, it takes the selected
// document, where 0 means none.
void PositionLaden::load() {
    if (mode_ == Mode::Position) {
        const QList<QTreeWidgetItem*> selected = positions_->selectedItems();
        if (selected.isEmpty()) {
            return;
        }
        takeRow(selected.first());
        return;
    }
    const int index = selectedDocument();
    if (index == 0) {
        return;
    }
    chosenDocument_ = index;
    accept();
}

void PositionLaden::deleteDocument() {
    // selectedRow() below 0 means no document is selected, so there is nothing to delete.
    const int row = documents_->selectedRow();
    if (row < 0) {
        return;
    }
    const int index = documents_->row(row)->data(0, kIndexRole).toInt();
    try {
        // A false return means the user declined or nothing was removed; the list then stays as it
        // was.
        if (!search_.confirmAndRemove(index, prompts_)) {
            return;
        }
    } catch (const DbError& error) {
        prompts_.message(error.text());
        return;
    }
    // Once the document is gone, its rows and any choice of it are dropped, so OK cannot return a
    // deleted Index.
    documents_->removeRow(row);
    positions_->clear();
    shownDocument_ = 0;
    if (chosenDocument_ == index) {
        chosenDocument_.reset();
    }
}

void PositionLaden::updateLaden() {
    // "Laden" without a document or row would hand back nothing usable.
    const bool chosen =
        mode_ == Mode::Position ? !positions_->selectedItems().isEmpty() : selectedDocument() != 0;
    laden_->setEnabled(chosen);
}

// Returns 0 when no line is selected; load and updateLaden treat 0 as no document.
int PositionLaden::selectedDocument() const {
    const int row = documents_->selectedRow();
    return row < 0 ? 0 : documents_->row(row)->data(0, kIndexRole).toInt();
}

void PositionLaden::keyPressEvent(QKeyEvent* event) {
    // Enter in a filter field searches, and Enter on Laden loads. Any other Enter is swallowed, so
    // QDialog never presses the default button on its own.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* focus = focusWidget();
        if (focus == kunde_ || focus == baustelle_) {
            runSearch();
        } else if (focus == laden_) {
            load();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}
