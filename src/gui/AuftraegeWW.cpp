/*
 * Shows the orders stored in the database in a filterable list and acts on the ticked rows. It
 * downloads new orders through the transfer base class, imports the orders folder again and hands
 * order ids to writeInvoice_. It also stores a completion date and builds a completion report,
 * shown in Fertigstellungsmeldung, a read-only text window with a copy button. reload refills the
 * list from the filter last accepted in shownFilter_. The constructor runs the migration before
 * the first reload, and transferEnded reloads after each transfer.
 */
#include "gui/AuftraegeWW.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ConfigStore.h"
#include "common/GermanDate.h"
#include "common/UserPrompts.h"
#include "db/DbError.h"
#include "db/Migration.h"
#include "gui/CListCtrlPlus.h"
#include "gui/DialogButtons.h"
#include "gui/Fertigstellungsdatum.h"
#include "gui/ToolTips.h"
#include "gui/TransferRunner.h"
#include "orders/OrderDownload.h"
#include "orders/OrderImport.h"

namespace {

// What a row keeps in column 0 besides its texts, so that marking it
// finished can work out its new colour; it moves with the row when sorted.
constexpr int kHasDocumentRole = Qt::UserRole;
// Both roles are set in fill and read back in markFinished, so a row can be restyled without
// reloading it from the database.
constexpr int kCancelledRole = Qt::UserRole + 1;

}  // namespace

// ---------------------------------------------------------------------------

Fertigstellungsmeldung::Fertigstellungsmeldung(const QString& text, QWidget* parent)
    : QDialog(parent), text_(text) {
    setWindowTitle(QStringLiteral("Fertigstellungsmeldung"));
    // The field breaks lines at LF alone; the clipboard gets the CR LF lines.
    auto* field = new QPlainTextEdit(
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    field->setObjectName(QStringLiteral("Fertigstellungsmeldung"));
    field->setReadOnly(true);
    field->setLineWrapMode(QPlainTextEdit::NoWrap);
    QPushButton* copy = plainButton(QStringLiteral("In die Zwischenablage kopieren"), this);
    giveToolTip(copy, QStringLiteral("Kopiert die Meldung, um sie etwa in eine E-Mail einzufügen"));
    QPushButton* close = plainButton(QStringLiteral("Schließen"), this);
    // Copies text_ as passed, with its CR LF line ends, not the field's converted text.
    connect(copy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(text_); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(field, 1);
    layout->addLayout(buttons);
    resize(640, 400);
}

// ---------------------------------------------------------------------------

AuftraegeWW::AuftraegeWW(const ConfigStore& config, UserPrompts& prompts, QWidget* parent)
    : TransferDialog(config, prompts,
                     ConnectionValues{config.value(ConfigKey::FTPServer),
                                      config.value(ConfigKey::Benutzer_Auftraege),
                                      config.value(ConfigKey::Pin_Auftraege)},
                     NewEntries::AtTop, parent) {
    setWindowTitle(QStringLiteral("Aufträge"));
    // markFinished and showCompletionReport act only through these two members, so what is stored
    // here decides how the date is asked and the report shown.
    askDate_ = [this] { return Fertigstellungsdatum::ask(prompts_, this); };
    showReport_ = [this](const QString& text) {
        Fertigstellungsmeldung report(text, this);
        report.exec();
    };
    statusList()->setObjectName(QStringLiteral("Verbindungsstatus"));

    // The checkboxes start unchecked and the first reload reads these fields, so the first list
    // uses the default maximum with both filters off.
    maximum_ = new QLineEdit(QString::number(shownFilter_.maximum), this);
    maximum_->setObjectName(QStringLiteral("Maximale Anzahl"));
    giveToolTip(maximum_, QStringLiteral("So viele Aufträge zeigt die Liste höchstens"));
    onlyUnbilled_ = new QCheckBox(QStringLiteral("Nur nicht abgerechnete Aufträge"), this);
    onlyUnbilled_->setObjectName(onlyUnbilled_->text());
    onlyUnfinished_ = new QCheckBox(QStringLiteral("Nur unfertige Aufträge"), this);
    onlyUnfinished_->setObjectName(onlyUnfinished_->text());

    list_ = new CListCtrlPlus2(this);
    list_->setObjectName(QStringLiteral("Aufträge"));
    list_->setGridLines(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    QList<ReportColumn> columns;
    for (const OrdersList::Column& column : OrdersList::columns()) {
        columns.append(ReportColumn{column.title, column.width});
    }
    list_->setColumns(columns);
    // The four font combinations are made once here, so styleRow only has to pick one per row.
    plainFont_ = list_->font();
    boldFont_ = plainFont_;
    boldFont_.setBold(true);
    struckFont_ = plainFont_;
    struckFont_.setStrikeOut(true);
    boldStruckFont_ = boldFont_;
    boldStruckFont_.setStrikeOut(true);

    QPushButton* download =
        addButton(QStringLiteral("Neue Aufträge herunterladen"),
                  QStringLiteral("Lädt die neuen Aufträge vom Server herunter und liest sie ein"));
    QPushButton* invoice =
        addButton(QStringLiteral("Rechnung schreiben"),
                  QStringLiteral("Öffnet für jeden angehakten Auftrag eine neue Rechnung"));
    QPushButton* finished = addButton(
        QStringLiteral("Als Fertig markieren"),
        QStringLiteral("Trägt bei den angehakten Aufträgen ein Fertigstellungsdatum ein"));
    QPushButton* report =
        addButton(QStringLiteral("Fertigstellungsmeldung"),
                  QStringLiteral("Stellt die angehakten Aufträge als Text zum Kopieren zusammen"));
    QPushButton* importAgain =
        addButton(QStringLiteral("Aufträge neu einlesen"),
                  QStringLiteral("Liest alle Auftragsdateien des Auftragsordners noch einmal ein"));
    QPushButton* refresh =
        addButton(QStringLiteral("Aktualisieren"),
                  QStringLiteral("Liest die Liste mit der Anzahl und den Filtern neu ein"));
    QPushButton* close = addButton(QStringLiteral("Schließen"));

    connect(download, &QPushButton::clicked, this, &AuftraegeWW::download);
    connect(invoice, &QPushButton::clicked, this, &AuftraegeWW::writeInvoices);
    connect(finished, &QPushButton::clicked, this, &AuftraegeWW::markFinished);
    connect(report, &QPushButton::clicked, this, &AuftraegeWW::showCompletionReport);
    connect(importAgain, &QPushButton::clicked, this, &AuftraegeWW::importAgain);
    connect(refresh, &QPushButton::clicked, this, &AuftraegeWW::reload);
    connect(close, &QPushButton::clicked, this, &AuftraegeWW::reject);
    connect(list_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { showDetails(item); });
    auto* connection = new QVBoxLayout;
    connection->addLayout(connectionFields());
    connection->addWidget(download);
    connection->addWidget(importAgain);
    connection->addStretch();
    auto* statusColumn = new QVBoxLayout;
    statusColumn->addWidget(new QLabel(QStringLiteral("Verbindungsstatus"), this));
    statusColumn->addWidget(statusList(), 1);
    statusColumn->addWidget(progressBar());
    auto* top = new QHBoxLayout;
    top->addLayout(connection);
    top->addLayout(statusColumn, 1);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Maximale Anzahl"), this));
    filters->addWidget(maximum_);
    filters->addWidget(onlyUnbilled_);
    filters->addWidget(onlyUnfinished_);
    filters->addStretch();
    filters->addWidget(refresh);

    auto* actions = new QHBoxLayout;
    actions->addWidget(invoice);
    actions->addWidget(finished);
    actions->addWidget(report);
    actions->addStretch();
    actions->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(filters);
    layout->addWidget(list_, 1);
    layout->addLayout(actions);
    resize(1000, 700);

    // The orders table (and its folder) must be there before the list reads it.
    try {
        // A DbError is only reported; reload still runs and shows what the table yields, or an
        // empty list.
        Migration::run(config.databasePath(),
                       {Migration::Kind::Short, config.workspace().ordersFolder()});
    } catch (const DbError& error) {
        prompts_.message(error.text());
    }
    reload();
}

void AuftraegeWW::transferEnded() {
    TransferDialog::transferEnded();
    reload();
}

void AuftraegeWW::download() {
    // When the download ends, transferEnded reloads the list, so new orders appear without a
    // manual refresh.
    startTransfer([](FtpTransfer& transfer,
                     const ConfigStore& config) { OrderDownload::run(transfer, config); },
                  /*errorInStatus=*/true);
}

void AuftraegeWW::importAgain() {
    start([config = config_](TransferReport& report) {
        OrderImport::importFolder(config.workspace().ordersFolder(), config.databasePath(), report,
                                  ProtocolLog(config));
    });
}

std::optional<OrderFilter> AuftraegeWW::typedFilter() {
    bool isNumber = false;
    // toInt fails on non-digits and on values beyond int, e.g. "abc" or "3000000000", which gives
    // the first message; "0" or "-5" parse and reach the second.
    const int maximum = maximum_->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        prompts_.message(QStringLiteral("Geben Sie eine ganze Zahl ein."));
        return std::nullopt;
    }
    if (maximum < 1) {
        prompts_.message(
            QStringLiteral("Geben Sie eine ganze Zahl zwischen 1 und 2147483647 ein."));
        return std::nullopt;
    }
    return OrderFilter{maximum, onlyUnbilled_->isChecked(), onlyUnfinished_->isChecked()};
}

void AuftraegeWW::showFilter(const OrderFilter& filter) {
    maximum_->setText(QString::number(filter.maximum));
    onlyUnbilled_->setChecked(filter.onlyUnbilled);
    onlyUnfinished_->setChecked(filter.onlyUnfinished);
}

void AuftraegeWW::reload() {
    // A rejected entry keeps the previous filter. For example, typing "x" reloads with the last
    // accepted maximum and puts that number back in the field.
    if (const std::optional<OrderFilter> filter = typedFilter()) {
        shownFilter_ = *filter;
    } else {
        // The list stays with what it showed; the fields say so again.
        showFilter(shownFilter_);
    }
    QList<OrderListRow> rows;
    try {
        // On a database error rows stays empty, so fill clears the list rather than showing stale
        // rows.
        rows = OrdersList::load(config_.databasePath(), shownFilter_);
    } catch (const DbError& error) {
        prompts_.message(error.text());
    }
    fill(rows);
}

void AuftraegeWW::fill(const QList<OrderListRow>& rows) {
    list_->setUpdatesEnabled(false);
    list_->clear();
    QList<QStringList> texts;
    texts.reserve(rows.size());
    for (const OrderListRow& row : rows) {
        texts.append(row.texts());
    }
    // The rows are styled while they are off the list, so that no cell
    // tells the view of its change: tens of thousands of rows stay quick.
    const QList<QTreeWidgetItem*> items = list_->addRows(texts);
    // items keeps the pointers, so removing every top-level child leaves them alive for styling
    // and re-adding. The indices of items and rows match, which the loop relies on.
    list_->invisibleRootItem()->takeChildren();
    for (qsizetype i = 0; i < items.size(); ++i) {
        QTreeWidgetItem* item = items.at(i);
        const OrderListRow& row = rows.at(i);
        // Every row gets a checkbox in the Check column, unticked after each fill.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(OrdersList::Check, Qt::Unchecked);
        item->setData(OrdersList::Check, kHasDocumentRole, row.hasDocument);
        item->setData(OrdersList::Check, kCancelledRole, row.storno);
        styleRow(item, OrdersList::rowStyle(row));
    }
    list_->addTopLevelItems(items);
    list_->setUpdatesEnabled(true);
}

void AuftraegeWW::styleRow(QTreeWidgetItem* item, const OrderRowStyle& style) {
    // Bold and strike-out combine freely, selecting one of the four fonts made in the constructor.
    const QFont& font = style.bold ? (style.struckOut ? boldStruckFont_ : boldFont_)
                                   : (style.struckOut ? struckFont_ : plainFont_);
    // Made once for all cells: they share the brush and font.
    const QVariant brush = QBrush(style.color);
    const QVariant fontValue = font;
    for (int column = 0; column < list_->columnCount(); ++column) {
        item->setData(column, Qt::ForegroundRole, brush);
        item->setData(column, Qt::FontRole, fontValue);
    }
}

QStringList AuftraegeWW::rowTexts(const QTreeWidgetItem* item) const {
    QStringList texts;
    for (int column = 0; column < list_->columnCount(); ++column) {
        texts.append(item->text(column));
    }
    return texts;
}

QList<QTreeWidgetItem*> AuftraegeWW::tickedItems() const {
    QList<QTreeWidgetItem*> items;
    // checkedRows gives row numbers in the list's current, possibly sorted, order, and row maps
    // each back to its item.
    for (int row : list_->checkedRows()) {
        items.append(list_->row(row));
    }
    return items;
}

void AuftraegeWW::showDetails(QTreeWidgetItem* clicked) {
    const int selected = list_->selectedRow();
    // A selected row wins over the double-clicked item; the clicked item is used only when nothing
    // is selected.
    QTreeWidgetItem* item = selected >= 0 ? list_->row(selected) : clicked;
    if (item == nullptr) {
        return;
    }
    prompts_.information(OrdersList::detailsText(rowTexts(item)));
}

void AuftraegeWW::writeInvoices() {
    QList<int> indexes;
    for (const QTreeWidgetItem* item : tickedItems()) {
        // The Id column text becomes the order number, and a text that is not a number gives 0.
        // All ids are read before any callback runs.
        indexes.append(item->text(OrdersList::Id).toInt());
    }
    for (int index : indexes) {
        if (writeInvoice_) {
            writeInvoice_(index);
        }
    }
    // The dialog closes even when nothing was ticked or no writeInvoice_ is set.
    accept();
}

void AuftraegeWW::markFinished() {
    // The date is asked before the ticks are read; cancelling leaves the database and the list
    // untouched.
    const std::optional<QDate> date = askDate_();
    if (!date) {
        return;
    }
    const QList<QTreeWidgetItem*> ticked = tickedItems();
    QList<int> indexes;
    for (const QTreeWidgetItem* item : ticked) {
        indexes.append(item->text(OrdersList::Id).toInt());
    }
    try {
        // The database is written first and the rows change only after it succeeds, so list and
        // table agree.
        OrdersList::markFinished(config_.databasePath(), indexes, *date);
    } catch (const DbError& error) {
        prompts_.message(error.text());
        return;
    }
    const QString text = GermanDate::format(*date);
    for (QTreeWidgetItem* item : ticked) {
        item->setText(OrdersList::Fertig, text);
        // The row now counts as finished; its other two flags come from the roles set in fill, so
        // the restyle keeps what fill knew about document and cancellation.
        styleRow(item, OrdersList::rowStyle(
                           true, item->data(OrdersList::Check, kHasDocumentRole).toBool(),
                           item->data(OrdersList::Check, kCancelledRole).toBool()));
    }
}

void AuftraegeWW::showCompletionReport() {
    QList<QStringList> texts;
    for (const QTreeWidgetItem* item : tickedItems()) {
        // Each ticked row contributes all its column texts, in the list's current order.
        texts.append(rowTexts(item));
    }
    showReport_(OrdersList::completionReport(texts));
}
