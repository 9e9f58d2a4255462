/*
 * Searches the price list for a keyword and lets the user pick one line. runSearch fills rows_
 * from PriceListSearch, and fillList rebuilds the list and tags each item with its index in rows_.
 * selectedRow maps the selection back through that index, and choose copies that line's choice and
 * accepts. OK is enabled only while a line is selected.
 */
#include "gui/StandardpositionenWW.h"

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

// The item keeps the index of its line in rows_, so the order the list shows
// does not matter.
constexpr int kRowRole = Qt::UserRole;

// fillList leaves the first two columns empty, so only the columns from Bez. onward show values.
const QList<ReportColumn> kColumns = {
    {QString(), 0, Qt::AlignLeft},
    {QStringLiteral("Kunde"), 50, Qt::AlignLeft},
    {QStringLiteral("Bez."), 70, Qt::AlignLeft},
    {QStringLiteral("Text"), 250, Qt::AlignLeft},
    {QStringLiteral("Einheit"), 60, Qt::AlignLeft},
    {QStringLiteral("Lohn"), 70, Qt::AlignRight},
    {QStringLiteral("Sonst."), 70, Qt::AlignRight},
    {QStringLiteral("Preis"), 70, Qt::AlignRight},
    {QStringLiteral("Datum"), 80, Qt::AlignLeft},
};

}  // namespace

StandardpositionenWW::StandardpositionenWW(const QString& databasePath, int kennzahl,
                                           UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), search_(databasePath, kennzahl), prompts_(prompts) {
    setWindowTitle(QStringLiteral("Standardpositionen WW"));

    keyword_ = new QLineEdit(this);
    keyword_->setObjectName(QStringLiteral("Schlagwort"));
    suche_ = new QPushButton(QStringLiteral("Suche"), this);
    suche_->setObjectName(QStringLiteral("Suche"));
    list_ = new CListCtrlPlus(this);
    list_->setObjectName(QStringLiteral("Liste"));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName(QStringLiteral("Abbrechen"));
    setUpList();

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Schlagwort"), this));
    searchRow->addWidget(keyword_, 1);
    searchRow->addWidget(suche_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(760, 420);

    // Typing a keyword makes "Suche" the button that Enter would press.
    connect(keyword_, &QLineEdit::textEdited, this, [this]() { suche_->setDefault(true); });
    connect(suche_, &QPushButton::clicked, this, &StandardpositionenWW::runSearch);
    connect(ok_, &QPushButton::clicked, this, &StandardpositionenWW::choose);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &StandardpositionenWW::choose);
    // OK without a chosen line would empty the position's fields.
    connect(list_, &QTreeWidget::itemSelectionChanged, this,
            [this]() { ok_->setEnabled(selectedRow() != nullptr); });
    // Starts disabled because no line is selected until the first selection change.
    ok_->setEnabled(false);

    // The list is filled once on opening with whatever the keyword field holds, which is empty at
    // that point.
    runSearch();
    list_->setFocus();
}

void StandardpositionenWW::runSearch() {
    // rows_ is emptied before the search, so a failed search leaves an empty list instead of the
    // previous results.
    rows_.clear();
    try {
        rows_ = search_.search(keyword_->text());
    } catch (const DbError& error) {
        // The list is refilled before the message box, so its items already match rows_ while the
        // message is shown.
        fillList();
        prompts_.message(error.text());
        return;
    }
    fillList();
}

void StandardpositionenWW::choose() {
    if (const PriceListRow* row = selectedRow()) {
        choice_ = row->choice();
        accept();
    }
}

void StandardpositionenWW::keyPressEvent(QKeyEvent* event) {
    // The buttons take Enter themselves; here it comes from the keyword field
    // or the list.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter is consumed here in every case, so it never reaches QDialog's own default-button
        // handling; with focus on any other widget it does nothing.
        QWidget* focus = focusWidget();
        if (focus == keyword_) {
            runSearch();
        } else if (focus == list_) {
            choose();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void StandardpositionenWW::setUpList() {
    // Column 0 is an empty leftover of width 0.
    list_->setColumns(kColumns);
}

void StandardpositionenWW::fillList() {
    // Clearing first drops every old item, so no item can carry an index from an earlier rows_.
    list_->clear();
    QList<QStringList> lines;
    lines.reserve(rows_.size());
    for (const PriceListRow& row : rows_) {
        lines.append(QStringList{QString(), QString(), row.positionsnummer, row.kurztext,
                                 row.einheit, row.lohn, row.sonstiges, row.preis, row.datum});
    }
    const QList<QTreeWidgetItem*> items = list_->addRows(lines);
    // Each returned item is paired by position with the line it was built from, so item i stores
    // i.
    for (int i = 0; i < items.size(); ++i) {
        items.at(i)->setData(0, kRowRole, i);
    }
}

const PriceListRow* StandardpositionenWW::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        return nullptr;
    }
    // Only the first selected item counts. Its stored index is checked against rows_ again, and
    // the returned pointer stays valid only until the next search replaces rows_.
    const int index = selected.first()->data(0, kRowRole).toInt();
    if (index < 0 || index >= rows_.size()) {
        return nullptr;
    }
    return &rows_.at(index);
}
