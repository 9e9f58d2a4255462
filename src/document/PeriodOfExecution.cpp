/*
 * Keeps the six typed parts of the period of execution in the document header, together with the
 * period text built from them. partChanged handles each keystroke: it stores the cut part, checks
 * a finished day or month against its range and a finished year against the whole date, rewrites
 * header.ausfuehrungszeitraum and names the next field. text builds the period text from the
 * parts, and parse reads such a text back into two-digit days and months and four-digit years.
 */
#include "document/PeriodOfExecution.h"

#include "common/GermanDate.h"
#include "common/NumberText.h"

namespace PeriodOfExecution {

namespace {

// BisJahr is returned after the switch, so every path returns a reference to one of the six
// fields.
QString& partText(PeriodParts& p, Part part) {
    switch (part) {
        case Part::VonTag:
            return p.vonTag;
        case Part::VonMonat:
            return p.vonMonat;
        case Part::VonJahr:
            return p.vonJahr;
        case Part::BisTag:
            return p.bisTag;
        case Part::BisMonat:
            return p.bisMonat;
        case Part::BisJahr:
            break;
    }
    return p.bisJahr;
}

bool isYear(Part part) {
    return part == Part::VonJahr || part == Part::BisJahr;
}

// Joins whatever the parts hold with dots, so three empty parts give "..".
QString joined(const QString& day, const QString& month, const QString& year) {
    return day + QLatin1Char('.') + month + QLatin1Char('.') + year;
}

// A part that is not a real day, month or year makes the QDate invalid, which partChanged reports
// as an invalid date.
QDate dateOf(const QString& day, const QString& month, const QString& year) {
    return QDate(static_cast<int>(NumberText::readInt(year)),
                 static_cast<int>(NumberText::readInt(month)),
                 static_cast<int>(NumberText::readInt(day)));
}

// When the text is no date, the three outputs keep their previous values; otherwise they are
// zero-padded, so 1 March 2024 gives "01", "03" and "2024".
void readDate(const QString& text, QString& day, QString& month, QString& year) {
    const QDate date = GermanDate::parse(text);
    if (!date.isValid()) {
        return;
    }
    day = QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
    month = QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
    year = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

}  // namespace

// With stored parts "01", "03" and "2024" and no complete end, the result is just "01.03.2024".
QString text(const PeriodParts& p) {
    QString result = joined(p.vonTag, p.vonMonat, p.vonJahr);
    if (!p.bisTag.isEmpty() && !p.bisMonat.isEmpty() && !p.bisJahr.isEmpty()) {
        result += QStringLiteral(" - ") + joined(p.bisTag, p.bisMonat, p.bisJahr);
    }
    return result;
}

Reaction partChanged(DocumentHeader& header, Part part, const QString& typed) {
    PeriodParts& p = header.zeitraum;
    QString& value = partText(p, part);
    // The part is stored already cut, even when the checks below then reject it: "123" typed as a
    // day is kept as "12".
    value = typed.left(isYear(part) ? 4 : 2);
    Reaction reaction;
    if (!isYear(part)) {
        if (value.size() == 2) {
            // A day or month that no date has stops here, as an impossible
            // date does once its year is typed.
            bool number = false;
            const int n = value.toInt(&number);
            const bool day = part == Part::VonTag || part == Part::BisTag;
            // For example, "32" as a day or "13" as a month fails here; the period text is then
            // not rewritten and the focus stays where it is.
            if (!number || n < 1 || n > (day ? 31 : 12)) {
                reaction.message = QStringLiteral("Ungültiges Datum");
                return reaction;
            }
            // Moves to the following enum value: VonTag to VonMonat, VonMonat to VonJahr, BisTag
            // to BisMonat, BisMonat to BisJahr.
            reaction.moveFocusTo = static_cast<Part>(static_cast<int>(part) + 1);
        }
        header.ausfuehrungszeitraum = text(p);
        return reaction;
    }
    // Until the year has four characters, the period text is left as it was.
    if (value.size() != 4) {
        return reaction;
    }
    const bool end = part == Part::BisJahr;
    const QDate date =
        end ? dateOf(p.bisTag, p.bisMonat, p.bisJahr) : dateOf(p.vonTag, p.vonMonat, p.vonJahr);
    // The year's side is checked as a whole date, so "31", "02" and "2024" stop here with the
    // message.
    if (!date.isValid()) {
        reaction.message = QStringLiteral("Ungültiges Datum");
        return reaction;
    }
    header.ausfuehrungszeitraum = joined(p.vonTag, p.vonMonat, p.vonJahr);
    // A finished end year appends the end date directly, without going through text()'s check that
    // all three end parts are filled.
    if (end) {
        header.ausfuehrungszeitraum +=
            QStringLiteral(" - ") + joined(p.bisTag, p.bisMonat, p.bisJahr);
    } else {
        // A finished start year keeps any end already typed, via text(), and sends the focus to
        // the end day.
        header.ausfuehrungszeitraum = text(p);
        reaction.moveFocusTo = Part::BisTag;
    }
    return reaction;
}

PeriodParts parse(const QString& stored) {
    PeriodParts parts;
    QString compact = stored;
    // Blanks are removed first, so "1.3.2024 - 5.3.2024" splits at the dash into two dates without
    // spaces; a text without "-" fills only the start parts.
    compact.remove(QLatin1Char(' '));
    const qsizetype dash = compact.indexOf(QLatin1Char('-'));
    if (dash < 0) {
        readDate(compact, parts.vonTag, parts.vonMonat, parts.vonJahr);
    } else {
        readDate(compact.left(dash), parts.vonTag, parts.vonMonat, parts.vonJahr);
        readDate(compact.mid(dash + 1), parts.bisTag, parts.bisMonat, parts.bisJahr);
    }
    return parts;
}

}  // namespace PeriodOfExecution
