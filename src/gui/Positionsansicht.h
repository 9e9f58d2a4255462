#pragma once

#include <QDialog>

#include "catalogs/PositionDialogLogic.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class UserPrompts;

// "Position": edits one position row. A thin view over PositionDialogLogic;
// the caller reads fields() after OK.
class Positionsansicht : public QDialog {
    Q_OBJECT

  public:
    Positionsansicht(const PositionFields& fields, const QString& databasePath,
                     UserPrompts& prompts, QWidget* parent = nullptr);

    const PositionFields& fields() const { return logic_.fields(); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* addLineEdit(const QString& name, bool readOnly);
    void buildLayout();

    PositionTexts currentTexts() const;
    void showTexts(const PositionTexts& texts);
    // After a handler: a refused number gets the focus back with the user's
    // text; otherwise the fields show what the logic holds.
    void afterHandler();
    void focusWithSelection(QLineEdit* edit);
    QLineEdit* numberEdit(PositionNumberField field) const;

    void fieldLeft(QObject* field);
    void openPriceList();
    bool closingSteps();
    void okClicked();
    void enterPressed();

    PositionDialogLogic logic_;
    UserPrompts& prompts_;
    // Set while a handler runs: its message boxes and focus corrections move
    // the focus, which must not start other handlers.
    bool handling_ = false;

    QLineEdit* nummer_ = nullptr;
    QPlainTextEdit* positionstext_ = nullptr;
    QLineEdit* anzahl_ = nullptr;
    QLineEdit* einheit_ = nullptr;
    QLineEdit* lohn_ = nullptr;
    QLineEdit* sonstiges_ = nullptr;
    QLineEdit* einheitspreis_ = nullptr;
    QLineEdit* gesamtpreis_ = nullptr;
    QLineEdit* abschlagLohn_ = nullptr;
    QLineEdit* abschlagSonstiges_ = nullptr;
    QLineEdit* rabattgruppe_ = nullptr;
    QLineEdit* kdNummer_ = nullptr;
    QLineEdit* gtNummer_ = nullptr;
    QPushButton* wwLv_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
