// Konfig.txt and Formulare.txt of any bytes: read by their rules and
// written back.
#include <cstddef>
#include <cstdint>

#include "FuzzMain.h"
#include "app/ConfigFiles.h"
#include "app/ConfigStore.h"
#include "common/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetup::application();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = TextFile::decode(bytes).split(QLatin1Char('\n'));
    ConfigStore store;
    // Both readers get every line; each takes only the lines whose key it knows. The reads below
    // then run on whatever values the lines stored.
    ConfigFiles::applyKonfigLines(store, lines);
    ConfigFiles::applyFormulareLines(store, lines);
    (void)store.mwst();
    (void)store.automatischerRabatt();
    (void)store.databasePath();
    for (FormKey key : ConfigStore::formKeys()) {
        (void)store.formular(key);
    }
    return 0;
}
