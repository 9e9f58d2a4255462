#pragma once

#include <QDialog>
#include <QString>
#include <optional>

#include "catalogs/CombinationFile.h"
#include "document/DocumentDialogs.h"

class CListCtrlPlus;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class UserPrompts;

// "Kombinationen": lists the combinations of Kombinationen.txt with their
// prices, shows the rows of the one clicked, deletes combinations and hands
// the shown rows with the factor typed to the document.
class Kombinationen : public QDialog {
    Q_OBJECT

  public:
    Kombinationen(const QString& kombinationenFile, CombinationFile::PriceLookup price,
                  UserPrompts& prompts, QWidget* parent = nullptr);

    // After OK: the rows of the lower list and the factor.
    std::optional<CombinationChoice> choice() const { return choice_; }

  private:
    void load();
    void showSelected();
    void deleteCombination();
    void take();

    QString file_;
    CombinationFile::PriceLookup price_;
    UserPrompts& prompts_;
    QTreeWidgetItem* shown_ = nullptr;  // the upper row whose rows the lower list holds
    std::optional<CombinationChoice> choice_;

    CListCtrlPlus* combinations_ = nullptr;
    CListCtrlPlus* rows_ = nullptr;
    QLineEdit* factor_ = nullptr;
    QPushButton* loeschen_ = nullptr;
};
