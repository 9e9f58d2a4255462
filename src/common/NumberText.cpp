/*
 * Formats numbers kept as text and reads them back the way C's atof and atoi do, but independent
 * of the locale. read and isOutOfRange share leadingNumber, which turns the text into ASCII bytes,
 * skips blanks, lets numberLength measure the number and hands exactly that span to
 * std::from_chars; readInt does the same with numberLength in integer mode. A value beyond
 * kLargest, or one overflowing a double, reads as 0 and counts as out of range.
 */
#include "common/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace NumberText {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The length of the leading number (sign, digits, point, digits, exponent)
// starting at pos, or 0 when there is none.
size_t numberLength(const std::string& s, size_t pos, bool allowFraction) {
    size_t i = pos;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    const size_t digitsStart = i;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
    }
    size_t digits = i - digitsStart;
    if (allowFraction && i < s.size() && s[i] == '.') {
        size_t j = i + 1;
        while (j < s.size() && isDigit(s[j])) {
            ++j;
        }
        digits += j - i - 1;
        // A point without a digit on either side, as in "." or "-.", is not taken; digits stays 0
        // and no number is found.
        if (digits > 0) {
            i = j;
        }
    }
    if (digits == 0) {
        return 0;
    }
    // An exponent counts only with at least one digit, so "2e" and "2e+" measure as "2".
    if (allowFraction && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            ++j;
        }
        const size_t expStart = j;
        while (j < s.size() && isDigit(s[j])) {
            ++j;
        }
        if (j > expStart) {
            i = j;
        }
    }
    return i - pos;
}

}  // namespace

QString format(double value, int decimals) {
    if (decimals < 0 || decimals > 4) {
        return QString();
    }
    // The added millionth lifts values that binary storage holds just below a half: 1.005 with 2
    // decimals gives 1.01, not 1.00.
    return QString::number(value + 0.000001, 'f', decimals);
}

QString formatInt(long long value) {
    return QString::number(value);
}

// The text as Latin-1 bytes without allocating for the usual short cells;
// any other character ends a number anyway.
static std::string latin1(const QString& text) {
    std::string bytes;
    bytes.resize(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Non-ASCII characters become 0x7F, which is no blank, digit, sign or point, so they end a
        // number like any letter.
        bytes[static_cast<size_t>(i)] = c < 0x80 ? static_cast<char>(c) : '\x7f';
    }
    return bytes;
}

namespace {

// The leading number of the text as written, beyond ±kLargest included.
std::optional<double> leadingNumber(const QString& text) {
    const std::string s = latin1(text);
    size_t pos = 0;
    while (pos < s.size() && isBlank(s[pos])) {
        ++pos;
    }
    const size_t len = numberLength(s, pos, true);
    if (len == 0) {
        return std::nullopt;
    }
    size_t start = pos;
    // from_chars takes a minus but not a plus, so the plus is stepped over while the span still
    // ends at pos + len.
    if (s[start] == '+') {
        ++start;
    }
    double value = 0.0;
    const auto result = std::from_chars(s.data() + start, s.data() + pos + len, value);
    // An overflow such as "1e999" becomes infinity, so read gives 0 and isOutOfRange gives true.
    if (result.ec == std::errc::result_out_of_range) {
        return std::numeric_limits<double>::infinity();
    }
    if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return value;
}

bool inRange(double value) {
    return std::isfinite(value) && std::abs(value) <= kLargest;
}

}  // namespace

double read(const QString& text) {
    const std::optional<double> value = leadingNumber(text);
    // "abc" and "5e20" both read as 0; " 12.5kg" reads as 12.5.
    return value && inRange(*value) ? *value : 0.0;
}

bool isOutOfRange(const QString& text) {
    const std::optional<double> value = leadingNumber(text);
    return value && !inRange(*value);
}

long long readInt(const QString& text) {
    const std::string s = latin1(text);
    size_t pos = 0;
    while (pos < s.size() && isBlank(s[pos])) {
        ++pos;
    }
    // Without fractions "12.7" and "1e3" measure as "12" and "1".
    const size_t len = numberLength(s, pos, false);
    if (len == 0) {
        return 0;
    }
    size_t start = pos;
    if (s[start] == '+') {
        ++start;
    }
    long long value = 0;
    const auto result = std::from_chars(s.data() + start, s.data() + pos + len, value);
    // An integer too long for long long fails in from_chars and reads as 0.
    if (result.ec != std::errc()) {
        return 0;
    }
    return value;
}

QString commaToPoint(const QString& text) {
    QString result = text;
    // "1,234.5" becomes "1.234.5", which read then takes as 1.234.
    result.replace(QLatin1Char(','), QLatin1Char('.'));
    return result;
}

}  // namespace NumberText
