#pragma once

#include <QString>
#include <optional>

#include "catalogs/PriceListSearch.h"
#include "document/DocumentDialogs.h"

class UserPrompts;

// Number fields of the dialogs: shown in their shortest form (12.5, not
// 12.50) and read back with a decimal comma accepted.
namespace NumberField {

QString text(double value);
// Floats show only the digits a float holds, so 5 % stays "5".
QString text(float value);
QString text(int value);

// The number in the text after "," became "."; nothing when the text is not
// a number (also when it is empty).
std::optional<double> read(const QString& text);

// The message with which a field that is not a number is refused.
QString refusal();

}  // namespace NumberField

// The texts of the position dialog's fields as they are shown.
struct PositionTexts {
    QString nummer;
    QString anzahl;
    QString einheit;
    QString lohn;
    QString sonstiges;
    QString einheitspreis;
    QString gesamtpreis;
    QString positionstext;
    QString abschlagLohn;
    QString abschlagSonstiges;
    QString rabattgruppe;
    QString kdNummer;
    QString gtNummer;
};

// The number fields the user types into, for the focus after a refusal.
enum class PositionNumberField { Anzahl, Lohn, Sonstiges, Einheitspreis };

// Everything the position dialog does, without the window. The dialog hands
// in the texts of its fields and calls the handler of the event. Unless a
// number field was refused (refusedField()), it then shows texts() again; a
// refused field keeps the user's text and gets the focus back.
class PositionDialogLogic {
  public:
    PositionDialogLogic(const PositionFields& fields, const QString& databasePath,
                        UserPrompts& prompts);

    const PositionFields& fields() const { return fields_; }
    const QString& databasePath() const { return databasePath_; }
    PositionTexts texts() const;

    // Takes the editable texts into the fields. A number field that is not a
    // number is refused with a message; then no field changes and
    // refusedField() names it.
    bool read(const PositionTexts& texts);
    std::optional<PositionNumberField> refusedField() const { return refused_; }

    // The unit price follows wage and other cost unless both are 0 (then a
    // typed unit price stays); the total is unit price times quantity.
    void recalculate();

    // "Anzahl", "Lohn", "Sonst." or "EH Preis" was left: read, recalculate.
    // False when a number was refused.
    bool numberFieldLeft(const PositionTexts& texts);
    // "Nummer" was left: read, then fill the fields from the price list when
    // the number is found there, recalculate. True when the fields were
    // filled; a database error is shown and changes nothing.
    bool nummerLeft(const PositionTexts& texts);
    // A line chosen in the price-list search fills the fields. False after a
    // database error, which is shown and changes nothing.
    bool takeOver(const PriceListChoice& choice);
    // Enter or OK: read, recalculate, check the units of time-and-material
    // positions. True when the dialog may close.
    bool close(const PositionTexts& texts);

    // The units message for time-and-material positions.
    static QString unitsMessage();

  private:
    // The surcharge group of a position number is its first five characters.
    static QString groupOf(const QString& number);

    PositionFields fields_;
    QString databasePath_;
    UserPrompts& prompts_;
    std::optional<PositionNumberField> refused_;
};
