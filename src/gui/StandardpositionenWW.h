#pragma once

#include <QDialog>
#include <QList>

#include "catalogs/PriceListSearch.h"

class CListCtrlPlus;
class QLineEdit;
class QPushButton;
class UserPrompts;

// "Standardpositionen WW": the keyword search in the client's price list.
// After OK, choice() holds the texts of the chosen line.
class StandardpositionenWW : public QDialog {
    Q_OBJECT

  public:
    StandardpositionenWW(const QString& databasePath, int kennzahl, UserPrompts& prompts,
                         QWidget* parent = nullptr);

    const PriceListChoice& choice() const { return choice_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void runSearch();
    void choose();

    // The list: columns, filling, and the line chosen. Kept together so the
    // list control can be exchanged in one place.
    void setUpList();
    void fillList();
    const PriceListRow* selectedRow() const;

    PriceListSearch search_;
    UserPrompts& prompts_;
    QList<PriceListRow> rows_;
    PriceListChoice choice_;

    QLineEdit* keyword_ = nullptr;
    QPushButton* suche_ = nullptr;
    CListCtrlPlus* list_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
