/*
 * Builds the form of a document window and moves data between its widgets and the given
 * CQuabexDoc. Each text field is registered with an accessor that returns a reference to its
 * string in the document header. take() writes every edit into the document through that list, and
 * showHeader() writes the document back the same way. The row list is a QTableView over a
 * RowTableModel of the document. showRows() pushes the document's selection into it while
 * syncingSelection_ is set, and the selection handlers copy the user's selection back only when it
 * is not set.
 */
#include "gui/DocumentForm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ConfigStore.h"
#include "common/GermanDate.h"
#include "document/CQuabexDoc.h"
#include "document/ClientMode.h"
#include "gui/ButtonIcons.h"
#include "gui/CommandTable.h"
#include "gui/ListColumns.h"
#include "gui/ReadOnlyField.h"
#include "gui/RowTableModel.h"
#include "gui/ToolTips.h"

namespace {

// Used by showHeader for every field. When a refresh finds the document already equal to what the
// user typed, that field is left alone.
void setTextIfDifferent(QLineEdit* edit, const QString& text) {
    // Setting an equal text would still move the cursor of the field the
    // user is typing in.
    if (edit->text() != text) {
        edit->setText(text);
        // A long text (the address block) shows its beginning.
        if (!edit->hasFocus()) {
            edit->setCursorPosition(0);
        }
    }
}

// The header is one grid of three label and field column pairs.
enum HeaderColumn {
    // The values 0 to 5 are the grid's column numbers. Each build function puts its captions in
    // the even columns and its fields in the odd column to their right.
    DocumentLabel,
    DocumentField,
    CustomerLabel,
    CustomerField,
    InfoLabel,
    InfoField
};

// With no margins, a nested row lines up with the single widgets in the neighbouring grid cells.
QHBoxLayout* row() {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

}  // namespace

// connectSelection must come after buildRowList, because it needs the selection model of rowList_.
// Appending the Spezialinfo fields must come after buildInfoColumn has created them.
DocumentForm::DocumentForm(const ConfigStore& config, CQuabexDoc& doc, QWidget* parent)
    : QWidget(parent), config_(config), doc_(doc) {
    setObjectName(QStringLiteral("DocumentForm"));
    // Widgets are made in reading order, which is also the tab order.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->setSpacing(8);

    auto* header = new QGridLayout;
    header->setHorizontalSpacing(8);
    header->setVerticalSpacing(4);
    buildDocumentColumn(header);
    buildCustomerColumn(header);
    buildInfoColumn(header);
    // Room between the column pairs.
    header->setColumnMinimumWidth(DocumentField, 150);
    header->setColumnMinimumWidth(CustomerField, 330);
    header->setColumnMinimumWidth(InfoField, 150);
    // Adds a 14 px left margin to the caption widgets of the second and third pairs. Cells that
    // hold a layout or nothing are skipped because they have no widget.
    for (int column : {CustomerLabel, InfoLabel}) {
        for (int r = 0; r < header->rowCount(); ++r) {
            if (QLayoutItem* item = header->itemAtPosition(r, column); item && item->widget()) {
                item->widget()->setContentsMargins(14, 0, 0, 0);
            }
        }
    }
    // Spare width is split 3:5:3, so the customer field column gets 5/11 of it.
    header->setColumnStretch(DocumentField, 3);
    header->setColumnStretch(CustomerField, 5);
    header->setColumnStretch(InfoField, 3);
    outer->addLayout(header);

    auto* body = new QGridLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setHorizontalSpacing(5);
    body->setVerticalSpacing(5);
    // The command row sits above the list at cell (0,1), and the row buttons sit to its left at
    // cell (1,0). Cell (0,0) stays empty.
    body->addWidget(buildButtons(static_cast<int>(ButtonPlace::CommandRow)), 0, 1);
    body->addWidget(buildButtons(static_cast<int>(ButtonPlace::RowColumn)), 1, 0);
    buildRowList();
    body->addWidget(rowList_, 1, 1);
    // Only row 1 and column 1 stretch, so the row list takes all the spare space.
    body->setRowStretch(1, 1);
    body->setColumnStretch(1, 1);
    outer->addLayout(body, 1);

    // Spezialinfo1, 2 and 5 have no handler of their own.
    for (int i : {0, 1, 4}) {
        plainFields_.append(spezialinfo_[i]);
    }
    // Needs rowList_ and its selection model from buildRowList.
    connectSelection();
}

// The accessor returns a reference into the document header, so the same lambda serves for reading
// in showHeader and for writing in take. The field is also appended to textFieldList_.
QLineEdit* DocumentForm::addTextField(const QString& name,
                                      std::function<QString&(CQuabexDoc&)> field) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    textBindings_.append({edit, std::move(field)});
    textFieldList_.append(edit);
    return edit;
}

// These fields have no binding. showHeader sets their text itself, and take never reads them.
QLineEdit* DocumentForm::addReadOnlyField(const QString& name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    makeReadOnly(edit, false);
    edit->setFixedWidth(60);
    return edit;
}

void DocumentForm::buildDocumentColumn(QGridLayout* grid) {
    dokumenteIndex_ = addReadOnlyField(QStringLiteral("DokumenteIndex"));
    giveToolTip(dokumenteIndex_, QStringLiteral("Primärschlüssel der Dokumentenliste"));
    grid->addWidget(label(QStringLiteral("Dokumente Index")), 0, DocumentLabel);
    grid->addWidget(dokumenteIndex_, 0, DocumentField, Qt::AlignLeft);

    // Also kept in fortlaufendeNummer_.
    QLineEdit* nummer = fortlaufendeNummer_ =
        addTextField(QStringLiteral("FortlaufendeNummer"),
                     [](CQuabexDoc& d) -> QString& { return d.header.fortlaufendeNummer; });
    giveToolTip(nummer, QStringLiteral("Rechnungsnummer"));
    plainFields_.append(nummer);
    grid->addWidget(label(QStringLiteral("Fortl. Nummer")), 1, DocumentLabel);
    grid->addWidget(nummer, 1, DocumentField);

    // The date has no text binding. The text field and the picker share one cell, setUp shows only
    // one of them, and take reads whichever is enabled.
    dateText_ = new QLineEdit(this);
    dateText_->setObjectName(QStringLiteral("Datum"));
    datePicker_ = new QDateEdit(this);
    datePicker_->setObjectName(QStringLiteral("DatumPicker"));
    datePicker_->setCalendarPopup(true);
    datePicker_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    QHBoxLayout* dates = row();
    dates->addWidget(dateText_);
    dates->addWidget(datePicker_);
    grid->addWidget(label(QStringLiteral("Datum")), 2, DocumentLabel);
    grid->addLayout(dates, 2, DocumentField);

    QLineEdit* heading =
        addTextField(QStringLiteral("Ueberschrift"),
                     [](CQuabexDoc& d) -> QString& { return d.header.ueberschrift; });
    plainFields_.append(heading);
    grid->addWidget(label(QStringLiteral("Überschrift")), 3, DocumentLabel);
    grid->addWidget(heading, 3, DocumentField);

    // The boxes are not in textBindings_. showHeader sets them from the header's flags.
    rechnung_ = new QCheckBox(QStringLiteral("Rechnung"));
    rechnung_->setObjectName(QStringLiteral("Rechnung"));
    anbot_ = new QCheckBox(QStringLiteral("Anbot"));
    anbot_->setObjectName(QStringLiteral("Anbot"));
    ww_ = new QCheckBox(QStringLiteral("Dudivo Zadira"));
    ww_->setObjectName(QStringLiteral("WW"));
    QHBoxLayout* types = row();
    types->addWidget(rechnung_);
    types->addWidget(anbot_);
    types->addWidget(ww_);
    types->addStretch();
    grid->addLayout(types, 4, DocumentField);

    mwst_ = addTextField(QStringLiteral("MWST"),
                         [](CQuabexDoc& d) -> QString& { return d.header.mwst; });
    mwst_->setFixedWidth(60);
    QHBoxLayout* vat = row();
    vat->addWidget(mwst_);
    vat->addWidget(label(QStringLiteral("%")));
    vat->addStretch();
    grid->addWidget(label(QStringLiteral("MWST")), 5, DocumentLabel);
    grid->addLayout(vat, 5, DocumentField);

    automatischerRabatt_ = new QCheckBox(QStringLiteral("Automatischer Rabatt"));
    automatischerRabatt_->setObjectName(QStringLiteral("AutomatischerRabatt"));
    rabattSatz_ =
        addTextField(QStringLiteral("AutomatischerRabattSatz"),
                     [](CQuabexDoc& d) -> QString& { return d.header.automatischerRabatt; });
    rabattSatz_->setFixedWidth(60);
    QHBoxLayout* rate = row();
    rate->addWidget(automatischerRabatt_);
    rate->addWidget(rabattSatz_);
    rate->addWidget(label(QStringLiteral("%")));
    rate->addStretch();
    // The row spans the caption column and the field column, and its checkbox stands where the
    // caption would be.
    grid->addLayout(rate, 6, DocumentLabel, 1, 2);
}

void DocumentForm::buildCustomerColumn(QGridLayout* grid) {
    QLineEdit* kunde = addTextField(QStringLiteral("Kunde"),
                                    [](CQuabexDoc& d) -> QString& { return d.header.kunde; });
    plainFields_.append(kunde);
    auto* kundeBearbeiten = new QPushButton(QStringLiteral("Bearbeiten"));
    kundeBearbeiten->setObjectName(QStringLiteral("KundeBearbeiten"));
    connect(kundeBearbeiten, &QPushButton::clicked, this, &DocumentForm::editCustomerClicked);
    QHBoxLayout* customer = row();
    customer->addWidget(kunde, 1);
    customer->addWidget(kundeBearbeiten);
    grid->addWidget(label(QStringLiteral("Kunde")), 0, CustomerLabel);
    grid->addLayout(customer, 0, CustomerField);

    indexKunde_ = addReadOnlyField(QStringLiteral("IndexKunde"));
    giveToolTip(indexKunde_, QStringLiteral("Primärschlüssel der Kundentabelle"));
    kundennummer_ = addReadOnlyField(QStringLiteral("Kundennummer"));
    kundennummer_->setFixedWidth(100);
    QHBoxLayout* numbers = row();
    numbers->addWidget(indexKunde_);
    numbers->addSpacing(12);
    numbers->addWidget(label(QStringLiteral("Nr")));
    numbers->addWidget(kundennummer_);
    numbers->addStretch();
    grid->addWidget(label(QStringLiteral("Index")), 1, CustomerLabel);
    grid->addLayout(numbers, 1, CustomerField);

    QLineEdit* kopf = addTextField(QStringLiteral("Kopf"),
                                   [](CQuabexDoc& d) -> QString& { return d.header.kopf; });
    grid->addWidget(label(QStringLiteral("Kopf (Ausgabe)")), 2, CustomerLabel);
    grid->addWidget(kopf, 2, CustomerField);

    QLineEdit* baustelle = addTextField(
        QStringLiteral("Baustelle"), [](CQuabexDoc& d) -> QString& { return d.header.baustelle; });
    plainFields_.append(baustelle);
    indexBaustelle_ = addReadOnlyField(QStringLiteral("IndexBaustelle"));
    giveToolTip(indexBaustelle_, QStringLiteral("Primärschlüssel der Baustellentabelle"));
    auto* baustelleBearbeiten = new QPushButton(QStringLiteral("Bearbeiten"));
    baustelleBearbeiten->setObjectName(QStringLiteral("BaustelleBearbeiten"));
    connect(baustelleBearbeiten, &QPushButton::clicked, this, &DocumentForm::editSiteClicked);
    QHBoxLayout* site = row();
    site->addWidget(baustelle, 1);
    site->addWidget(indexBaustelle_);
    site->addWidget(baustelleBearbeiten);
    grid->addWidget(label(QStringLiteral("Baustelle")), 3, CustomerLabel);
    grid->addLayout(site, 3, CustomerField);

    // Each entry pairs an object name with a pointer to a member of PeriodParts. The lambda below
    // captures that member and binds the field to it inside header.zeitraum.
    const struct {
        const char* name;
        QString PeriodParts::*part;
    } parts[6] = {
        {"VonTag", &PeriodParts::vonTag},     {"VonMonat", &PeriodParts::vonMonat},
        {"VonJahr", &PeriodParts::vonJahr},   {"BisTag", &PeriodParts::bisTag},
        {"BisMonat", &PeriodParts::bisMonat}, {"BisJahr", &PeriodParts::bisJahr},
    };
    const int digitWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    QHBoxLayout* period = row();
    for (int i = 0; i < 6; ++i) {
        // Writes "von" before the first part and "bis" before the fourth. The second group is set
        // off by 12 px.
        if (i == 0 || i == 3) {
            if (i == 3) {
                period->addSpacing(12);
            }
            period->addWidget(label(QString::fromLatin1(i == 0 ? "von" : "bis")));
        }
        QString PeriodParts::*member = parts[i].part;
        period_[i] =
            addTextField(QString::fromLatin1(parts[i].name),
                         [member](CQuabexDoc& d) -> QString& { return d.header.zeitraum.*member; });
        // Parts 2 and 5 are years and hold 4 digits; the others hold 2. With a digit 7 px wide, a
        // year field is 7*4+16 = 44 px and a day field is 30 px.
        const int digits = (i == 2 || i == 5) ? 4 : 2;
        period_[i]->setMaxLength(digits);
        period_[i]->setFixedWidth(digitWidth * digits + 16);
        period->addWidget(period_[i]);
    }
    period->addStretch();
    grid->addWidget(label(QStringLiteral("Zeit d. Ausf.")), 4, CustomerLabel);
    grid->addLayout(period, 4, CustomerField);

    auftragssumme_ = addTextField(QStringLiteral("Auftragssumme"),
                                  [](CQuabexDoc& d) -> QString& { return d.header.auftragssumme; });
    QLineEdit* arbeitsbeginn =
        addTextField(QStringLiteral("Arbeitsbeginn"),
                     [](CQuabexDoc& d) -> QString& { return d.header.arbeitsbeginn; });
    plainFields_.append(arbeitsbeginn);
    QHBoxLayout* order = row();
    order->addWidget(auftragssumme_, 1);
    order->addSpacing(12);
    order->addWidget(label(QStringLiteral("Arbeitsbeginn")));
    order->addWidget(arbeitsbeginn, 1);
    grid->addWidget(label(QStringLiteral("Auftragssumme")), 5, CustomerLabel);
    grid->addLayout(order, 5, CustomerField);

    nurManuell_ = new QCheckBox(QStringLiteral("Seitenumbrüche nur manuell"));
    nurManuell_->setObjectName(QStringLiteral("SeitenumbruecheNurManuell"));
    grid->addWidget(nurManuell_, 6, CustomerField);
}

// The captions start empty. showHeader fills them from ClientMode::labels, so they follow the
// document's client flag.
void DocumentForm::buildInfoColumn(QGridLayout* grid) {
    for (int i = 0; i < 5; ++i) {
        spezialinfoLabels_[i] = label(QString());
        spezialinfoLabels_[i]->setObjectName(QStringLiteral("LabelSpezialinfo%1").arg(i + 1));
        // i is captured by value, so each lambda keeps its own index.
        spezialinfo_[i] = addTextField(QStringLiteral("Spezialinfo%1").arg(i + 1),
                                       [i](CQuabexDoc& d) -> QString& {
                                           return d.header.spezialinfo[static_cast<size_t>(i)];
                                       });
        grid->addWidget(spezialinfoLabels_[i], i, InfoLabel);
        grid->addWidget(spezialinfo_[i], i, InfoField);
    }
    zusatzinfoLabel_ = label(QString());
    zusatzinfoLabel_->setObjectName(QStringLiteral("LabelZusatzinfo"));
    QLineEdit* zusatzinfo =
        addTextField(QStringLiteral("Zusatzinfo"),
                     [](CQuabexDoc& d) -> QString& { return d.header.zusatzinfo; });
    plainFields_.append(zusatzinfo);
    grid->addWidget(zusatzinfoLabel_, 5, InfoLabel);
    grid->addWidget(zusatzinfo, 5, InfoField);
}

// A Spezialinfo field gets its current caption, or "Spezialinfo3" and the like while the caption
// is empty. Zusatzinfo works the same way. Every other field is looked up by object name, and an
// unlisted name such as "IndexKunde" is returned as is. A null field gives an empty string.
QString DocumentForm::caption(const QWidget* field) const {
    for (int i = 0; i < 5; ++i) {
        if (field == spezialinfo_[i]) {
            const QString text = spezialinfoLabels_[i]->text();
            return text.isEmpty() ? QStringLiteral("Spezialinfo%1").arg(i + 1) : text;
        }
    }
    const QString name = field ? field->objectName() : QString();
    if (name == QLatin1String("Zusatzinfo")) {
        const QString text = zusatzinfoLabel_->text();
        return text.isEmpty() ? name : text;
    }
    static const QHash<QString, QString> captions = {
        {QStringLiteral("FortlaufendeNummer"), QStringLiteral("Fortl. Nummer")},
        {QStringLiteral("Datum"), QStringLiteral("Datum")},
        {QStringLiteral("DatumPicker"), QStringLiteral("Datum")},
        {QStringLiteral("Ueberschrift"), QStringLiteral("Überschrift")},
        {QStringLiteral("MWST"), QStringLiteral("MWST")},
        {QStringLiteral("AutomatischerRabattSatz"), QStringLiteral("Automatischer Rabatt")},
        {QStringLiteral("Kunde"), QStringLiteral("Kunde")},
        {QStringLiteral("Kopf"), QStringLiteral("Kopf (Ausgabe)")},
        {QStringLiteral("Baustelle"), QStringLiteral("Baustelle")},
        {QStringLiteral("VonTag"), QStringLiteral("Zeit d. Ausf.")},
        {QStringLiteral("VonMonat"), QStringLiteral("Zeit d. Ausf.")},
        {QStringLiteral("VonJahr"), QStringLiteral("Zeit d. Ausf.")},
        {QStringLiteral("BisTag"), QStringLiteral("Zeit d. Ausf.")},
        {QStringLiteral("BisMonat"), QStringLiteral("Zeit d. Ausf.")},
        {QStringLiteral("BisJahr"), QStringLiteral("Zeit d. Ausf.")},
        {QStringLiteral("Auftragssumme"), QStringLiteral("Auftragssumme")},
        {QStringLiteral("Arbeitsbeginn"), QStringLiteral("Arbeitsbeginn")},
    };
    return captions.value(name, name);
}

// The model reads doc_ directly. The view never edits cells.
void DocumentForm::buildRowList() {
    model_ = new RowTableModel(doc_, this);
    rowList_ = new QTableView(this);
    rowList_->setObjectName(QStringLiteral("Positionen"));
    rowList_->setModel(model_);
    rowList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    rowList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    rowList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rowList_->setShowGrid(false);
    rowList_->setAlternatingRowColors(true);
    rowList_->setWordWrap(false);
    // Tab leaves the list instead of moving from cell to cell.
    rowList_->setTabKeyNavigation(false);
    rowList_->verticalHeader()->hide();
    rowList_->verticalHeader()->setDefaultSectionSize(rowList_->fontMetrics().height() + 6);
    // A heading cut short ends in "…".
    rowList_->setHorizontalHeader(new ElidingHeader(Qt::Horizontal, rowList_));
    rowList_->horizontalHeader()->setHighlightSections(false);
    // Allows widths narrower than the header's default minimum.
    rowList_->horizontalHeader()->setMinimumSectionSize(0);
    // A column whose width in the table is 0 is hidden. Every other width is scaled to the list's
    // font.
    for (int column = 0; column < Col::Count; ++column) {
        const int width = RowTableModel::columnWidth(column);
        if (width == 0) {
            rowList_->setColumnHidden(column, true);
        } else {
            rowList_->setColumnWidth(column, scaledColumnWidth(width, rowList_->fontMetrics()));
        }
    }
}

// Every bound edit is copied into its document string, including empty texts.
void DocumentForm::take() {
    for (const TextBinding& binding : textBindings_) {
        binding.field(doc_) = binding.edit->text();
    }
    DocumentHeader& h = doc_.header;
    // The picker is enabled only when setUp chose it, so this follows the same choice.
    if (datePicker_->isEnabled()) {
        h.datum = datePicker_->date();
    } else {
        // An unreadable date keeps the last one; the field's own check
        // reports it when the field is left.
        const QDate typed = GermanDate::parse(dateText_->text());
        if (typed.isValid()) {
            h.datum = typed;
        }
    }
    // The boxes are not taken: each click is a command of its own, which
    // sets its flag in the document as one step.
}

// The inverse of take. The bound fields come first, then the read-only numbers and the date. The
// number fields show 0 when the header holds 0.
void DocumentForm::showHeader() {
    for (const TextBinding& binding : textBindings_) {
        setTextIfDifferent(binding.edit, binding.field(doc_));
    }
    const DocumentHeader& h = doc_.header;
    setTextIfDifferent(dokumenteIndex_, QString::number(h.index));
    setTextIfDifferent(indexKunde_, QString::number(h.indexKunde));
    setTextIfDifferent(kundennummer_, doc_.customer.kundennummer);
    setTextIfDifferent(indexBaustelle_, QString::number(h.indexBaustelle));
    setTextIfDifferent(dateText_, GermanDate::format(h.datum));
    {
        // The blocker stops this refresh from emitting dateChanged to anything connected to the
        // picker.
        const QSignalBlocker blocker(datePicker_);
        datePicker_->setDate(h.datum);
    }
    rechnung_->setChecked(h.rechnung);
    anbot_->setChecked(h.anbot);
    ww_->setChecked(h.ww);
    nurManuell_->setChecked(h.seitenumbruecheNurManuell);
    automatischerRabatt_->setChecked(h.automatischerRabattAktiv);
    // The rate can be typed only while the automatic discount is on.
    rabattSatz_->setEnabled(h.automatischerRabattAktiv);

    const ClientMode::Labels labels = ClientMode::labels(h.ww, config_);
    for (int i = 0; i < 5; ++i) {
        spezialinfoLabels_[i]->setText(labels.spezialinfo[static_cast<size_t>(i)]);
    }
    zusatzinfoLabel_->setText(labels.zusatzinfo);
}

void DocumentForm::showRows() {
    // Restored to its previous value when the function returns. While it is true, the selection
    // and current-row handlers fired by refresh and select do not write into the document.
    const QScopedValueRollback<bool> syncing(syncingSelection_, true);
    model_->refresh();
    QItemSelection selection;
    for (int row : doc_.selectedRows) {
        // Rows outside the list are skipped. For example, selectedRows {2, 7} with 5 rows selects
        // only row 2.
        if (row >= 0 && row < doc_.rowCount()) {
            selection.select(model_->index(row, 0), model_->index(row, Col::Count - 1));
        }
    }
    QItemSelectionModel* model = rowList_->selectionModel();
    model->select(selection, QItemSelectionModel::ClearAndSelect);
    const int mark = doc_.selectionMark;
    // NoUpdate moves the current index without changing the selection. A mark outside the list,
    // including -1, clears the current index.
    model->setCurrentIndex(
        mark >= 0 && mark < doc_.rowCount() ? model_->index(mark, Col::Typ) : QModelIndex(),
        QItemSelectionModel::NoUpdate);
}

void DocumentForm::takeSelection() {
    if (syncingSelection_) {
        return;
    }
    // The set removes rows covered by more than one range, and sorting makes the list ascending.
    // For example, ranges 1–3 and 2–5 give {1, 2, 3, 4, 5}.
    QSet<int> rows;
    for (const QItemSelectionRange& range : rowList_->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            rows.insert(row);
        }
    }
    QList<int> sorted(rows.begin(), rows.end());
    std::sort(sorted.begin(), sorted.end());
    doc_.selectedRows = sorted;
}

QLabel* DocumentForm::label(const QString& text) {
    auto* l = new QLabel(text, this);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// place holds a ButtonPlace as an int. The buttons follow the order of Commands::all, and only
// commands with that place get one. Each button is stored in buttons_ under its command id.
QWidget* DocumentForm::buildButtons(int place) {
    // The buttons show images instead of their captions, so no caption
    // mnemonic competes with the Alt keys of the form.
    auto* bar = new QWidget(this);
    QBoxLayout* layout = place == static_cast<int>(ButtonPlace::CommandRow)
                             ? static_cast<QBoxLayout*>(new QHBoxLayout(bar))
                             : new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const CommandDef& command : Commands::all()) {
        if (static_cast<int>(command.button) != place) {
            continue;
        }
        auto* button = new QPushButton(bar);
        button->setObjectName(QStringLiteral("Button%1").arg(command.id));
        // The accessible name is the caption without its '&' marks.
        button->setAccessibleName(QString(command.buttonCaption).remove(QLatin1Char('&')));
        button->setIcon(ButtonIcons::icon(command.id));
        button->setIconSize(QSize(28, 28));
        button->setFixedSize(46, 40);
        giveToolTip(button, command.buttonTip);
        // A command that is not available yet stays disabled from the start.
        button->setEnabled(command.available());
        // The form only reports the id; whatever is connected to commandClicked carries out the
        // command.
        connect(button, &QPushButton::clicked, this,
                [this, id = command.id] { emit commandClicked(id); });
        buttons_.insert(command.id, button);
        layout->addWidget(button);
    }
    // Keeps the buttons packed at the start of the bar.
    layout->addStretch();
    return bar;
}

// Chooses between the typed date and the picker. Exactly one of them ends up enabled and visible,
// which is what take relies on.
void DocumentForm::setUp(bool picker) {
    dateText_->setEnabled(!picker);
    dateText_->setVisible(!picker);
    datePicker_->setEnabled(picker);
    datePicker_->setVisible(picker);
    // The client flag is set by new documents and by loading, never by hand.
    ww_->setEnabled(false);
    ww_->setVisible(false);
    // Spezialinfo1 is derived from the order number.
    spezialinfo_[0]->setEnabled(false);
}

// The double-click handler is not guarded by syncingSelection_. It sets the mark before emitting,
// so receivers find the clicked row as the mark.
void DocumentForm::connectSelection() {
    QItemSelectionModel* selection = rowList_->selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { takeSelection(); });
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!syncingSelection_) {
                    // An invalid current index, when no row is current, becomes -1.
                    doc_.selectionMark = current.isValid() ? current.row() : -1;
                }
            });
    connect(rowList_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            doc_.selectionMark = index.row();
            emit rowDoubleClicked(index.row());
        }
    });
}
