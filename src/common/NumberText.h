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

// No amount, quantity or rate of a document comes near this; a number beyond
// it (a cell "1e308") can only be a mistake, and counts as no number.
constexpr double kLargest = 1e12;

// The leading decimal number of the text, like C's atof but independent of
// the locale: leading blanks are skipped, an optional sign, digits, a point,
// digits and an exponent are taken. "-", text that is not a number and a
// number beyond ±kLargest give 0.
double read(const QString& text);

// Whether the text begins with a number that read() refuses for its size.
bool isOutOfRange(const QString& text);

// The leading decimal integer of the text, like C's atoi.
long long readInt(const QString& text);

// Number fields accept a decimal comma: every "," becomes ".".
QString commaToPoint(const QString& text);

}  // namespace NumberText
