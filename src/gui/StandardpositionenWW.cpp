#include "gui/StandardpositionenWW.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/UserPrompts.h"
#include "db/DbError.h"

namespace {

// The item keeps the index of its line in rows_, so the order the list shows
// does not matter.
constexpr int kRowRole = Qt::UserRole;

struct Column {
    const char* heading;
    int width;
    bool right;
};

const Column kColumns[] = {
    {"", 0, false},       {"Kunde", 50, false},   {"Bez.", 70, false},
    {"Text", 250, false}, {"Einheit", 60, false}, {"Lohn", 70, true},
    {"Sonst.", 70, true}, {"Preis", 70, true},    {"Datum", 80, false},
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
    list_ = new QTreeWidget(this);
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
    ok_->setEnabled(false);

    runSearch();
    list_->setFocus();
}

void StandardpositionenWW::runSearch() {
    rows_.clear();
    try {
        rows_ = search_.search(keyword_->text());
    } catch (const DbError& error) {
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
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setAllColumnsShowFocus(true);
    list_->setColumnCount(static_cast<int>(std::size(kColumns)));
    QStringList headings;
    for (const Column& column : kColumns) {
        headings.append(QString::fromUtf8(column.heading));
    }
    list_->setHeaderLabels(headings);
    list_->header()->setStretchLastSection(false);
    for (int i = 0; i < list_->columnCount(); ++i) {
        list_->setColumnWidth(i, kColumns[i].width);
        if (kColumns[i].right) {
            list_->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Column 0 is an empty leftover of width 0.
    list_->setColumnHidden(0, true);
}

void StandardpositionenWW::fillList() {
    list_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows_.size());
    for (int i = 0; i < rows_.size(); ++i) {
        const PriceListRow& row = rows_.at(i);
        auto* item = new QTreeWidgetItem(QStringList{QString(), QString(), row.positionsnummer,
                                                     row.kurztext, row.einheit, row.lohn,
                                                     row.sonstiges, row.preis, row.datum});
        for (int column = 0; column < list_->columnCount(); ++column) {
            if (kColumns[column].right) {
                item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
            }
        }
        item->setData(0, kRowRole, i);
        items.append(item);
    }
    list_->addTopLevelItems(items);
}

const PriceListRow* StandardpositionenWW::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        return nullptr;
    }
    const int index = selected.first()->data(0, kRowRole).toInt();
    if (index < 0 || index >= rows_.size()) {
        return nullptr;
    }
    return &rows_.at(index);
}
