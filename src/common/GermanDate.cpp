/*
 * Writes dates as day.month.year and reads them back from user text, turning a malformed text into
 * an invalid QDate.
 */
#include "common/GermanDate.h"

#include <QStringList>

namespace GermanDate {

QString format(const QDate& date) {
    if (!date.isValid()) {
        return QString();
    }
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QDate parse(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3) {
        return QDate();
    }
    bool okDay = false;
    bool okMonth = false;
    bool okYear = false;
    const int day = parts.at(0).trimmed().toInt(&okDay);
    const int month = parts.at(1).trimmed().toInt(&okMonth);
    const QString yearText = parts.at(2).trimmed();
    int year = yearText.toInt(&okYear);
    // A year of one or three digits is refused: "1.2.123" gives an invalid date.
    if (!okDay || !okMonth || !okYear || (yearText.size() != 2 && yearText.size() != 4)) {
        return QDate();
    }
    if (yearText.size() == 2) {
        // Two-digit years land in 2000 to 2099: "5.3.24" becomes 5 March 2024.
        year += 2000;
    }
    return QDate(year, month, day);
}

}  // namespace GermanDate
