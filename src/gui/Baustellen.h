/*
 * Declares the site dialog: one SiteDialogLogic does the work, and the edits, the two lists and
 * the three buttons only show and feed it. The private helpers build the widgets, and the four
 * handlers answer double-clicks and button presses.
 */
#pragma once

#include <QDialog>

#include "catalogs/SiteDialogLogic.h"

class CListCtrlPlus;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class UserPrompts;

// "Baustelle": chooses a site of a customer or stores a new one. A thin view
// over SiteDialogLogic; the caller reads fields() after OK.
class Baustellen : public QDialog {
    Q_OBJECT

  public:
    Baustellen(const SiteFields& fields, const QString& databasePath, UserPrompts& prompts,
               QWidget* parent = nullptr);

    const SiteFields& fields() const { return logic_.fields(); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLineEdit* addLineEdit(const char* name, bool readOnly);
    QPushButton* addButton(const QString& caption);
    void buildLayout();

    void readFields();
    void showFields();
    void fillCustomers();
    void fillSites();

    void customerChosen(QTreeWidgetItem* item);
    void siteChosen(QTreeWidgetItem* item);
    void storeClicked();
    void okClicked();

    // Holds the dialog's fields and lists; fields() returns its copy, so the result is whatever
    // the logic holds when the dialog closes.
    SiteDialogLogic logic_;

    QLineEdit* baustelle_ = nullptr;
    QLineEdit* kunde_ = nullptr;
    QLineEdit* indexKunde_ = nullptr;
    QLineEdit* kundennummer_ = nullptr;
    QLineEdit* indexBaustelle_ = nullptr;
    QLineEdit* kennzahl_ = nullptr;
    CListCtrlPlus* customers_ = nullptr;
    CListCtrlPlus* sites_ = nullptr;
    QPushButton* speichern_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
