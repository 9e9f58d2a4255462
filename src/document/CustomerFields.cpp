/*
 * Relates a customer's five address-block lines to its record fields. recordLines gives the fields
 * in block order, linesDiffer compares the first lines with them, and applyManualHead overwrites
 * the lines with the fields unless the head is manual.
 */
#include "document/CustomerFields.h"

HeadLines::Lines CustomerFields::recordLines() const {
    return {anrede, kunde, adresse, postleitzahl, uid};
}

bool CustomerFields::linesDiffer(int count) const {
    const HeadLines::Lines record = recordLines();
    // The count is capped at 5, so a larger count compares all five lines and a count of 0 or less
    // reports no difference.
    for (int i = 0; i < count && i < 5; ++i) {
        if (lines[static_cast<size_t>(i)] != record[static_cast<size_t>(i)]) {
            return true;
        }
    }
    return false;
}

void CustomerFields::applyManualHead() {
    if (!manualHead) {
        lines = recordLines();
    }
}
