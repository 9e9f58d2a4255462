#pragma once

#include <QDate>
#include <QString>

// Dates as the program shows and reads them: day.month.year.
namespace GermanDate {

// "%d.%m.%Y": two-digit day and month, four-digit year; empty for an invalid date.
QString format(const QDate& date);

// A date typed by the user: d.M.yyyy or d.M.yy (two-digit years are this
// century), blanks around the parts allowed. Invalid when it is no date.
QDate parse(const QString& text);

}  // namespace GermanDate
