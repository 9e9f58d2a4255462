#pragma once

#include <QDialog>

#include "catalogs/CustomerDialogLogic.h"

class CListCtrlPlus;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class UserPrompts;

// "Kunde": chooses, edits and stores a customer. A thin view over
// CustomerDialogLogic; the caller reads fields() after OK.
class Kundenansicht : public QDialog {
    Q_OBJECT

  public:
    Kundenansicht(const CustomerFields& fields, const QString& databasePath, UserPrompts& prompts,
                  QWidget* parent = nullptr);

    const CustomerFields& fields() const { return logic_.fields(); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLineEdit* addLineEdit(const char* name);
    QPushButton* addButton(const QString& caption);
    void buildLayout();

    void readFields();
    void showFields();
    void fillList();
    // The list item of a row of the logic's list, none when it is not shown.
    QTreeWidgetItem* itemOfRow(int row) const;
    void showStoredRow();

    void rowClicked(QTreeWidgetItem* item);
    void manualHeadClicked(bool on);
    void runSearch();
    void storeClicked();
    void okClicked();

    CustomerDialogLogic logic_;

    QLineEdit* kundennummer_ = nullptr;
    QLineEdit* anrede_ = nullptr;
    QLineEdit* kunde_ = nullptr;
    QLineEdit* adresse_ = nullptr;
    QLineEdit* postleitzahl_ = nullptr;
    QLineEdit* uid_ = nullptr;
    QLineEdit* land_ = nullptr;
    QLineEdit* index_ = nullptr;
    QCheckBox* manualHead_ = nullptr;
    QLineEdit* lines_[5] = {};
    QLineEdit* searchText_ = nullptr;
    QPushButton* suchen_ = nullptr;
    CListCtrlPlus* list_ = nullptr;
    QPushButton* speichern_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
