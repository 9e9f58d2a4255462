#pragma once

#include <QDate>
#include <QDialog>
#include <optional>

class QLineEdit;
class UserPrompts;

// "Fertigstellungsdatum": asks for the date on which the ticked orders were
// finished. The field starts with now; OK takes a date, optionally with a
// time, and stays open on anything else.
class Fertigstellungsdatum : public QDialog {
    Q_OBJECT

  public:
    Fertigstellungsdatum(UserPrompts& prompts, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    // The date taken by OK; invalid before.
    QDate date() const { return date_; }

    // Shows the dialog; nothing when it is cancelled.
    static std::optional<QDate> ask(UserPrompts& prompts, QWidget* parent);

  private:
    void takeDate();

    UserPrompts& prompts_;
    QLineEdit* field_;
    QDate date_;
};
