// A document as JSON of any bytes: read, calculated as a window would, and
// written back.
#include <cstddef>
#include <cstdint>

#include "FuzzMain.h"
#include "app/ConfigStore.h"
#include "common/UserPrompts.h"
#include "document/Calculation.h"
#include "document/DocumentJson.h"

namespace {

class SilentPrompts : public UserPrompts {
  public:
    void message(const QString&) override {}
    bool askYesNo(const QString&) override { return true; }
    Answer askYesNoCancel(const QString&) override { return Answer::Yes; }
    int askThreeWay(const QString&, const QString&, const QString&, const QString&) override {
        return 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetup::application();
    static const ConfigStore config;
    SilentPrompts prompts;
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
