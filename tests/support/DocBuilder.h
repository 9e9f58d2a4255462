/*
 * Builds Row values for test documents. position() fills every column of a Position row from a
 * PositionCells, whose defaults give one piece (Stk) of "Arbeit" with "-" for Lohn and Sonstiges,
 * so a test names only the cells it cares about. total(), reduction() and the structural helpers
 * build on position(), on a Preisnachlass row or on Row's own factories.
 */
#pragma once

#include <QString>

#include "document/CQuabexDoc.h"

// Short ways to write the rows of a test document.
namespace DocBuilder {

// Each cell goes to Row::set as it stands, empty ones included.
struct PositionCells {
    QString anzahl = QStringLiteral("1.000");
    QString lohn = QStringLiteral("-");
    QString sonstiges = QStringLiteral("-");
    QString einheitspreis;
    QString gesamt;
    QString rabattgruppe;
    QString rabattLohn;
    QString rabattSonstiges;
    QString pos;
    QString text = QStringLiteral("Arbeit");
};

inline Row position(const PositionCells& s) {
    Row row(RowType::Position);
    row.set(Col::Pos, s.pos);
    row.set(Col::Anzahl, s.anzahl);
    row.set(Col::Einheit, QStringLiteral("Stk"));
    row.set(Col::Text, s.text);
    row.set(Col::Lohn, s.lohn);
    row.set(Col::Sonstiges, s.sonstiges);
    row.set(Col::EHPreis, s.einheitspreis);
    row.set(Col::Gesamt, s.gesamt);
    row.set(Col::RabattLohn, s.rabattLohn);
    row.set(Col::RabattSonstiges, s.rabattSonstiges);
    row.set(Col::Rabattgruppe, s.rabattgruppe);
    return row;
}

// A position row with just its total.
inline Row total(const QString& amount) {
    // Designated initializers keep the other defaults, so total("12.00") gives Anzahl 1.000 and
    // both EHPreis and Gesamt 12.00.
    return position({.einheitspreis = amount, .gesamt = amount});
}

inline Row reduction(const QString& rate) {
    Row row(RowType::Preisnachlass);
    // The rate is stored in the Anzahl column, with Prozent as its unit.
    row.set(Col::Anzahl, rate);
    row.set(Col::Einheit, QStringLiteral("Prozent"));
    row.set(Col::Text, QStringLiteral("Preisnachlass"));
    return row;
}

inline Row text(const QString& text) {
    return Row::text(text);
}

inline Row subtotal() {
    return Row::structural(RowType::Zwischensumme);
}
inline Row finalSum() {
    return Row::structural(RowType::Endsumme);
}
inline Row manualBreak() {
    return Row::structural(RowType::ManuellerUmbruch);
}
inline Row autoBreak() {
    return Row::structural(RowType::AutoUmbruch);
}

}  // namespace DocBuilder
