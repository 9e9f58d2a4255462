/*
 * Holds the values of a position dialog in fields_ and turns them into the texts the dialog shows
 * and back. The handlers numberFieldLeft, nummerLeft and close first parse the dialog texts
 * through read, which stops at the first bad number, remembers that field in refused_ and shows a
 * message; fields change only when all four numbers parse. recalculate then derives the unit and
 * total price from the fields. nummerLeft and takeOver fill the fields from the client catalog's
 * price entry or a price list choice, plus the surcharge rates of the number's group. close
 * additionally restricts the unit of the time-and-material position.
 */
#include "catalogs/PositionDialogLogic.h"

#include <QStringList>
#include <cmath>

#include "catalogs/ClientCatalog.h"
#include "common/NumberText.h"
#include "common/UserPrompts.h"
#include "db/DbError.h"

namespace {

const QString kRegiePosition = QStringLiteral("70.01020");
const QString kSiteSetUp = QStringLiteral("01.01010");

// Significant digits as the number fields have always shown them.
constexpr int kDoubleDigits = 15;
constexpr int kFloatDigits = 6;

// The 'g' format drops trailing zeros and switches to an exponent for very large or small values.
QString shortest(double value, int digits) {
    // No "-0" for a zero that came out of a product with a negative number.
    return QString::number(value == 0.0 ? 0.0 : value, 'g', digits);
}

// The catalog's amounts are taken with three decimals.
double roundedToThree(double value) {
    // Goes through a three-decimal text, so 1.23456 becomes "1.235" and then 1.235.
    return QString::number(value, 'f', 3).toDouble();
}

}  // namespace

namespace NumberField {

QString text(double value) {
    return shortest(value, kDoubleDigits);
}

QString text(float value) {
    return shortest(static_cast<double>(value), kFloatDigits);
}

QString text(int value) {
    return QString::number(value);
}

// The text passes through NumberText::commaToPoint and trimming before parsing; an empty,
// non-numeric, infinite or too large text gives nothing, so an empty field is refused as well.
std::optional<double> read(const QString& text) {
    bool ok = false;
    const double value = NumberText::commaToPoint(text).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > NumberText::kLargest) {
        return std::nullopt;
    }
    return value;
}

QString refusal() {
    return QStringLiteral("Geben Sie eine Zahl ein.");
}

}  // namespace NumberField

PositionDialogLogic::PositionDialogLogic(const PositionFields& fields, const QString& databasePath,
                                         UserPrompts& prompts)
    : fields_(fields), databasePath_(databasePath), prompts_(prompts) {}

QString PositionDialogLogic::unitsMessage() {
    return QStringLiteral(
        "Für Regiepositionen bei WW sind nur folgende Einheiten erlaubt: \n"
        "h    Stunden\nm    Meter\nm2    Quadratmeter\nm3    Kubikmeter\nPA    Pauschale\n"
        "ST    Stück\nt        Tonnen\nVE    Verrechnungseinheiten\nkg    Kilogramm\n"
        "l        Liter\nPkg    Packung");
}

// The group is the first five characters: "70.01020" gives "70.01".
QString PositionDialogLogic::groupOf(const QString& number) {
    return number.left(5);
}

PositionTexts PositionDialogLogic::texts() const {
    PositionTexts t;
    t.nummer = fields_.positionsbezeichnung;
    t.anzahl = NumberField::text(fields_.anzahl);
    t.einheit = fields_.einheit;
    t.lohn = NumberField::text(fields_.lohn);
    t.sonstiges = NumberField::text(fields_.sonstiges);
    t.einheitspreis = NumberField::text(fields_.einheitspreis);
    t.gesamtpreis = NumberField::text(fields_.gesamtpreis);
    t.positionstext = fields_.positionstext;
    t.abschlagLohn = NumberField::text(fields_.abschlagLohn);
    t.abschlagSonstiges = NumberField::text(fields_.abschlagSonstiges);
    t.rabattgruppe = fields_.rabattgruppe;
    t.kdNummer = NumberField::text(fields_.kdNummer);
    t.gtNummer = NumberField::text(fields_.gtNummer);
    return t;
}

// Only the number, quantity, unit, wage, other, unit price and position text are taken back; the
// total, surcharges and KD/GT texts are not read.
bool PositionDialogLogic::read(const PositionTexts& texts) {
    refused_.reset();
    // In the order of the fields, so the first bad one is named.
    const std::pair<PositionNumberField, const QString*> numberTexts[] = {
        {PositionNumberField::Anzahl, &texts.anzahl},
        {PositionNumberField::Lohn, &texts.lohn},
        {PositionNumberField::Sonstiges, &texts.sonstiges},
        {PositionNumberField::Einheitspreis, &texts.einheitspreis},
    };
    double values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> value = NumberField::read(*numberTexts[i].second);
        if (!value) {
            refused_ = numberTexts[i].first;
            prompts_.message(NumberField::refusal());
            return false;
        }
        values[i] = *value;
    }
    fields_.positionsbezeichnung = texts.nummer;
    fields_.anzahl = values[0];
    fields_.einheit = texts.einheit;
    fields_.lohn = values[1];
    fields_.sonstiges = values[2];
    fields_.einheitspreis = values[3];
    fields_.positionstext = texts.positionstext;
    return true;
}

// The unit price follows wage + other only when one of them is non-zero, otherwise the typed unit
// price stays: wage 12, other 3 and quantity 2 give 15 and a total of 30.
void PositionDialogLogic::recalculate() {
    if (fields_.lohn != 0.0 || fields_.sonstiges != 0.0) {
        fields_.einheitspreis = fields_.lohn + fields_.sonstiges;
    }
    fields_.gesamtpreis = fields_.einheitspreis * fields_.anzahl;
}

bool PositionDialogLogic::numberFieldLeft(const PositionTexts& texts) {
    if (!read(texts)) {
        return false;
    }
    recalculate();
    return true;
}

// Returns false without changing the fields when the number has no catalog entry or is a typed
// time-and-material position; a database error is shown to the user.
bool PositionDialogLogic::nummerLeft(const PositionTexts& texts) {
    if (!read(texts)) {
        return false;
    }
    const QString number = fields_.positionsbezeichnung;
    std::optional<PriceEntry> entry;
    std::optional<SurchargeRates> rates;
    try {
        ClientCatalog catalog(databasePath_);
        entry = catalog.price(number);
        // A time-and-material position keeps what the user typed, unless it
        // is still the catalog's placeholder of one "VE" at 1.00.
        const bool regieTyped =
            number == kRegiePosition &&
            !(fields_.einheit == QStringLiteral("VE") && fields_.einheitspreis == 1.0);
        if (!entry || regieTyped) {
            return false;
        }
        // Surcharge rates are looked up for the customer's KD number and the group of the position
        // number.
        rates = catalog.surcharge(fields_.kdNummer, groupOf(number));
    } catch (const DbError& error) {
        prompts_.message(error.text());
        return false;
    }

    fields_.positionstext = entry->kurztext;
    fields_.einheit = entry->einheit;
    fields_.lohn = roundedToThree(entry->lohn);
    fields_.sonstiges = roundedToThree(entry->sonstiges);
    fields_.einheitspreis = roundedToThree(entry->ehPreis);
    fields_.rabattgruppe = groupOf(number);
    if (rates) {
        // The catalog gives fractions; the fields hold percentages, 0.15 becoming 15.
        fields_.abschlagLohn = static_cast<float>(rates->lohn * 100.0);
        fields_.abschlagSonstiges = static_cast<float>(rates->sonstiges * 100.0);
    }
    recalculate();
    return true;
}

// The prices come from the choice's texts through NumberText::read, not through NumberField::read,
// so nothing is refused here.
bool PositionDialogLogic::takeOver(const PriceListChoice& choice) {
    refused_.reset();
    const QString group = groupOf(choice.positionsnummer);
    std::optional<SurchargeRates> rates;
    try {
        ClientCatalog catalog(databasePath_);
        rates = catalog.surcharge(fields_.kdNummer, group);
    } catch (const DbError& error) {
        prompts_.message(error.text());
        return false;
    }

    fields_.einheitspreis = NumberText::read(choice.preis);
    fields_.lohn = NumberText::read(choice.lohn);
    fields_.sonstiges = NumberText::read(choice.sonstiges);
    fields_.einheit = choice.einheit;
    fields_.positionsbezeichnung = choice.positionsnummer;
    fields_.positionstext = choice.kurztext;
    fields_.rabattgruppe = group;
    if (rates) {
        fields_.abschlagLohn = static_cast<float>(rates->lohn * 100.0);
        fields_.abschlagSonstiges = static_cast<float>(rates->sonstiges * 100.0);
    }
    // Site set-up is never subject to surcharge groups.
    if (choice.positionsnummer.contains(kSiteSetUp)) {
        fields_.abschlagLohn = 0.0f;
        fields_.abschlagSonstiges = 0.0f;
    }
    recalculate();
    return true;
}

bool PositionDialogLogic::close(const PositionTexts& texts) {
    if (!read(texts)) {
        return false;
    }
    recalculate();
    // The unit is compared case-sensitively, so "H" is refused for the time-and-material position
    // while "h" is accepted.
    static const QStringList allowedUnits = {
        QStringLiteral("h"),  QStringLiteral("m"),  QStringLiteral("m2"), QStringLiteral("m3"),
        QStringLiteral("PA"), QStringLiteral("ST"), QStringLiteral("t"),  QStringLiteral("VE"),
        QStringLiteral("kg"), QStringLiteral("l"),  QStringLiteral("Pkg")};
    if (fields_.positionsbezeichnung == kRegiePosition &&
        !allowedUnits.contains(fields_.einheit, Qt::CaseSensitive)) {
        prompts_.message(unitsMessage());
        return false;
    }
    return true;
}
