#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "catalogs/Statistics.h"

class BarChart;
class CListCtrlPlus;
class ConfigStore;
class QCheckBox;
class QLineEdit;
class QPushButton;
class UserPrompts;

// "Umsatzstatistik" and "Artikelstatistik" for the housing authority: the
// date range and groupings, the list that "Auswerten" fills, beside it the
// turnover chart, and "Als CSV speichern" for a spreadsheet.
class Umsatzstatistik : public QDialog {
    Q_OBJECT

  public:
    Umsatzstatistik(const ConfigStore& config, UserPrompts& prompts, StatisticsMode mode,
                    QWidget* parent = nullptr);

    // The file to save to; the save dialog unless a test answers.
    void setChooseCsvFile(std::function<std::optional<QString>()> choose) {
        chooseCsvFile_ = std::move(choose);
    }

    CListCtrlPlus* list() const { return list_; }
    BarChart* chart() const { return chart_; }
    const StatisticsResult& shown() const { return shown_; }

    // "Auswerten": the list anew with the columns of the boxes. A date that
    // is none, or a failing database, leaves it without rows.
    void evaluate();
    // "Als CSV speichern": the list as shown.
    void saveCsv();

  private:
    // The mode and groupings of the boxes, without dates.
    StatisticsRequest boxesRequest() const;
    void fill(const StatisticsResult& result);
    std::optional<QString> askCsvFile();

    const ConfigStore& config_;
    UserPrompts& prompts_;
    StatisticsMode mode_;
    std::function<std::optional<QString>()> chooseCsvFile_;
    StatisticsResult shown_;
    QLineEdit* von_;
    QLineEdit* bis_;
    QCheckBox* month_;
    QCheckBox* kd_;
    QCheckBox* gt_;
    QCheckBox* ref_;
    CListCtrlPlus* list_;
    BarChart* chart_;
    QPushButton* save_;
};
