#pragma once

#include <QString>

// Amounts, quantities and rates are kept as text. These functions are the one
// place where such text is written and read back.
namespace NumberText {

// value + 0.000001, then fixed decimals (0 to 4) with a decimal point; any
// other count of decimals gives an empty text.
QString format(double value, int decimals);

// Integers in plain decimal.
QString formatInt(long long value);

// The leading decimal number of the text, like C's atof but independent of
// the locale: leading blanks are skipped, an optional sign, digits, a point,
// digits and an exponent are taken. "-" and text that is not a number give 0.
double read(const QString& text);

// The leading decimal integer of the text, like C's atoi.
long long readInt(const QString& text);

// Number fields accept a decimal comma: every "," becomes ".".
QString commaToPoint(const QString& text);

}  // namespace NumberText
