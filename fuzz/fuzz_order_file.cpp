// Order files of any bytes: the text read, every element cut out, the values
// checked, and the file stored into a database of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzMain.h"
#include "db/DbConnection.h"
#include "orders/OrderImport.h"

namespace {

const QString& database() {
    return FuzzSetup::scratchDatabase(QStringLiteral("orders.sqlite"));
}

}  // namespace

using FuzzSetup::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetup::application();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = OrderImport::readText(bytes);
    check(!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')));
    // Every byte gives at most one character.
    check(text.size() <= bytes.size());

    const OrderFileValues values = OrderImport::values(text);
    check(!values.kd.contains(QStringLiteral("</KD>")));
    check(!values.thingsToDo.contains(QStringLiteral("</ThingsToDo>")));

    const OrderImport::Checked checked = OrderImport::check(values);
    check(checked.record.has_value() == checked.error.isEmpty());
    if (checked.record) {
        const OrderRecord& r = *checked.record;
        check(!r.auftragsnummer.trimmed().isEmpty());
        check(r.auftragsdatum.isValid());
        check(r.kd >= -32768 && r.kd <= 32767 && r.gt >= -32768 && r.gt <= 32767);
    }

    // One connection for all inputs, never closed: Qt's SQL state is gone
    // by the time static objects would close it at exit.
    static OrderImporter* const importer = new OrderImporter(database());
    const OrderImporter::Result result = importer->importBytes(bytes);
    check((result.outcome == OrderImporter::Outcome::Failed) == !checked.record.has_value());
    if (checked.record) {
        DbConnection connection(database());
        check(connection
                  .scalar(QStringLiteral("SELECT \"Auftragsnummer\" FROM AuftragslisteWW WHERE "
                                         "\"Auftragsnummer\" = ?"),
                          {checked.record->auftragsnummer})
                  .toString() == checked.record->auftragsnummer);
        connection.exec(QStringLiteral("DELETE FROM AuftragslisteWW"));
    }
    return 0;
}
