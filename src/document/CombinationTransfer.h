#pragma once

#include <QList>
#include <QString>

// The rows a combination hands to the document: seven values per row,
// "<Next Value>" between them and "<Next Line>" after the last one.
namespace CombinationTransfer {

inline constexpr QLatin1String kNextValue("<Next Value>");
inline constexpr QLatin1String kNextLine("<Next Line>");

struct Row {
    QString positionsbezeichnung;
    QString anzahl;  // decimal point; "-" marks a text row
    QString einheit;
    QString lohn;
    QString sonstiges;
    QString text;
    QString einheitspreis;

    bool isText() const { return anzahl == QLatin1String("-"); }
    bool operator==(const Row&) const = default;
};

// The rows of a transfer text. A value whose separator is missing takes the
// rest of the text, and the values after it are empty.
QList<Row> parse(const QString& text);

QString text(const QList<Row>& rows);

// The factor typed beside the combinations: "," read as ".", a text that is
// no number counts 0.
double factor(const QString& text);

}  // namespace CombinationTransfer
