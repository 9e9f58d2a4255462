/*
 * Builds the site dialog: an editable site name, read-only fields for the chosen customer and
 * site, and side-by-side lists of customers and sites. SiteDialogLogic owns the data. Every action
 * first copies the typed name into the logic's fields, then lets the logic act, then writes all
 * fields back to the edits. Choosing a customer also rebuilds the site list. List rows carry their
 * position in the logic's list, and Enter moves the focus on except when it is on OK.
 */
#include "gui/Baustellen.h"
#include "gui/DialogButtons.h"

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

// The item keeps the position of its line in the logic's list, so the order
// the list shows after a heading click does not matter.
constexpr int kRowRole = Qt::UserRole;

const QList<ReportColumn> kCustomerColumns = {
    {QStringLiteral("Index"), 50, Qt::AlignRight},
    {QStringLiteral("K-Nummer"), 70, Qt::AlignLeft},
    {QStringLiteral("Name"), 200, Qt::AlignLeft},
};

const QList<ReportColumn> kSiteColumns = {
    {QStringLiteral("Index"), 50, Qt::AlignRight},
    {QStringLiteral("BNummer"), 70, Qt::AlignRight},
    {QStringLiteral("Name"), 260, Qt::AlignLeft},
};

// Each item stores its position in the cells, which is the order of the logic's list, so a later
// heading sort does not change which record a click picks.
void fill(CListCtrlPlus* list, const QList<QStringList>& cells) {
    list->clear();
    const QList<QTreeWidgetItem*> items = list->addRows(cells);
    for (int i = 0; i < items.size(); ++i) {
        items.at(i)->setData(0, kRowRole, i);
    }
}

}  // namespace

// The widgets are created first, then the logic is opened, then the lists and fields are filled
// from it.
Baustellen::Baustellen(const SiteFields& fields, const QString& databasePath, UserPrompts& prompts,
                       QWidget* parent)
    : QDialog(parent), logic_(fields, databasePath, prompts) {
    setWindowTitle(QStringLiteral("Baustelle"));

    // Created in the order in which Tab and Enter walk through them.
    baustelle_ = addLineEdit("Baustelle", false);
    customers_ = new CListCtrlPlus(this);
    customers_->setObjectName(QStringLiteral("Kunden"));
    customers_->setColumns(kCustomerColumns);
    sites_ = new CListCtrlPlus(this);
    sites_->setObjectName(QStringLiteral("Baustellen"));
    sites_->setColumns(kSiteColumns);
    // addButton makes each button auto-default, so a focused button answers Enter; keepEnterOff
    // then takes that away from "Speichern" alone.
    ok_ = addButton(QStringLiteral("OK"));
    cancel_ = addButton(QStringLiteral("Abbrechen"));
    speichern_ = addButton(QStringLiteral("Speichern"));
    kunde_ = addLineEdit("Kunde", true);
    indexKunde_ = addLineEdit("Kundenindex", true);
    kundennummer_ = addLineEdit("Kundennummer", true);
    indexBaustelle_ = addLineEdit("Baustellenindex", true);
    kennzahl_ = addLineEdit("BaustellenKennzahl", true);
    ok_->setDefault(true);
    // Enter never stores a site: "Speichern" neither becomes the default
    // button nor takes Enter while it has the focus.
    keepEnterOff(speichern_);
    buildLayout();

    connect(customers_, &QTreeWidget::itemDoubleClicked, this, &Baustellen::customerChosen);
    connect(sites_, &QTreeWidget::itemDoubleClicked, this, &Baustellen::siteChosen);
    connect(speichern_, &QPushButton::clicked, this, &Baustellen::storeClicked);
    connect(ok_, &QPushButton::clicked, this, &Baustellen::okClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Opened before the lists are filled, since fillCustomers and fillSites read the logic's
    // customers and sites.
    logic_.open();
    fillCustomers();
    fillSites();
    showFields();
    baustelle_->setFocus();
}

// The object name is the given Latin-1 name, so the edits can be looked up by name; read-only
// edits still show the logic's values through showFields.
QLineEdit* Baustellen::addLineEdit(const char* name, bool readOnly) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    if (readOnly) {
        makeReadOnly(edit);
    }
    return edit;
}

QPushButton* Baustellen::addButton(const QString& caption) {
    auto* button = new QPushButton(caption, this);
    // The button's object name is its caption, the same way the edits are named.
    button->setObjectName(caption);
    button->setAutoDefault(true);
    return button;
}

void Baustellen::buildLayout() {
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    auto* grid = new QGridLayout;
    grid->addWidget(label(QStringLiteral("Baustelle")), 0, 0);
    grid->addWidget(baustelle_, 0, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Kunde")), 1, 0);
    grid->addWidget(kunde_, 1, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Kundenindex")), 2, 0);
    grid->addWidget(indexKunde_, 2, 1);
    grid->addWidget(label(QStringLiteral("Kundennummer")), 2, 2);
    grid->addWidget(kundennummer_, 2, 3);
    grid->addWidget(label(QStringLiteral("Baustellenindex")), 3, 0);
    grid->addWidget(indexBaustelle_, 3, 1);
    grid->addWidget(label(QStringLiteral("Baustellen Kennzahl")), 3, 2);
    grid->addWidget(kennzahl_, 3, 3);

    auto* lists = new QHBoxLayout;
    lists->addWidget(customers_, 1);
    lists->addWidget(sites_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(speichern_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(820, 520);
}

// Only the site name is typed by the user; the other fields come from the logic. Each handler
// calls this first, because the following showFields would otherwise overwrite an unsaved name.
void Baustellen::readFields() {
    logic_.fields().baustelle = baustelle_->text();
}

void Baustellen::showFields() {
    const SiteFields& f = logic_.fields();
    baustelle_->setText(f.baustelle);
    kunde_->setText(f.kunde);
    // Numeric fields are shown with QString::number, so an unset value of zero appears as "0".
    indexKunde_->setText(QString::number(f.indexKunde));
    kundennummer_->setText(QString::number(f.kundennummer));
    indexBaustelle_->setText(QString::number(f.indexBaustelle));
    kennzahl_->setText(QString::number(f.kennzahl));
}

void Baustellen::fillCustomers() {
    QList<QStringList> cells;
    for (const CustomerRecord& r : logic_.customers()) {
        cells.append({QString::number(r.index), r.kundennummer, r.kunde});
    }
    fill(customers_, cells);
}

void Baustellen::fillSites() {
    QList<QStringList> cells;
    for (const SiteRecord& r : logic_.sites()) {
        cells.append({QString::number(r.index), QString::number(r.kennzahl), r.baustelle});
    }
    fill(sites_, cells);
}

// The site list is rebuilt after the logic takes the customer, then the fields are shown again.
void Baustellen::customerChosen(QTreeWidgetItem* item) {
    readFields();
    // This is the row's position in the logic's list stored by fill, not the number in its Index
    // column.
    logic_.chooseCustomer(item->data(0, kRowRole).toInt());
    fillSites();
    showFields();
}

void Baustellen::siteChosen(QTreeWidgetItem* item) {
    readFields();
    logic_.chooseSite(item->data(0, kRowRole).toInt());
    showFields();
}

void Baustellen::storeClicked() {
    readFields();
    logic_.store();
    showFields();
}

// The typed name is copied into the fields before accept, so the caller's fields() after OK
// includes it.
void Baustellen::okClicked() {
    readFields();
    accept();
}

// Enter on OK accepts the dialog through okClicked; from any other widget it moves the focus to
// the next one.
void Baustellen::keyPressEvent(QKeyEvent* event) {
    // The buttons take Enter themselves ("Speichern" excepted); from the
    // site name and the lists it walks on.
    if (isEnterKey(event)) {
        if (focusWidget() == ok_) {
            okClicked();
        } else {
            focusNextChild();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}
