#pragma once

#include <QString>
#include <optional>

// The client's two order numbers: district (KD) and group (GT).
struct KdGt {
    int kd = 0;
    int gt = 0;

    bool operator==(const KdGt& other) const = default;
};

// The readings of the client's order references, each in one place.
namespace ClientReference {

// "KD/GT/T" in Spezialinfo1 as the calculation and the editing commands read
// it: KD the integer before the first "/", GT the integer after it.
KdGt fromSpezialinfo1(const QString& text);

// "KD/GT/T" in Spezialinfo1 as a save stores it and the XML invoice sends it:
// KD is the text before the first "/", GT the text between the first and the
// second "/"; a part without its closing "/" is empty.
struct KdGtText {
    QString kd;
    QString gt;
};
KdGtText storedPartsOfSpezialinfo1(const QString& text);

// Those parts as numbers (an empty part counts 0).
KdGt storedFromSpezialinfo1(const QString& text);

// The order number "xxxxxx/KD/GT/T"; nothing when it holds no "/".
std::optional<KdGt> fromOrderNumber(const QString& orderNumber);

// The cell "KD/GT" of a row.
KdGt fromRowCell(const QString& text);

// KD and GT in decimal joined by "/".
QString text(const KdGt& value);

// The contractor-group code for a district: 16 → 101; 9, 12, 22 → 201;
// 10, 17, 21, 23 → 301; 11 → 401; any other district keeps the current code.
int kennzahlFor(int kd, int current);

}  // namespace ClientReference
