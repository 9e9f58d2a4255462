#pragma once

#include <QDate>
#include <QDateTime>

// The one source of "today" and "now". Tests fix it so that dates written by
// new documents, imports and logs are predictable.
namespace Clock {

QDate today();
QDateTime now();

void setFixed(const QDateTime& moment);
void reset();

}  // namespace Clock
