/*
 * Evaluates turnover or article statistics over a date range and shows them as a list, with a bar
 * chart in turnover mode, and saves the shown result as CSV. boxesRequest turns the check boxes
 * into a request, and evaluate adds the dates and runs Statistics::run. fill shows a result and
 * keeps it in shown_, which saveCsv writes. The folder last used for a CSV file is kept in
 * QSettings under kCsvFolderKey.
 */
#include "gui/Umsatzstatistik.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "app/ConfigStore.h"
#include "common/Clock.h"
#include "common/TextFile.h"
#include "common/UserPrompts.h"
#include "db/DbError.h"
#include "gui/BarChart.h"
#include "gui/CListCtrlPlus.h"
#include "gui/DialogButtons.h"
#include "gui/ToolTips.h"

namespace {

const QString kCsvFolderKey = QStringLiteral("Statistik/CsvOrdner");

// The caption doubles as the object name, so each box can be found by its caption.
QCheckBox* box(const QString& caption, QWidget* parent) {
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(caption);
    return b;
}

}  // namespace

Umsatzstatistik::Umsatzstatistik(const ConfigStore& config, UserPrompts& prompts,
                                 StatisticsMode mode, QWidget* parent)
    : QDialog(parent), config_(config), prompts_(prompts), mode_(mode) {
    const bool turnover = mode == StatisticsMode::Turnover;
    setWindowTitle(turnover ? QStringLiteral("Umsatzstatistik für Dudivo Zadira")
                            : QStringLiteral("Artikelstatistik für Dudivo Zadira"));
    // By default the path is asked for through the file dialog; saveCsv only calls this member, so
    // this is the one place that picks the path.
    chooseCsvFile_ = [this] { return askCsvFile(); };

    const int year = Clock::today().year();
    // The range starts as the whole current year, from 1 January to 31 December.
    von_ = new QLineEdit(Statistics::dateText(QDate(year, 1, 1)), this);
    von_->setObjectName(QStringLiteral("Von"));
    bis_ = new QLineEdit(Statistics::dateText(QDate(year, 12, 31)), this);
    bis_->setObjectName(QStringLiteral("Bis"));
    for (QLineEdit* field : {von_, bis_}) {
        giveToolTip(field, QStringLiteral("Datum TT.MM.JJJJ; leer: ohne Grenze"));
    }
    // The year box is always checked and cannot be changed; only Monat, KD, GT and Int.Ref. change
    // the request.
    QCheckBox* yearBox = box(QStringLiteral("Jahr"), this);
    yearBox->setChecked(true);
    yearBox->setEnabled(false);
    month_ = box(QStringLiteral("Monat"), this);
    kd_ = box(QStringLiteral("KD"), this);
    gt_ = box(QStringLiteral("GT"), this);
    ref_ = box(QStringLiteral("Int.Ref."), this);

    list_ = new CListCtrlPlus(this);
    list_->setObjectName(turnover ? QStringLiteral("Umsätze") : QStringLiteral("Artikel"));
    list_->setGridLines(true);
    chart_ = new BarChart(this);
    chart_->setObjectName(QStringLiteral("Diagramm"));
    // Quantities of different units add up to nothing worth a bar.
    chart_->setVisible(turnover);

    // Evaluating only reads, so it may take Enter.
    QPushButton* run = plainButton(QStringLiteral("Auswerten"), this);
    run->setAutoDefault(true);
    run->setDefault(true);
    save_ = plainButton(QStringLiteral("Als CSV speichern"), this);
    giveToolTip(save_,
                QStringLiteral("Speichert die Liste als CSV-Datei für eine Tabellenkalkulation"));
    save_->setEnabled(false);
    QPushButton* close = plainButton(QStringLiteral("Schließen"), this);
    connect(run, &QPushButton::clicked, this, &Umsatzstatistik::evaluate);
    connect(save_, &QPushButton::clicked, this, &Umsatzstatistik::saveCsv);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Von"), this), 0, 0);
    fields->addWidget(von_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Bis"), this), 1, 0);
    fields->addWidget(bis_, 1, 1);
    auto* boxes = new QHBoxLayout;
    for (QCheckBox* b : {yearBox, month_, kd_, gt_, ref_}) {
        boxes->addWidget(b);
    }
    boxes->addStretch();
    fields->addLayout(boxes, 2, 0, 1, 3);
    fields->setColumnStretch(2, 1);

    auto* results = new QHBoxLayout;
    results->addWidget(list_, 3);
    results->addWidget(chart_, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(run);
    buttons->addWidget(save_);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(results, 1);
    layout->addLayout(buttons);
    resize(turnover ? 1000 : 900, 520);
    // Filling with the current boxes' columns and no rows shows the headings before the first
    // evaluation and keeps saving disabled.
    fill(StatisticsResult{Statistics::columns(boxesRequest()), {}, {}});
}

StatisticsRequest Umsatzstatistik::boxesRequest() const {
    // Only the mode and the boxes are set here; evaluate adds the dates after parsing them.
    StatisticsRequest request;
    request.mode = mode_;
    request.month = month_->isChecked();
    request.kd = kd_->isChecked();
    request.gt = gt_->isChecked();
    request.ref = ref_->isChecked();
    return request;
}

void Umsatzstatistik::evaluate() {
    StatisticsRequest request = boxesRequest();
    StatisticsResult result;
    result.columns = Statistics::columns(request);
    const std::optional<QDate> von = Statistics::parseDate(von_->text());
    const std::optional<QDate> bis = Statistics::parseDate(bis_->text());
    // A bad date clears the list to bare headings, so no earlier rows remain to be saved. Focus
    // goes to Von if it is wrong, otherwise to Bis.
    if (!von || !bis) {
        fill(result);
        prompts_.message(Statistics::invalidDateMessage());
        QLineEdit* wrong = !von ? von_ : bis_;
        wrong->setFocus();
        wrong->selectAll();
        return;
    }
    request.von = *von;
    request.bis = *bis;
    // Years of article rows take a while.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<QString> failure;
    try {
        // If the query throws, result keeps the columns and no rows, so the list is cleared and
        // the error is shown after the cursor is restored.
        result = Statistics::run(config_.databasePath(), request);
    } catch (const DbError& error) {
        failure = error.text();
    }
    fill(result);
    // The cursor is restored before any message box, which would otherwise appear with the wait
    // cursor.
    QGuiApplication::restoreOverrideCursor();
    if (failure) {
        prompts_.message(*failure);
    }
}

void Umsatzstatistik::fill(const StatisticsResult& result) {
    // shown_ is what saveCsv writes, so the CSV always matches the list on screen even if the
    // boxes changed since.
    shown_ = result;
    list_->clear();
    QList<ReportColumn> columns;
    for (const StatisticsColumn& column : result.columns) {
        columns.append(ReportColumn{column.heading, column.width, column.alignment});
    }
    list_->setColumns(columns);
    list_->addRows(result.rows);
    chart_->setBars(result.bars);
    // Saving is only possible when there is at least one row.
    save_->setEnabled(!result.rows.isEmpty());
}

void Umsatzstatistik::saveCsv() {
    const std::optional<QString> path = chooseCsvFile_();
    if (!path) {
        return;
    }
    // Failure comes back as a non-empty text; an empty text means the file was written.
    const QString error = TextFile::writeAtomically(*path, Statistics::csv(shown_));
    if (!error.isEmpty()) {
        prompts_.message(error);
    }
}

std::optional<QString> Umsatzstatistik::askCsvFile() {
    QSettings settings;
    QString folder = settings.value(kCsvFolderKey).toString();
    // A stored folder that is missing or no longer a directory falls back to the workspace folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = config_.workspace().folder();
    }
    const QString name = mode_ == StatisticsMode::Turnover ? QStringLiteral("Umsatzstatistik.csv")
                                                           : QStringLiteral("Artikelstatistik.csv");
    QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Als CSV speichern"),
                                                  QDir(folder).filePath(name),
                                                  QStringLiteral("CSV-Dateien (*.csv)"));
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    // A name typed without an extension gets .csv, e.g. Jahr becomes Jahr.csv, while Jahr.txt
    // stays as typed.
    if (QFileInfo(chosen).suffix().isEmpty()) {
        chosen += QStringLiteral(".csv");
    }
    // The chosen file's folder is remembered for the next save, and only once a file was actually
    // chosen.
    settings.setValue(kCsvFolderKey, QFileInfo(chosen).absolutePath());
    return chosen;
}
