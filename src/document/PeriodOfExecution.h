#pragma once

#include <QString>
#include <optional>

#include "document/CQuabexDoc.h"

// The period of execution: six typed parts and the text built from them,
// "d.m.yyyy" or "d.m.yyyy - d.m.yyyy".
namespace PeriodOfExecution {

enum class Part { VonTag, VonMonat, VonJahr, BisTag, BisMonat, BisJahr };

// What the window does after a part changed.
struct Reaction {
    std::optional<Part> moveFocusTo;
    QString message;  // shown in a box when not empty
};

// A part was typed: cuts it to its length, rebuilds the period text and
// says where the focus goes next.
Reaction partChanged(DocumentHeader& header, Part part, const QString& text);

// The text of the parts: the start, and the end when all three end parts are given.
QString text(const PeriodParts& parts);

// A stored period read into its parts as a load does: one date, or two
// joined by "-", blanks removed. Parts of a date that cannot be read stay empty.
PeriodParts parse(const QString& stored);

}  // namespace PeriodOfExecution
