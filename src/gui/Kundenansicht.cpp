/*
 * Runs the customer dialog as a view over a CustomerDialogLogic that holds the field values and
 * the customer list. Each user action follows the same order: readFields copies the widget texts
 * into logic_.fields(), a logic method runs, then showFields writes the possibly changed fields
 * back. Without the first step the logic would act on stale values, and without the last the
 * widgets would not show its changes. Each list item stores its customer's position in
 * logic_.list() under kRowRole, so clicks and stores find the customer even after the user
 * re-sorts the list.
 */
#include "gui/Kundenansicht.h"
#include "gui/DialogButtons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/CListCtrlPlus.h"
#include "gui/ReadOnlyField.h"

namespace {

// The item keeps the position of its customer in the logic's list, so the
// order the list shows after a heading click does not matter.
constexpr int kRowRole = Qt::UserRole;

// Column headings and widths of the customer list; cellsOf must produce its cells in this same
// order, one per entry.
const QList<ReportColumn> kColumns = {
    {QStringLiteral("Index"), 50, Qt::AlignRight},
    {QStringLiteral("Anrede"), 100, Qt::AlignLeft},
    {QStringLiteral("Name"), 250, Qt::AlignLeft},
    {QStringLiteral("Adresse"), 140, Qt::AlignLeft},
    {QStringLiteral("PLZ"), 80, Qt::AlignLeft},
    {QStringLiteral("K-Nummer"), 75, Qt::AlignLeft},
    {QStringLiteral("UIDNummer"), 110, Qt::AlignLeft},
    {QStringLiteral("Kopf"), 0, Qt::AlignLeft},
};

// One cell per kColumns entry in the same order, with the index written in decimal, e.g. index 17
// gives "17".
QStringList cellsOf(const CustomerRecord& r) {
    return {QString::number(r.index), r.anrede,       r.kunde, r.adresse,
            r.postleitzahl,           r.kundennummer, r.uid,   r.kopf};
}

}  // namespace

// logic_ is built from the given fields before any widget exists, so the widgets can be filled
// from it at the end of the constructor.
Kundenansicht::Kundenansicht(const CustomerFields& fields, const QString& databasePath,
                             UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), logic_(fields, databasePath, prompts) {
    setWindowTitle(QStringLiteral("Kunde"));

    // Created in the order in which Tab and Enter walk through them.
    kundennummer_ = addLineEdit("Kundennummer");
    anrede_ = addLineEdit("Anrede");
    kunde_ = addLineEdit("Kunde");
    adresse_ = addLineEdit("Adresse");
    postleitzahl_ = addLineEdit("Postleitzahl");
    uid_ = addLineEdit("UID");
    land_ = addLineEdit("Land");
    // The country field accepts at most two characters.
    land_->setMaxLength(2);
    index_ = addLineEdit("Index");
    // The index is shown but never typed; readFields does not copy it back, so it changes only
    // through the logic.
    makeReadOnly(index_);
    manualHead_ = new QCheckBox(QStringLiteral("Manueller Kopf"), this);
    manualHead_->setObjectName(QStringLiteral("ManuellerKopf"));
    for (int i = 0; i < 5; ++i) {
        // The name is turned into a temporary Latin-1 byte array because addLineEdit takes a char
        // pointer; the array lives until the end of this statement, and addLineEdit copies it into
        // a QString before then.
        lines_[i] = addLineEdit(QStringLiteral("Zeile%1").arg(i + 1).toLatin1().constData());
    }
    searchText_ = addLineEdit("Suchtext");
    suchen_ = addButton(QStringLiteral("Suchen"));
    list_ = new CListCtrlPlus(this);
    list_->setObjectName(QStringLiteral("Kunden"));
    list_->setColumns(kColumns);
    speichern_ = addButton(QStringLiteral("Speichern"));
    ok_ = addButton(QStringLiteral("OK"));
    cancel_ = addButton(QStringLiteral("Abbrechen"));
    ok_->setDefault(true);
    // Enter never stores: "Speichern" neither becomes the default button nor
    // takes Enter while it has the focus.
    keepEnterOff(speichern_);
    buildLayout();

    // Typing a search text makes "Suchen" the button that Enter would press.
    connect(searchText_, &QLineEdit::textEdited, this, [this] { suchen_->setDefault(true); });
    connect(suchen_, &QPushButton::clicked, this, &Kundenansicht::runSearch);
    connect(manualHead_, &QCheckBox::clicked, this, &Kundenansicht::manualHeadClicked);
    // A single click and a double click both load the clicked customer.
    connect(list_, &QTreeWidget::itemClicked, this, &Kundenansicht::rowClicked);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &Kundenansicht::rowClicked);
    connect(speichern_, &QPushButton::clicked, this, &Kundenansicht::storeClicked);
    connect(ok_, &QPushButton::clicked, this, &Kundenansicht::okClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // open() must come before fillList and showFields, because both of them read the logic's list
    // and fields.
    logic_.open();
    fillList();
    showFields();
    // The list starts with the focus, so the user can pick a customer at once.
    list_->setFocus();
}

// Every field is parented to the dialog, which owns it from here on, and gets an object name so it
// can be found by name.
QLineEdit* Kundenansicht::addLineEdit(const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QPushButton* Kundenansicht::addButton(const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(caption);
    // With autoDefault on, a focused button takes Enter itself, so that press never reaches
    // keyPressEvent.
    button->setAutoDefault(true);
    return button;
}

// Captions and fields sit in grid columns 0 and 1, rows 0 to 7. The check box heads columns 2 and
// 3, and the five head lines fill rows 1 to 5 below it.
void Kundenansicht::buildLayout() {
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    auto* grid = new QGridLayout;
    const struct {
        const char* caption;
        QLineEdit* edit;
    } record[] = {
        {"K-Nummer", kundennummer_}, {"Anrede", anrede_}, {"Name", kunde_}, {"Adresse", adresse_},
        {"PLZ, Ort", postleitzahl_}, {"UID Nr.", uid_},   {"Land", land_},  {"Index", index_},
    };
    int row = 0;
    for (const auto& field : record) {
        grid->addWidget(label(QString::fromUtf8(field.caption)), row, 0);
        grid->addWidget(field.edit, row, 1);
        ++row;
    }
    grid->addWidget(manualHead_, 0, 3);
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(label(QStringLiteral("Zeile%1").arg(i + 1)), i + 1, 2);
        grid->addWidget(lines_[i], i + 1, 3);
    }
    grid->setColumnStretch(1, 1);
    // Extra width is shared between the two field columns, not the caption columns.
    grid->setColumnStretch(3, 1);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchText_, 1);
    searchRow->addWidget(suchen_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(speichern_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(searchRow);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(880, 620);
}

// Copies every editable widget into the logic's fields. Index is left out because its field is
// read-only.
void Kundenansicht::readFields() {
    CustomerFields& f = logic_.fields();
    f.kundennummer = kundennummer_->text();
    f.anrede = anrede_->text();
    f.kunde = kunde_->text();
    f.adresse = adresse_->text();
    f.postleitzahl = postleitzahl_->text();
    f.uid = uid_->text();
    f.land = land_->text();
    for (int i = 0; i < 5; ++i) {
        f.lines[static_cast<size_t>(i)] = lines_[i]->text();
    }
    // The check box state travels with the other fields, so the logic sees it in every call.
    f.manualHead = manualHead_->isChecked();
}

// Writes all logic fields into the widgets. The five head lines keep their text but can only be
// edited while manualHead is set: with it off, all five are greyed.
void Kundenansicht::showFields() {
    const CustomerFields& f = logic_.fields();
    kundennummer_->setText(f.kundennummer);
    anrede_->setText(f.anrede);
    kunde_->setText(f.kunde);
    adresse_->setText(f.adresse);
    postleitzahl_->setText(f.postleitzahl);
    uid_->setText(f.uid);
    land_->setText(f.land);
    index_->setText(QString::number(f.index));
    manualHead_->setChecked(f.manualHead);
    for (int i = 0; i < 5; ++i) {
        lines_[i]->setText(f.lines[static_cast<size_t>(i)]);
        lines_[i]->setEnabled(f.manualHead);
    }
}

// Rebuilds the list from logic_.list(). The loop gives the i-th returned item the row i, which
// ties each shown line to its record no matter how the list is sorted later.
void Kundenansicht::fillList() {
    list_->clear();
    const QList<CustomerRecord>& rows = logic_.list();
    QList<QStringList> cells;
    cells.reserve(rows.size());
    for (const CustomerRecord& r : rows) {
        cells.append(cellsOf(r));
    }
    const QList<QTreeWidgetItem*> items = list_->addRows(cells);
    for (int i = 0; i < items.size(); ++i) {
        items.at(i)->setData(0, kRowRole, i);
    }
}

// Walks the shown items, because after sorting the item order no longer matches the row order.
// Returns null when no item carries the row.
QTreeWidgetItem* Kundenansicht::itemOfRow(int row) const {
    for (int i = 0; i < list_->rowCount(); ++i) {
        if (list_->row(i)->data(0, kRowRole).toInt() == row) {
            return list_->row(i);
        }
    }
    return nullptr;
}

// The stored customer is rewritten in its line, or appended as a new one,
// without refilling the list: its order stays as the user sorted it.
void Kundenansicht::showStoredRow() {
    // Searches from the end of the logic's list for the record whose index equals the current
    // fields' index. For example, with indices 4, 9 and 12 and fields index 12, the search stops
    // at once on row 2.
    const QList<CustomerRecord>& rows = logic_.list();
    int row = static_cast<int>(rows.size()) - 1;
    while (row >= 0 && rows.at(row).index != logic_.fields().index) {
        --row;
    }
    // No record with that index means there is nothing to show.
    if (row < 0) {
        return;
    }
    const QStringList cells = cellsOf(rows.at(row));
    QTreeWidgetItem* item = itemOfRow(row);
    // No item with that row means the record was added to the logic's list after the last
    // fillList, so a line for it is appended, tagged with the same row.
    if (item == nullptr) {
        item = list_->addRow(cells);
        item->setData(0, kRowRole, row);
    } else {
        for (int column = 0; column < cells.size(); ++column) {
            item->setText(column, cells.at(column));
        }
    }
    // The stored customer becomes the current line and is scrolled into view.
    list_->setCurrentItem(item);
    list_->scrollToItem(item);
}

void Kundenansicht::rowClicked(QTreeWidgetItem* item) {
    // Guards against a null item before its row is read.
    if (item == nullptr) {
        return;
    }
    // The current edits are handed to the logic before loadRow, so the logic has them when it
    // replaces the fields with the clicked customer.
    readFields();
    logic_.loadRow(item->data(0, kRowRole).toInt());
    showFields();
}

void Kundenansicht::manualHeadClicked(bool on) {
    readFields();
    // The logic decides what the head lines become; showFields then shows them and enables or
    // disables them.
    logic_.setManualHead(on);
    showFields();
}

void Kundenansicht::runSearch() {
    readFields();
    logic_.search(searchText_->text());
    // The list is refilled because the search changes the logic's list, which makes the old row
    // tags invalid.
    fillList();
    showFields();
}

void Kundenansicht::storeClicked() {
    readFields();
    const bool stored = logic_.store();
    // The fields are shown whether or not storing succeeded, so any change the logic made appears
    // either way. The list line is touched only after a successful store.
    showFields();
    if (stored) {
        showStoredRow();
    }
}

void Kundenansicht::okClicked() {
    readFields();
    // The dialog closes whatever logic_.accept() did. The caller then reads fields().
    logic_.accept();
    showFields();
    accept();
}

void Kundenansicht::keyPressEvent(QKeyEvent* event) {
    // The buttons take Enter themselves ("Speichern" excepted); what arrives
    // here comes from the fields, the check box and the list.
    if (isEnterKey(event)) {
        // An Enter in the search text runs the search, and one on OK counts as OK. Anywhere else
        // it moves the focus on like Tab. The return keeps QDialog from also pressing the default
        // button.
        QWidget* focus = focusWidget();
        if (focus == searchText_) {
            runSearch();
        } else if (focus == ok_) {
            okClicked();
        } else {
            focusNextChild();
        }
        return;
    }
    // Other keys, such as Escape, keep QDialog's own handling.
    QDialog::keyPressEvent(event);
}
