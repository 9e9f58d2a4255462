// Catalog files of any bytes: every line taken apart by GetCsvField, and the
// file read by one of the five imports, twice (the second time a price list
// compares with what the first stored), into a database of its own.
#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzMain.h"
#include "common/TextFile.h"
#include "db/DbConnection.h"
#include "transfer/CatalogImport.h"
#include "transfer/TransferReport.h"

namespace {

class QuietReport : public TransferReport {
  public:
    void status(const QString&) override {}
    void message(const QString&) override {}
};

const QString& database() {
    return FuzzSetup::scratchDatabase(QStringLiteral("catalogs.sqlite"));
}

// The fields of a line joined by ";" give the line back, and the field after
// the last one is empty.
void checkFields(const QString& line) {
    const int count = static_cast<int>(line.count(QLatin1Char(';'))) + 1;
    QStringList fields;
    for (int n = 1; n <= count; ++n) {
        fields.append(CatalogImport::getCsvField(line, n));
    }
    if (fields.join(QLatin1Char(';')) != line ||
        !CatalogImport::getCsvField(line, count + 1).isEmpty() ||
        !CatalogImport::getCsvField(line, 0).isEmpty()) {
        std::abort();
    }
}

}  // namespace

// The first byte chooses the catalog ("0" the price list … "4" the object
// list, any other byte too), the others are its file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetup::application();
    if (size == 0) {
        return 0;
    }
    using CatalogImport::Catalog;
    static const Catalog catalogs[] = {Catalog::Preise, Catalog::NKV, Catalog::Index,
                                       Catalog::Abschlag, Catalog::Objekte};
    const Catalog catalog = catalogs[static_cast<uint8_t>(data[0] - '0') % 5];
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1,
                           static_cast<qsizetype>(size - 1));
    for (const QString& line : TextFile::decode(bytes).split(QLatin1Char('\n'))) {
        checkFields(line);
    }
    QuietReport report;
    for (int pass = 0; pass < 2; ++pass) {
        QBuffer file;
        file.setData(bytes);
        file.open(QIODevice::ReadOnly);
        CatalogImport::run(catalog, file, QStringLiteral("fuzz.csv"), database(), report);
    }
    // Each input starts from empty price tables; the others are replaced anyway.
    if (catalog == Catalog::Preise || catalog == Catalog::NKV) {
        DbConnection connection(database());
        connection.exec(catalog == Catalog::Preise ? QStringLiteral("DELETE FROM PreiseWW")
                                                   : QStringLiteral("DELETE FROM NKVWW"));
    }
    return 0;
}
