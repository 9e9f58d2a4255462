/*
 * Converts between a combination's transfer text and its rows. parse cuts seven values per row off
 * the front of a string view, text writes rows back with the same separators, and factor reads the
 * quantity multiplier typed beside them.
 */
#include "document/CombinationTransfer.h"

#include "common/NumberText.h"

namespace CombinationTransfer {

namespace {

// Cuts the value before the separator off the front of rest.
QString cut(QStringView& rest, QLatin1String separator) {
    // With no separator left, the value is all that remains and rest becomes empty. This ends the
    // parse loop, and any later cuts for the same row return empty values.
    const qsizetype at = rest.indexOf(separator);
    if (at < 0) {
        const QString value = rest.toString();
        rest = QStringView();
        return value;
    }
    const QString value = rest.left(at).toString();
    rest = rest.mid(at + separator.size());
    return value;
}

}  // namespace

QList<Row> parse(const QString& text) {
    QList<Row> rows;
    QStringView rest(text);
    // An empty text yields no rows. The trailing "<Next Line>" of the last row is consumed by its
    // last cut, so it does not start an extra empty row.
    while (!rest.isEmpty()) {
        Row row;
        row.positionsbezeichnung = cut(rest, kNextValue);
        row.anzahl = cut(rest, kNextValue);
        row.einheit = cut(rest, kNextValue);
        row.lohn = cut(rest, kNextValue);
        row.sonstiges = cut(rest, kNextValue);
        row.text = cut(rest, kNextValue);
        row.einheitspreis = cut(rest, kNextLine);
        rows.append(row);
    }
    return rows;
}

QString text(const QList<Row>& rows) {
    QString text;
    for (const Row& row : rows) {
        for (const QString* value : {&row.positionsbezeichnung, &row.anzahl, &row.einheit,
                                     &row.lohn, &row.sonstiges, &row.text}) {
            // Each row ends with kNextLine, so parse reads back the same rows as long as no value
            // contains either separator.
            text += *value + kNextValue;
        }
        text += row.einheitspreis + kNextLine;
    }
    return text;
}

// "2,5" becomes "2.5" and reads as 2.5.
double factor(const QString& text) {
    return NumberText::read(NumberText::commaToPoint(text));
}

}  // namespace CombinationTransfer
