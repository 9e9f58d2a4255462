// A document as JSON of any bytes: read, calculated as a window would, and
// written back.
#include <cstddef>
#include <cstdint>

#include "FuzzMain.h"
#include "app/ConfigStore.h"
#include "common/UserPrompts.h"
#include "document/Calculation.h"
#include "document/DocumentJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetup::application();
    static const ConfigStore config;
    FixedPrompts prompts(true, UserPrompts::Answer::Yes, 0);
    CQuabexDoc doc;
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!DocumentJson::read(json, doc, config).isEmpty()) {
        return 0;
    }
    EditorContext context{config, prompts};
    Calculation::recalculate(doc, context);
    (void)DocumentJson::write(doc);
    return 0;
}
