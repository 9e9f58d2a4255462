// Kombinationen.txt of any bytes: the blocks read and priced, the rows of
// each block taken apart, and the first block's name removed from the file,
// after which no block of that name may be left.
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzMain.h"
#include "catalogs/CombinationFile.h"

namespace {

std::optional<PriceEntry> price(const QString& number) {
    if (number.startsWith(QLatin1String("01"))) {
        return PriceEntry{number, QStringLiteral("Kurztext"), QStringLiteral("m2"), 1.5, 2.5, 4.0,
                          {}};
    }
    return std::nullopt;
}

}  // namespace

using FuzzSetup::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetup::application();
    const QString& path = FuzzSetup::scratchDatabase(QStringLiteral("Kombinationen.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 0;
        }
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const CombinationFile::Listing listing = CombinationFile::read(path, price);
    check(listing.error.isEmpty());
    for (const CombinationFile::Block& block : listing.blocks) {
        const CombinationFile::Details details = CombinationFile::details(block.body, price);
        check(details.rows.size() <= 101);
        for (const QStringList& row : details.rows) {
            check(row.size() == 9);
        }
        check(CombinationFile::transferRows(details.rows).size() == details.rows.size());
    }
    // A block without a title has no name to be removed by.
    if (!listing.blocks.isEmpty() && !listing.blocks.first().name.isEmpty()) {
        const QString name = listing.blocks.first().name;
        check(CombinationFile::remove(path, name).isEmpty());
        for (const CombinationFile::Block& block : CombinationFile::read(path, price).blocks) {
            check(block.name != name);
        }
    }
    return 0;
}
