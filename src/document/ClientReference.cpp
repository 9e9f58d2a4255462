/*
 * Reads and writes the client's KD/GT references in three places: the header's Spezialinfo1, the
 * order number and a row's KD cell. It also maps a district to its contractor-group code. Every
 * number goes through NumberText::readInt and is narrowed to int. fromRowCell reuses the
 * Spezialinfo1 reading, so a row cell and the header are always parsed the same way.
 */
#include "document/ClientReference.h"

#include "common/NumberText.h"

namespace ClientReference {

namespace {
int toInt(const QString& text) {
    return static_cast<int>(NumberText::readInt(text));
}
}  // namespace

// Without a slash the whole text is KD and GT is 0. With "12/3/T", KD is read from "12" and GT
// from everything after the first slash, "3/T", so GT depends on how readInt treats the trailing
// "/T".
KdGt fromSpezialinfo1(const QString& text) {
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        return {toInt(text), 0};
    }
    return {toInt(text.left(slash)), toInt(text.mid(slash + 1))};
}

// "12/3/T" gives "12" and "3"; "12/3" gives "12" and an empty GT, since no second slash closes it;
// "12" gives two empty parts.
KdGtText storedPartsOfSpezialinfo1(const QString& text) {
    const qsizetype first = text.indexOf(QLatin1Char('/'));
    if (first < 0) {
        return {};
    }
    KdGtText parts{text.left(first), QString()};
    const qsizetype second = text.indexOf(QLatin1Char('/'), first + 1);
    if (second >= 0) {
        parts.gt = text.mid(first + 1, second - first - 1);
    }
    return parts;
}

KdGt storedFromSpezialinfo1(const QString& text) {
    const KdGtText parts = storedPartsOfSpezialinfo1(text);
    return {toInt(parts.kd), toInt(parts.gt)};
}

// "123456/12/3/T": the first slash is at 6 and rest is "12/3/T", so KD is read from "12". Rest
// then becomes "3/T" and GT is read from "3". "123456/12" gives KD 12 and reads GT from an empty
// text.
std::optional<KdGt> fromOrderNumber(const QString& orderNumber) {
    const qsizetype first = orderNumber.indexOf(QLatin1Char('/'));
    if (first < 0) {
        return std::nullopt;
    }
    QString rest = orderNumber.mid(first + 1);
    const qsizetype second = rest.indexOf(QLatin1Char('/'));
    const int kd = toInt(second < 0 ? rest : rest.left(second));
    rest = second < 0 ? QString() : rest.mid(second + 1);
    const qsizetype third = rest.indexOf(QLatin1Char('/'));
    const int gt = toInt(third < 0 ? rest : rest.left(third));
    return KdGt{kd, gt};
}

KdGt fromRowCell(const QString& text) {
    return fromSpezialinfo1(text);
}

// {12, 3} becomes "12/3", the form fromRowCell reads back.
QString text(const KdGt& value) {
    return QStringLiteral("%1/%2").arg(value.kd).arg(value.gt);
}

// Unlisted districts, including 0 from an empty Spezialinfo1, return current, so the caller's
// stored code is kept.
int kennzahlFor(int kd, int current) {
    switch (kd) {
        case 16:
            return 101;
        case 9:
        case 12:
        case 22:
            return 201;
        case 10:
        case 17:
        case 21:
        case 23:
            return 301;
        case 11:
            return 401;
        default:
            return current;
    }
}

}  // namespace ClientReference
