/*
 * Answers now and today from the system clock, or from the moment setFixed stored, until reset
 * clears it.
 */
#include "common/Clock.h"

#include <optional>

namespace {
std::optional<QDateTime>& fixedMoment() {
    static std::optional<QDateTime> moment;
    return moment;
}
}  // namespace

namespace Clock {

QDate today() {
    // Taken from now(), so a fixed moment fixes today too.
    return now().date();
}

QDateTime now() {
    if (fixedMoment()) {
        return *fixedMoment();
    }
    return QDateTime::currentDateTime();
}

void setFixed(const QDateTime& moment) {
    fixedMoment() = moment;
}

void reset() {
    fixedMoment().reset();
}

}  // namespace Clock
