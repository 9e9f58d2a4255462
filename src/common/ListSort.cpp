#include "common/ListSort.h"

#include <QDate>
#include <algorithm>
#include <numeric>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "common/NumberText.h"
#include "common/TextFile.h"

namespace ListSort {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A text of the sorted column, prepared once for all its comparisons. The
// bytes live in a list of their own, so exchanging keys is cheap.
struct Key {
    const char* bytes = nullptr;  // Windows-1252
    qsizetype size = 0;
    bool number = false;
    double value = 0.0;
};

bool countsAsNumber(const QByteArray& bytes, Variant variant) {
    if (variant == Variant::Plus) {
        return !bytes.isEmpty() && isDigit(bytes.front()) && isDigit(bytes.back());
    }
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return isDigit(c) || c == '.'; });
}

// The date of a text "dd.mm.yyyy" as "yyyymmdd", which sorts as the dates
// do; nothing for any other text.
std::optional<QByteArray> sortableDate(const QString& text) {
    if (text.size() != 10 || text.at(2) != u'.' || text.at(5) != u'.') {
        return std::nullopt;
    }
    const QDate date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// The dates of a column whose texts are all dates or empty, at least one of
// them a date; nothing for any other column.
std::optional<QList<QByteArray>> columnOfDates(const QStringList& texts) {
    QList<QByteArray> dates;
    dates.reserve(texts.size());
    bool anyDate = false;
    for (const QString& text : texts) {
        if (text.isEmpty()) {
            dates.append(QByteArray());
            continue;
        }
        const std::optional<QByteArray> date = sortableDate(text);
        if (!date) {
            return std::nullopt;
        }
        dates.append(*date);
        anyDate = true;
    }
    if (!anyDate) {
        return std::nullopt;
    }
    return dates;
}

// The keys of the texts; `storage` keeps their bytes.
std::vector<Key> prepare(const QStringList& texts, Variant variant, QList<QByteArray>& storage) {
    storage.clear();
    storage.reserve(texts.size());
    std::vector<Key> keys;
    keys.reserve(texts.size());
    if (const std::optional<QList<QByteArray>> dates = columnOfDates(texts)) {
        // Compared as text, which is their order; an empty cell comes first.
        storage = *dates;
        for (const QByteArray& date : storage) {
            keys.push_back(Key{date.constData(), date.size(), false, 0.0});
        }
        return keys;
    }
    for (const QString& text : texts) {
        storage.append(TextFile::encode(text));
        const QByteArray& bytes = storage.last();
        Key key;
        key.bytes = bytes.constData();
        key.size = bytes.size();
        key.number = countsAsNumber(bytes, variant);
        if (variant == Variant::Plus2 && key.number) {
            key.value = NumberText::read(text);
        }
        keys.push_back(key);
    }
    return keys;
}

// The first difference of two byte runs of the same length, as unsigned
// bytes: above 0 when a is greater. Short texts make a plain loop quicker
// than memcmp.
int compareRun(const char* a, const char* b, qsizetype length) {
    for (qsizetype i = 0; i < length; ++i) {
        if (a[i] != b[i]) {
            return static_cast<unsigned char>(a[i]) > static_cast<unsigned char>(b[i]) ? 1 : -1;
        }
    }
    return 0;
}

// Byte by byte up to the first difference; a text that is the beginning of
// the other comes first.
bool bytesGreater(const Key& a, const Key& b) {
    const int c = compareRun(a.bytes, b.bytes, std::min(a.size, b.size));
    return c != 0 ? c > 0 : a.size > b.size;
}

// Both texts padded on the left with "0" to the same length, so 9 and 10
// compare as 09 and 10.
bool paddedGreater(const Key& a, const Key& b) {
    if (a.size >= b.size) {
        const qsizetype pad = a.size - b.size;
        for (qsizetype i = 0; i < pad; ++i) {
            if (a.bytes[i] != '0') {
                return static_cast<unsigned char>(a.bytes[i]) > '0';
            }
        }
        return compareRun(a.bytes + pad, b.bytes, b.size) > 0;
    }
    const qsizetype pad = b.size - a.size;
    for (qsizetype i = 0; i < pad; ++i) {
        if (b.bytes[i] != '0') {
            return '0' > static_cast<unsigned char>(b.bytes[i]);
        }
    }
    return compareRun(a.bytes, b.bytes + pad, a.size) > 0;
}

// Whether the extreme text A is greater than the candidate B. Only A's kind
// decides for CListCtrlPlus, which is why a column mixing numbers and other
// texts has no consistent order.
bool greater(const Key& a, const Key& b, Variant variant) {
    if (variant == Variant::Plus) {
        return a.number ? paddedGreater(a, b) : bytesGreater(a, b);
    }
    if (a.number && b.number) {
        return a.value > b.value;
    }
    return bytesGreater(a, b);
}

bool candidateFirst(const Key& extreme, const Key& candidate, bool ascending, Variant variant) {
    const bool extremeGreater = greater(extreme, candidate, variant);
    return ascending ? extremeGreater : !extremeGreater;
}

// The selection sort as it is: for each position the extreme of the rest is
// searched from front to back and exchanged into place.
QList<int> scanSort(std::vector<Key> keys, bool ascending, Variant variant) {
    const int n = static_cast<int>(keys.size());
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    for (int q = 0; q < n; ++q) {
        int extreme = q;
        for (int i = q + 1; i < n; ++i) {
            if (candidateFirst(keys[extreme], keys[i], ascending, variant)) {
                extreme = i;
            }
        }
        std::swap(keys[q], keys[extreme]);
        std::swap(order[q], order[extreme]);
    }
    return order;
}

// The same result in n log n time, for columns whose comparison is a
// consistent order. The scan then finds the first smallest (ascending) or
// the last greatest (descending) text of the rest; a set ordered by rank and
// current position gives that entry at once, and the exchange moves the row
// from position q to where the extreme was.
QList<int> rankedSort(const std::vector<Key>& keys, bool ascending, Variant variant) {
    const int n = static_cast<int>(keys.size());
    std::vector<int> byKey(n);
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(),
              [&](int x, int y) { return greater(keys[y], keys[x], variant); });
    std::vector<int> rank(n);
    for (int i = 1; i < n; ++i) {
        const bool higher = greater(keys[byKey[i]], keys[byKey[i - 1]], variant);
        rank[byKey[i]] = rank[byKey[i - 1]] + (higher ? 1 : 0);
    }

    std::set<std::pair<int, int>> rest;  // (rank, current position)
    QList<int> order(n);
    for (int i = 0; i < n; ++i) {
        order[i] = i;
        rest.emplace(rank[i], i);
    }
    for (int q = 0; q < n; ++q) {
        const auto extreme = ascending ? rest.begin() : std::prev(rest.end());
        const int at = extreme->second;
        rest.erase(extreme);
        if (at != q) {
            const int moved = order[q];
            rest.erase({rank[moved], q});
            rest.emplace(rank[moved], at);
            std::swap(order[q], order[at]);
        }
    }
    return order;
}

}  // namespace

bool comesFirst(const QString& extreme, const QString& candidate, bool ascending, Variant variant) {
    QList<QByteArray> storage;
    const std::vector<Key> keys = prepare({extreme, candidate}, variant, storage);
    return candidateFirst(keys[0], keys[1], ascending, variant);
}

QList<int> sortedOrder(const QStringList& texts, bool ascending, Variant variant) {
    QList<QByteArray> storage;
    std::vector<Key> keys = prepare(texts, variant, storage);
    const auto numbers =
        std::count_if(keys.begin(), keys.end(), [](const Key& k) { return k.number; });
    const bool consistent = numbers == 0 || numbers == static_cast<qsizetype>(keys.size());
    return consistent ? rankedSort(keys, ascending, variant)
                      : scanSort(std::move(keys), ascending, variant);
}

}  // namespace ListSort

void ListTable::sort(int column, bool ascending) {
    QStringList texts;
    texts.reserve(rows_.size());
    for (const ListRow& row : rows_) {
        texts.append(row.texts.value(column));
    }
    rows_ = ListSort::reordered(rows_, ListSort::sortedOrder(texts, ascending, variant_));
    state_.record(column, ascending);
}
