#pragma once

#include <QDialog>
#include <optional>

#include "catalogs/DocumentSearch.h"

class CListCtrlPlus;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class UserPrompts;

// "Position laden" / "Dokument laden": finds stored documents, shows their
// rows, hands back a row or a document, and deletes documents.
class PositionLaden : public QDialog {
    Q_OBJECT

  public:
    enum class Mode { Position, Document };

    PositionLaden(const QString& databasePath, Mode mode, UserPrompts& prompts,
                  QWidget* parent = nullptr);

    // After OK in document mode: the Index of the chosen document.
    std::optional<int> chosenDocument() const { return chosenDocument_; }
    // After OK in position mode: the texts of the taken row.
    std::optional<LoadedPosition> takenPosition() const { return takenPosition_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void setUpLists();
    void runSearch();
    void showPositions(QTreeWidgetItem* document);
    void takeRow(QTreeWidgetItem* row);
    void load();
    void deleteDocument();
    void typeBoxClicked();
    void updateLaden();
    int selectedDocument() const;

    DocumentSearch search_;
    Mode mode_;
    UserPrompts& prompts_;
    DocumentFilter filter_;
    int shownDocument_ = 0;  // whose rows the lower list shows
    std::optional<int> chosenDocument_;
    std::optional<LoadedPosition> takenPosition_;

    QLineEdit* kunde_ = nullptr;
    QLineEdit* baustelle_ = nullptr;
    QPushButton* suchen_ = nullptr;
    QCheckBox* nurRechnungen_ = nullptr;
    QCheckBox* nurAnbote_ = nullptr;
    QPushButton* alleAnzeigen_ = nullptr;
    CListCtrlPlus* documents_ = nullptr;
    CListCtrlPlus* positions_ = nullptr;
    QPushButton* laden_ = nullptr;
    QPushButton* abbrechen_ = nullptr;
    QPushButton* loeschen_ = nullptr;
};
