/*
 * Dialog for choosing a stored combination. load reads the combinations file through
 * CombinationFile with the price lookup and fills the upper list with each block's name, price and
 * body. Choosing a row makes showSelected turn that body into priced rows in the lower list.
 * Deleting removes the named block from the file and reloads. take reads the lower list's cells
 * back and, with the typed factor, builds the choice returned after OK. shown_ links the lower
 * list to the upper row it came from and is reset on every reload.
 */
#include "gui/Kombinationen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/NumberText.h"
#include "common/UserPrompts.h"
#include "db/DbError.h"
#include "document/CombinationTransfer.h"
#include "gui/CListCtrlPlus.h"
#include "gui/DialogButtons.h"

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kRight = Qt::AlignRight;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;

// Column 3 holds the entries of the block, which the lower list is made from.
constexpr int kNameColumn = 1;
constexpr int kBodyColumn = 3;

// load fills the cells in this order; the fourth one carries the block body that showSelected
// reads back.
const QList<ReportColumn> kCombinationColumns = {
    {QString(), 0, kLeft},
    {QStringLiteral("Bez."), 600, kLeft},
    {QStringLiteral("Kombinationspreis"), 120, kRight},
    {QStringLiteral("Werte"), 0, kLeft},
};

const QList<ReportColumn> kRowColumns = {
    {QString(), 0, kLeft},
    {QStringLiteral("Bez."), 80, kLeft},
    {QStringLiteral("Anzahl"), 50, kLeft},
    {QStringLiteral("Einheit"), 80, kCentre},
    {QStringLiteral("Text"), 300, kLeft},
    {QStringLiteral("Lohn"), 80, kRight},
    {QStringLiteral("Sonstiges"), 80, kRight},
    {QStringLiteral("EH Preis"), 80, kRight},
    {QStringLiteral("Gesamtpreis"), 80, kRight},
};

}  // namespace

Kombinationen::Kombinationen(const QString& kombinationenFile, CombinationFile::PriceLookup price,
                             UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), file_(kombinationenFile), price_(std::move(price)), prompts_(prompts) {
    setWindowTitle(QStringLiteral("Kombinationen"));

    combinations_ = new CListCtrlPlus(this);
    combinations_->setObjectName(QStringLiteral("Kombinationen"));
    combinations_->setColumns(kCombinationColumns);
    rows_ = new CListCtrlPlus(this);
    rows_->setObjectName(QStringLiteral("Positionen"));
    rows_->setColumns(kRowColumns);
    factor_ = new QLineEdit(QStringLiteral("1"), this);
    factor_->setObjectName(QStringLiteral("Anzahl"));
    loeschen_ = new QPushButton(QStringLiteral("Kombination löschen"), this);
    // Enter is kept off this button, so the default button handles Enter instead.
    loeschen_->setObjectName(QStringLiteral("Kombination löschen"));
    // Enter never deletes.
    keepEnterOff(loeschen_);
    const DialogButtons buttons = DialogButtons::add(this, true);

    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("Anzahl"), this));
    foot->addWidget(factor_);
    foot->addWidget(loeschen_);
    foot->addLayout(buttons.row, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(combinations_, 1);
    layout->addWidget(rows_, 1);
    layout->addLayout(foot);
    resize(960, 600);

    // A click, a double click or a row chosen with the keys shows its rows.
    connect(combinations_, &QTreeWidget::itemSelectionChanged, this, &Kombinationen::showSelected);
    connect(combinations_, &QTreeWidget::itemClicked, this, &Kombinationen::showSelected);
    connect(combinations_, &QTreeWidget::itemDoubleClicked, this, &Kombinationen::showSelected);
    connect(loeschen_, &QPushButton::clicked, this, &Kombinationen::deleteCombination);
    connect(buttons.ok, &QPushButton::clicked, this, &Kombinationen::take);

    load();
    combinations_->setFocus();
}

void Kombinationen::load() {
    // Reset before clear destroys the items, so a new item at the same address is not mistaken for
    // the shown one.
    shown_ = nullptr;
    combinations_->clear();
    rows_->clear();
    CombinationFile::Listing listing;
    try {
        listing = CombinationFile::read(file_, price_);
    } catch (const DbError& error) {
        prompts_.message(error.text());
        return;
    }
    if (!listing.error.isEmpty()) {
        prompts_.message(listing.error);
        return;
    }
    QList<QStringList> cells;
    cells.reserve(listing.blocks.size());
    for (const CombinationFile::Block& block : listing.blocks) {
        // The price is shown with two decimal places, for example 12.5 becomes 12.50 in the number
        // format NumberText uses.
        cells.append({QString(), block.name, NumberText::format(block.price, 2), block.body});
    }
    combinations_->addRows(cells);
}

void Kombinationen::showSelected() {
    const int selected = combinations_->selectedRow();
    // With no row selected, for example right after a reload, the lower list is left as it is.
    if (selected < 0) {
        return;
    }
    QTreeWidgetItem* item = combinations_->row(selected);
    // A second click on the shown row shows the same rows again: nothing to do.
    if (item == shown_) {
        return;
    }
    // shown_ is set before parsing, so a body that fails is not parsed again on the next click of
    // that row; the lower list then stays empty.
    shown_ = item;
    rows_->clear();
    CombinationFile::Details details;
    try {
        details = CombinationFile::details(item->text(kBodyColumn), price_);
    } catch (const DbError& error) {
        prompts_.message(error.text());
        return;
    }
    rows_->addRows(details.rows);
    // The rows that were read stay shown; the message only follows them.
    if (details.tooMany) {
        prompts_.message(CombinationFile::tooManyMessage());
    }
}

void Kombinationen::deleteCombination() {
    const int selected = combinations_->selectedRow();
    if (selected < 0) {
        prompts_.message(QStringLiteral(
            "Bitte wählen Sie eine Kombination aus (in der oberen Liste markieren)"));
        // The file is read again even though nothing was chosen.
        load();
        return;
    }
    const QString name = combinations_->row(selected)->text(kNameColumn);
    if (prompts_.askYesNo(QStringLiteral("Wollen Sie die Kombination\n\"") + name +
                          QStringLiteral("\"\n wirklich löschen?"))) {
        const QString error = CombinationFile::remove(file_, name);
        if (!error.isEmpty()) {
            prompts_.message(error);
        }
    }
    // Reloading after a delete or a refusal makes both lists match the file again and empties the
    // lower list.
    load();
}

// Every cell of every lower row is read as text in column order, so what is handed over is exactly
// what is shown, including the computed prices.
void Kombinationen::take() {
    QList<QStringList> cells;
    cells.reserve(rows_->rowCount());
    for (int i = 0; i < rows_->rowCount(); ++i) {
        const QTreeWidgetItem* item = rows_->row(i);
        QStringList row;
        for (int column = 0; column < item->columnCount(); ++column) {
            row.append(item->text(column));
        }
        cells.append(row);
    }
    choice_ = CombinationChoice{CombinationTransfer::text(CombinationFile::transferRows(cells)),
                                factor_->text()};
    accept();
}
