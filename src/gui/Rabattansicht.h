#pragma once

#include <QDialog>

class QLineEdit;
class UserPrompts;

// "Preisnachlass": the percentage (negative for a surcharge) and the text of
// a price-reduction row.
class Rabattansicht : public QDialog {
    Q_OBJECT

  public:
    Rabattansicht(double rate, const QString& text, UserPrompts& prompts,
                  QWidget* parent = nullptr);

    double rate() const { return rate_; }
    QString text() const;

  private:
    void okClicked();

    UserPrompts& prompts_;
    double rate_;
    QLineEdit* rateEdit_ = nullptr;
    QLineEdit* textEdit_ = nullptr;
};
