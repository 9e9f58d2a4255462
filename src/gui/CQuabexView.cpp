#include "gui/CQuabexView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ConfigStore.h"
#include "common/GermanDate.h"
#include "common/UserPrompts.h"
#include "db/DbError.h"
#include "document/ClientMode.h"
#include "document/DocumentDialogs.h"
#include "document/PageLayouter.h"
#include "gui/ButtonIcons.h"
#include "gui/CommandIds.h"
#include "gui/RowTableModel.h"
#include "output/FormFile.h"
#include "output/PdfExport.h"
#include "output/PrintJob.h"

using PeriodOfExecution::Part;

namespace {

constexpr int kToolTipDuration = 60000;

QLabel* label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

void setTextIfDifferent(QLineEdit* edit, const QString& text) {
    // Setting an equal text would still move the cursor of the field the
    // user is typing in.
    if (edit->text() != text) {
        edit->setText(text);
    }
}

void giveToolTip(QWidget* widget, const QString& tip) {
    widget->setToolTip(tip);
    widget->setToolTipDuration(kToolTipDuration);
}

bool isEnterKey(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The Alt keys that go straight to the buttons of the form.
int altKeyCommand(const QKeyEvent* key) {
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) {
        return 0;
    }
    switch (key->key()) {
        case Qt::Key_P:
            return CommandId::NewPosition;
        case Qt::Key_T:
            return CommandId::NewText;
        case Qt::Key_K:
            return CommandId::NewCombination;
        case Qt::Key_S:
            return CommandId::FinalSum;
        case Qt::Key_Z:
            return CommandId::Subtotal;
        case Qt::Key_N:
            return CommandId::PriceReduction;
        case Qt::Key_L:
            return CommandId::LoadPosition;
        case Qt::Key_M:
            return CommandId::PageBreak;
        case Qt::Key_D:
            return CommandId::DeleteRow;
        case Qt::Key_Up:
            return CommandId::RowUp;
        case Qt::Key_Down:
            return CommandId::RowDown;
        default:
            return 0;
    }
}

struct ButtonSpec {
    int commandId;
    const char* caption;
    const char* toolTip;
};

const ButtonSpec kCommandButtons[] = {
    {CommandId::NewPosition, "&Neue Position", "Neue Position (Alt + P)"},
    {CommandId::NewText, "&Text einfügen", "Text einfügen (Alt + T)"},
    {CommandId::NewCombination, "&Kombination", "Kombination von Positionen (Alt + K)"},
    {CommandId::FinalSum, "&Endsumme", "Endsumme (Alt + S)"},
    {CommandId::Subtotal, "&Zwischensumme", "Zwischensumme (Alt + Z)"},
    {CommandId::PriceReduction, "&Preisnachlass", "Preisnachlass (Alt + N)"},
    {CommandId::LoadPosition, "Position Laden", "Position laden (Alt + L)"},
    {CommandId::PageBreak, "&Seitenumbruch", "Manueller Seitenumbruch (Alt + M)"},
};

const ButtonSpec kRowButtons[] = {
    {CommandId::DeleteRow, "Position Löschen", "markierte Position löschen (Alt + D)"},
    {CommandId::RowUp, "Position Hinauf", "Position hinauf schieben (Alt + Pfeil hinauf)"},
    {CommandId::RowDown, "Position Hinunter", "Position hinunter schieben (Alt + Pfeil hinunter)"},
};

}  // namespace

CQuabexView::CQuabexView(const ConfigStore& config, UserPrompts& prompts, QWidget* parent)
    : QWidget(parent),
      config_(config),
      prompts_(prompts),
      controller_(config, prompts),
      doc_(controller_.document()),
      editor_(controller_.editor()) {
    setObjectName(QStringLiteral("CQuabexView"));
    buildForm();
    connectHandlers();
    watchChildren();
}

CQuabexView::~CQuabexView() {
    // Children losing the focus while they are torn down must not reach
    // the handlers of a half-destroyed form.
    closing_ = true;
    for (QWidget* child : findChildren<QWidget*>()) {
        child->removeEventFilter(this);
    }
}

void CQuabexView::setDialogs(std::unique_ptr<DocumentDialogs> dialogs) {
    controller_.setDialogs(std::move(dialogs));
}

void CQuabexView::setPageLayouter(std::unique_ptr<PageLayouter> layouter) {
    controller_.setPageLayouter(std::move(layouter));
}

// ---------------------------------------------------------------------------
// The form

QLineEdit* CQuabexView::addTextField(const QString& name,
                                     std::function<QString&(CQuabexDoc&)> field) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    textBindings_.append({edit, std::move(field)});
    return edit;
}

QLineEdit* CQuabexView::addReadOnlyField(const QString& name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFixedWidth(60);
    // Read-only fields look like the window, not like an input.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
    return edit;
}

namespace {

// The header is one grid of three label and field column pairs.
enum HeaderColumn {
    DocumentLabel,
    DocumentField,
    CustomerLabel,
    CustomerField,
    InfoLabel,
    InfoField
};

QHBoxLayout* row() {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

}  // namespace

void CQuabexView::buildDocumentColumn(QGridLayout* grid) {
    dokumenteIndex_ = addReadOnlyField(QStringLiteral("DokumenteIndex"));
    giveToolTip(dokumenteIndex_, QStringLiteral("Primärschlüssel der Dokumentenliste"));
    grid->addWidget(label(QStringLiteral("Dokumente Index"), this), 0, DocumentLabel);
    grid->addWidget(dokumenteIndex_, 0, DocumentField, Qt::AlignLeft);

    QLineEdit* nummer =
        addTextField(QStringLiteral("FortlaufendeNummer"),
                     [](CQuabexDoc& d) -> QString& { return d.header.fortlaufendeNummer; });
    giveToolTip(nummer, QStringLiteral("Rechnungsnummer"));
    focusLeftHandlers_.insert(nummer, [this] { takeForm(); });
    grid->addWidget(label(QStringLiteral("Fortl. Nummer"), this), 1, DocumentLabel);
    grid->addWidget(nummer, 1, DocumentField);

    dateText_ = new QLineEdit(this);
    dateText_->setObjectName(QStringLiteral("Datum"));
    datePicker_ = new QDateEdit(this);
    datePicker_->setObjectName(QStringLiteral("DatumPicker"));
    datePicker_->setCalendarPopup(true);
    datePicker_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    QHBoxLayout* dates = row();
    dates->addWidget(dateText_);
    dates->addWidget(datePicker_);
    grid->addWidget(label(QStringLiteral("Datum"), this), 2, DocumentLabel);
    grid->addLayout(dates, 2, DocumentField);

    QLineEdit* heading =
        addTextField(QStringLiteral("Ueberschrift"),
                     [](CQuabexDoc& d) -> QString& { return d.header.ueberschrift; });
    focusLeftHandlers_.insert(heading, [this] { takeForm(); });
    grid->addWidget(label(QStringLiteral("Überschrift"), this), 3, DocumentLabel);
    grid->addWidget(heading, 3, DocumentField);

    rechnung_ = new QCheckBox(QStringLiteral("Rechnung"), this);
    rechnung_->setObjectName(QStringLiteral("Rechnung"));
    anbot_ = new QCheckBox(QStringLiteral("Anbot"), this);
    anbot_->setObjectName(QStringLiteral("Anbot"));
    ww_ = new QCheckBox(QStringLiteral("Dudivo Zadira"), this);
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
    vat->addWidget(label(QStringLiteral("%"), this));
    vat->addStretch();
    grid->addWidget(label(QStringLiteral("MWST"), this), 5, DocumentLabel);
    grid->addLayout(vat, 5, DocumentField);

    automatischerRabatt_ = new QCheckBox(QStringLiteral("Automatischer Rabatt"), this);
    automatischerRabatt_->setObjectName(QStringLiteral("AutomatischerRabatt"));
    rabattSatz_ =
        addTextField(QStringLiteral("AutomatischerRabattSatz"),
                     [](CQuabexDoc& d) -> QString& { return d.header.automatischerRabatt; });
    rabattSatz_->setFixedWidth(60);
    QHBoxLayout* rate = row();
    rate->addWidget(automatischerRabatt_);
    rate->addWidget(rabattSatz_);
    rate->addWidget(label(QStringLiteral("%"), this));
    rate->addStretch();
    grid->addLayout(rate, 6, DocumentLabel, 1, 2);
}

void CQuabexView::buildCustomerColumn(QGridLayout* grid) {
    QLineEdit* kunde = addTextField(QStringLiteral("Kunde"),
                                    [](CQuabexDoc& d) -> QString& { return d.header.kunde; });
    focusLeftHandlers_.insert(kunde, [this] { takeForm(); });
    // The customer and site dialogs come with the customer register.
    auto* kundeBearbeiten = new QPushButton(QStringLiteral("Bearbeiten"), this);
    kundeBearbeiten->setObjectName(QStringLiteral("KundeBearbeiten"));
    kundeBearbeiten->setEnabled(false);
    QHBoxLayout* customer = row();
    customer->addWidget(kunde, 1);
    customer->addWidget(kundeBearbeiten);
    grid->addWidget(label(QStringLiteral("Kunde"), this), 0, CustomerLabel);
    grid->addLayout(customer, 0, CustomerField);

    indexKunde_ = addReadOnlyField(QStringLiteral("IndexKunde"));
    giveToolTip(indexKunde_, QStringLiteral("Primärschlüssel der Kundentabelle"));
    kundennummer_ = addReadOnlyField(QStringLiteral("Kundennummer"));
    kundennummer_->setFixedWidth(100);
    QHBoxLayout* numbers = row();
    numbers->addWidget(indexKunde_);
    numbers->addSpacing(12);
    numbers->addWidget(label(QStringLiteral("Nr"), this));
    numbers->addWidget(kundennummer_);
    numbers->addStretch();
    grid->addWidget(label(QStringLiteral("Index"), this), 1, CustomerLabel);
    grid->addLayout(numbers, 1, CustomerField);

    QLineEdit* kopf = addTextField(QStringLiteral("Kopf"),
                                   [](CQuabexDoc& d) -> QString& { return d.header.kopf; });
    grid->addWidget(label(QStringLiteral("Kopf (Ausgabe)"), this), 2, CustomerLabel);
    grid->addWidget(kopf, 2, CustomerField);

    QLineEdit* baustelle = addTextField(
        QStringLiteral("Baustelle"), [](CQuabexDoc& d) -> QString& { return d.header.baustelle; });
    focusLeftHandlers_.insert(baustelle, [this] { takeForm(); });
    indexBaustelle_ = addReadOnlyField(QStringLiteral("IndexBaustelle"));
    giveToolTip(indexBaustelle_, QStringLiteral("Primärschlüssel der Baustellentabelle"));
    auto* baustelleBearbeiten = new QPushButton(QStringLiteral("Bearbeiten"), this);
    baustelleBearbeiten->setObjectName(QStringLiteral("BaustelleBearbeiten"));
    baustelleBearbeiten->setEnabled(false);
    QHBoxLayout* site = row();
    site->addWidget(baustelle, 1);
    site->addWidget(indexBaustelle_);
    site->addWidget(baustelleBearbeiten);
    grid->addWidget(label(QStringLiteral("Baustelle"), this), 3, CustomerLabel);
    grid->addLayout(site, 3, CustomerField);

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
        if (i == 0 || i == 3) {
            if (i == 3) {
                period->addSpacing(12);
            }
            period->addWidget(label(QString::fromLatin1(i == 0 ? "von" : "bis"), this));
        }
        QString PeriodParts::*member = parts[i].part;
        period_[i] =
            addTextField(QString::fromLatin1(parts[i].name),
                         [member](CQuabexDoc& d) -> QString& { return d.header.zeitraum.*member; });
        const int digits = (i == 2 || i == 5) ? 4 : 2;
        period_[i]->setMaxLength(digits);
        period_[i]->setFixedWidth(digitWidth * digits + 16);
        period->addWidget(period_[i]);
    }
    period->addStretch();
    grid->addWidget(label(QStringLiteral("Zeit d. Ausf."), this), 4, CustomerLabel);
    grid->addLayout(period, 4, CustomerField);

    auftragssumme_ = addTextField(QStringLiteral("Auftragssumme"),
                                  [](CQuabexDoc& d) -> QString& { return d.header.auftragssumme; });
    QLineEdit* arbeitsbeginn =
        addTextField(QStringLiteral("Arbeitsbeginn"),
                     [](CQuabexDoc& d) -> QString& { return d.header.arbeitsbeginn; });
    focusLeftHandlers_.insert(arbeitsbeginn, [this] { takeForm(); });
    QHBoxLayout* order = row();
    order->addWidget(auftragssumme_, 1);
    order->addSpacing(12);
    order->addWidget(label(QStringLiteral("Arbeitsbeginn"), this));
    order->addWidget(arbeitsbeginn, 1);
    grid->addWidget(label(QStringLiteral("Auftragssumme"), this), 5, CustomerLabel);
    grid->addLayout(order, 5, CustomerField);

    nurManuell_ = new QCheckBox(QStringLiteral("Seitenumbrüche nur manuell"), this);
    nurManuell_->setObjectName(QStringLiteral("SeitenumbruecheNurManuell"));
    grid->addWidget(nurManuell_, 6, CustomerField);
}

void CQuabexView::buildInfoColumn(QGridLayout* grid) {
    for (int i = 0; i < 5; ++i) {
        spezialinfoLabels_[i] = label(QString(), this);
        spezialinfoLabels_[i]->setObjectName(QStringLiteral("LabelSpezialinfo%1").arg(i + 1));
        spezialinfo_[i] = addTextField(QStringLiteral("Spezialinfo%1").arg(i + 1),
                                       [i](CQuabexDoc& d) -> QString& {
                                           return d.header.spezialinfo[static_cast<size_t>(i)];
                                       });
        grid->addWidget(spezialinfoLabels_[i], i, InfoLabel);
        grid->addWidget(spezialinfo_[i], i, InfoField);
    }
    zusatzinfoLabel_ = label(QString(), this);
    zusatzinfoLabel_->setObjectName(QStringLiteral("LabelZusatzinfo"));
    QLineEdit* zusatzinfo =
        addTextField(QStringLiteral("Zusatzinfo"),
                     [](CQuabexDoc& d) -> QString& { return d.header.zusatzinfo; });
    focusLeftHandlers_.insert(zusatzinfo, [this] { takeForm(); });
    grid->addWidget(zusatzinfoLabel_, 5, InfoLabel);
    grid->addWidget(zusatzinfo, 5, InfoField);
}

QPushButton* CQuabexView::addCommandButton(int commandId, const QString& caption,
                                           const QString& toolTip) {
    // The buttons show images instead of their captions, so no caption
    // mnemonic competes with the Alt keys of the form.
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("Button%1").arg(commandId));
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    button->setIcon(ButtonIcons::commandIcon(commandId));
    button->setIconSize(QSize(28, 28));
    button->setFixedSize(46, 40);
    giveToolTip(button, toolTip);
    button->setEnabled(isCommandAvailable(commandId));
    connect(button, &QPushButton::clicked, this, [this, commandId] { runCommand(commandId); });
    buttons_.insert(commandId, button);
    return button;
}

QWidget* CQuabexView::buildCommandButtons() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    for (const ButtonSpec& spec : kCommandButtons) {
        row->addWidget(addCommandButton(spec.commandId, QString::fromUtf8(spec.caption),
                                        QString::fromUtf8(spec.toolTip)));
    }
    row->addStretch();
    return bar;
}

QWidget* CQuabexView::buildRowButtons() {
    auto* bar = new QWidget(this);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    for (const ButtonSpec& spec : kRowButtons) {
        column->addWidget(addCommandButton(spec.commandId, QString::fromUtf8(spec.caption),
                                           QString::fromUtf8(spec.toolTip)));
    }
    column->addStretch();
    return bar;
}

void CQuabexView::buildRowList() {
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
    rowList_->setTabKeyNavigation(false);
    rowList_->verticalHeader()->hide();
    rowList_->verticalHeader()->setDefaultSectionSize(rowList_->fontMetrics().height() + 6);
    rowList_->horizontalHeader()->setHighlightSections(false);
    rowList_->horizontalHeader()->setMinimumSectionSize(0);
    for (int column = 0; column < Col::Count; ++column) {
        const int width = RowTableModel::columnWidth(column);
        if (width == 0) {
            rowList_->setColumnHidden(column, true);
        } else {
            rowList_->setColumnWidth(column, width);
        }
    }
}

void CQuabexView::buildForm() {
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
    for (int column : {CustomerLabel, InfoLabel}) {
        for (int r = 0; r < header->rowCount(); ++r) {
            if (QLayoutItem* item = header->itemAtPosition(r, column); item && item->widget()) {
                item->widget()->setContentsMargins(14, 0, 0, 0);
            }
        }
    }
    header->setColumnStretch(DocumentField, 3);
    header->setColumnStretch(CustomerField, 5);
    header->setColumnStretch(InfoField, 3);
    outer->addLayout(header);

    auto* body = new QGridLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setHorizontalSpacing(5);
    body->setVerticalSpacing(5);
    body->addWidget(buildCommandButtons(), 0, 1);
    body->addWidget(buildRowButtons(), 1, 0);
    buildRowList();
    body->addWidget(rowList_, 1, 1);
    body->setRowStretch(1, 1);
    body->setColumnStretch(1, 1);
    outer->addLayout(body, 1);
}

void CQuabexView::watchChildren() {
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

void CQuabexView::connectHandlers() {
    // Whatever the user types counts as a change of the document, so that
    // closing the window asks before it is lost.
    for (const TextBinding& binding : textBindings_) {
        connect(binding.edit, &QLineEdit::textEdited, this, [this] { editor_.headerEdited(); });
    }
    connect(dateText_, &QLineEdit::textEdited, this, [this] { editor_.headerEdited(); });
    connect(datePicker_, &QDateEdit::dateChanged, this,
            [this](const QDate& date) { editor_.dateChanged(date); });

    for (int i = 0; i < 6; ++i) {
        connect(period_[i], &QLineEdit::textEdited, this,
                [this, i](const QString& text) { periodPartEdited(static_cast<Part>(i), text); });
    }
    connect(rabattSatz_, &QLineEdit::textEdited, this, [this](const QString& text) {
        perform([this, text] { editor_.automaticRateChanged(text); });
    });

    connect(rechnung_, &QCheckBox::clicked, this,
            [this] { perform([this] { editor_.convertToInvoice(); }); });
    connect(anbot_, &QCheckBox::clicked, this,
            [this] { perform([this] { editor_.convertToQuote(); }); });
    connect(automatischerRabatt_, &QCheckBox::clicked, this,
            [this](bool on) { perform([this, on] { editor_.automaticReductionToggled(on); }); });
    connect(nurManuell_, &QCheckBox::clicked, this,
            [this](bool on) { perform([this, on] { editor_.manualBreaksOnlyToggled(on); }); });

    focusLeftHandlers_.insert(mwst_,
                              [this] { perform([this] { editor_.vatRateLeft(mwst_->text()); }); });
    focusLeftHandlers_.insert(auftragssumme_, [this] {
        perform([this] { editor_.orderSumLeft(auftragssumme_->text()); });
    });
    focusLeftHandlers_.insert(spezialinfo_[2],
                              [this] { perform([this] { editor_.assignSurcharges(); }); });
    focusLeftHandlers_.insert(spezialinfo_[3],
                              [this] { perform([this] { editor_.lookUpObject(); }); });
    focusLeftHandlers_.insert(dateText_, [this] { dateTextLeft(); });
    for (int i : {0, 1, 4}) {
        focusLeftHandlers_.insert(spezialinfo_[i], [this] { takeForm(); });
    }

    QItemSelectionModel* selection = rowList_->selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { takeSelection(); });
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!syncingSelection_) {
                    doc_.selectionMark = current.isValid() ? current.row() : -1;
                }
            });
    connect(rowList_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid()) {
            return;
        }
        doc_.selectionMark = index.row();
        const int row = index.row();
        perform([this, row] { editor_.editRow(row); });
    });
}

// ---------------------------------------------------------------------------
// Set-up and the exchange between form and document

void CQuabexView::initialUpdate() {
    controller_.startNew();

    const bool picker = config_.dtPickerAktivieren();
    dateText_->setEnabled(!picker);
    dateText_->setVisible(!picker);
    datePicker_->setEnabled(picker);
    datePicker_->setVisible(picker);
    // The client flag is set by new documents and by loading, never by hand.
    ww_->setEnabled(false);
    ww_->setVisible(false);
    // Spezialinfo1 is derived from the order number.
    spezialinfo_[0]->setEnabled(false);
    showDocument();
}

void CQuabexView::takeForm() {
    for (const TextBinding& binding : textBindings_) {
        binding.field(doc_) = binding.edit->text();
    }
    DocumentHeader& h = doc_.header;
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
    h.rechnung = rechnung_->isChecked();
    h.anbot = anbot_->isChecked();
    h.ww = ww_->isChecked();
    h.seitenumbruecheNurManuell = nurManuell_->isChecked();
    h.automatischerRabattAktiv = automatischerRabatt_->isChecked();
}

void CQuabexView::showForm() {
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
        const QSignalBlocker blocker(datePicker_);
        datePicker_->setDate(h.datum);
    }
    rechnung_->setChecked(h.rechnung);
    anbot_->setChecked(h.anbot);
    ww_->setChecked(h.ww);
    nurManuell_->setChecked(h.seitenumbruecheNurManuell);
    automatischerRabatt_->setChecked(h.automatischerRabattAktiv);
    rabattSatz_->setEnabled(h.automatischerRabattAktiv);

    const ClientMode::Labels labels = ClientMode::labels(h.ww, config_);
    for (int i = 0; i < 5; ++i) {
        spezialinfoLabels_[i]->setText(labels.spezialinfo[static_cast<size_t>(i)]);
    }
    zusatzinfoLabel_->setText(labels.zusatzinfo);
    setWindowTitle(doc_.title());
}

void CQuabexView::showRowsAndSelection() {
    const QScopedValueRollback<bool> syncing(syncingSelection_, true);
    model_->refresh();
    QItemSelection selection;
    for (int row : doc_.selectedRows) {
        if (row >= 0 && row < doc_.rowCount()) {
            selection.select(model_->index(row, 0), model_->index(row, Col::Count - 1));
        }
    }
    QItemSelectionModel* model = rowList_->selectionModel();
    model->select(selection, QItemSelectionModel::ClearAndSelect);
    const int mark = doc_.selectionMark;
    model->setCurrentIndex(
        mark >= 0 && mark < doc_.rowCount() ? model_->index(mark, Col::Typ) : QModelIndex(),
        QItemSelectionModel::NoUpdate);
}

void CQuabexView::takeSelection() {
    if (syncingSelection_) {
        return;
    }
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

void CQuabexView::showDocument() {
    showRowsAndSelection();
    showForm();
    emit statusChanged();
}

// ---------------------------------------------------------------------------
// Commands and handlers

QList<int> CQuabexView::editingCommands() {
    using namespace CommandId;
    return {NewPosition,  NewText,   NewCombination, FinalSum, Subtotal, PriceReduction,
            LoadPosition, PageBreak, DeleteRow,      RowUp,    RowDown};
}

bool CQuabexView::isCommandAvailable(int commandId) {
    // Combinations come with their catalog.
    return editingCommands().contains(commandId) && commandId != CommandId::NewCombination;
}

void CQuabexView::perform(const std::function<void()>& step) {
    if (busy_ || closing_) {
        return;
    }
    const QScopedValueRollback<bool> busy(busy_, true);
    takeForm();
    try {
        step();
    } catch (const DbError& error) {
        prompts_.message(error.text());
    }
    showDocument();
}

void CQuabexView::runCommand(int commandId) {
    if (!isCommandAvailable(commandId)) {
        return;
    }
    const int markBefore = doc_.selectionMark;
    const int rowsBefore = doc_.rowCount();
    perform([this, commandId] {
        using namespace CommandId;
        switch (commandId) {
            case NewPosition:
                editor_.newPosition();
                break;
            case NewText:
                editor_.newText();
                break;
            case FinalSum:
                editor_.finalSum();
                break;
            case Subtotal:
                editor_.subtotal();
                break;
            case PriceReduction:
                editor_.priceReduction();
                break;
            case PageBreak:
                editor_.manualPageBreak();
                break;
            case DeleteRow:
                editor_.deleteSelectedRows();
                break;
            case RowUp:
                editor_.rowUp();
                break;
            case RowDown:
                editor_.rowDown();
                break;
            case LoadPosition:
                editor_.loadPosition();
                break;
            default:
                break;
        }
    });
    // Keep the row the command worked on in sight.
    const int mark = doc_.selectionMark;
    if (mark >= 0 && mark < doc_.rowCount() && mark != markBefore) {
        rowList_->scrollTo(model_->index(mark, Col::Typ));
    } else if (doc_.rowCount() > rowsBefore) {
        rowList_->scrollToBottom();
    }
}

void CQuabexView::activated() {
    perform([this] {
        if (!doc_.header.ueberschrift.isEmpty()) {
            editor_.recalculate();
        }
    });
}

bool CQuabexView::queryClose() {
    if (busy_) {
        return false;
    }
    takeForm();
    if (doc_.modified) {
        switch (prompts_.askYesNoCancel(QStringLiteral("Wollen sie das Dokument speichern?"))) {
            case UserPrompts::Answer::Yes:
                if (!save()) {
                    return false;
                }
                break;
            case UserPrompts::Answer::No:
                break;
            case UserPrompts::Answer::Cancel:
                return false;
        }
    }
    closing_ = true;
    return true;
}

bool CQuabexView::save() {
    if (busy_ || closing_) {
        return false;
    }
    bool saved = false;
    perform(
        [this, &saved] { saved = controller_.save() == DocumentController::SaveResult::Saved; });
    Q_EMIT statusChanged();
    return saved;
}

bool CQuabexView::openStored() {
    bool loaded = false;
    perform([this, &loaded] { loaded = controller_.openStored(); });
    Q_EMIT statusChanged();
    return loaded;
}

void CQuabexView::fillFromOrder(int orderIndex) {
    perform([this, orderIndex] { controller_.fillFromOrder(orderIndex); });
    Q_EMIT statusChanged();
}

int CQuabexView::preparePrinting() {
    int lastPage = 0;
    perform([this, &lastPage] { lastPage = controller_.preparePrinting(); });
    Q_EMIT statusChanged();
    return lastPage;
}

void CQuabexView::print(QPrinter& printer) {
    const int lastPage = preparePrinting();
    if (lastPage <= 0) {
        return;
    }
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, lastPage);
    dialog.setFromTo(1, lastPage);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const int from = printer.printRange() == QPrinter::PageRange ? printer.fromPage() : 1;
    const int to = printer.printRange() == QPrinter::PageRange ? printer.toPage() : lastPage;
    const QString error =
        PrintJob::print(printer, doc_, config_, controller_.formReader(), from, to);
    if (!error.isEmpty()) {
        prompts_.message(error);
    }
}

void CQuabexView::printPreview(QPrinter& printer) {
    const int lastPage = preparePrinting();
    if (lastPage <= 0) {
        return;
    }
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Seitenansicht - ") + doc_.title());
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this, lastPage](QPrinter* target) {
                PrintJob::print(*target, doc_, config_, controller_.formReader(), 1, lastPage);
            });
    preview.resize(900, 1000);
    preview.exec();
}

void CQuabexView::saveAsPdf() {
    if (preparePrinting() <= 0) {
        return;
    }
    const QString suggested =
        doc_.title().trimmed().replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".pdf");
    const QString fileName =
        QFileDialog::getSaveFileName(this, QStringLiteral("Als PDF speichern"),
                                     QDir(config_.workspace().folder()).filePath(suggested),
                                     QStringLiteral("PDF-Dateien (*.pdf)"));
    if (fileName.isEmpty()) {
        return;
    }
    const QString error = PdfExport::write(doc_, fileName, config_);
    if (!error.isEmpty()) {
        prompts_.message(error);
    }
}

void CQuabexView::onFocusLeft(QWidget* field) {
    if (busy_ || closing_) {
        return;
    }
    const auto handler = focusLeftHandlers_.constFind(field);
    if (handler != focusLeftHandlers_.constEnd()) {
        (*handler)();
    }
}

void CQuabexView::periodPartEdited(Part part, const QString& text) {
    if (busy_ || closing_) {
        return;
    }
    const QScopedValueRollback<bool> busy(busy_, true);
    takeForm();
    const PeriodOfExecution::Reaction reaction =
        PeriodOfExecution::partChanged(doc_.header, part, text);
    if (!reaction.message.isEmpty()) {
        prompts_.message(reaction.message);
    }
    showForm();
    if (reaction.moveFocusTo) {
        QLineEdit* next = period_[static_cast<int>(*reaction.moveFocusTo)];
        next->setFocus(Qt::TabFocusReason);
        next->selectAll();
    }
}

void CQuabexView::dateTextLeft() {
    const QString text = dateText_->text();
    perform([this, text] { editor_.dateTextLeft(text); });
}

void CQuabexView::moveFocusToNextControl() {
    QWidget* current = QApplication::focusWidget();
    if (!current || !isAncestorOf(current)) {
        current = this;
    }
    QWidget* candidate = current;
    while ((candidate = candidate->nextInFocusChain()) != current) {
        if (isAncestorOf(candidate) && candidate->isVisible() && candidate->isEnabled() &&
            (candidate->focusPolicy() & Qt::TabFocus) && !candidate->focusProxy()) {
            candidate->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool CQuabexView::handleAltKey(const QKeyEvent* key, bool run) {
    const int commandId = altKeyCommand(key);
    if (commandId == 0) {
        return false;
    }
    QPushButton* button = buttons_.value(commandId);
    if (run && button && button->isEnabled()) {
        button->click();
    }
    return true;
}

bool CQuabexView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // Claiming the key here keeps it from the menu bar's mnemonics
            // (Alt+D, Alt+K, Alt+S): the form's keys win while it has the focus.
            auto* key = static_cast<QKeyEvent*>(event);
            if (altKeyCommand(key) != 0 || isEnterKey(key)) {
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (handleAltKey(key, true)) {
                return true;
            }
            if (isEnterKey(key)) {
                moveFocusToNextControl();
                return true;
            }
            break;
        }
        case QEvent::FocusOut: {
            // A menu or a message box taking the focus for a moment is no
            // leaving of the field.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                if (auto* widget = qobject_cast<QWidget*>(watched)) {
                    onFocusLeft(widget);
                }
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}
