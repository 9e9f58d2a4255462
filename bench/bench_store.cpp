// Saving (overwrite) and loading the large client invoice.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include "BenchDocuments.h"
#include "output/DocumentController.h"
#include "output/PageLayout.h"

namespace {

struct Fixture {
    QTemporaryDir dir;
    ConfigStore config = BenchDocuments::workspaceConfig(dir);
    BenchDocuments::SilentPrompts prompts;
    DocumentController controller{config, prompts};
    CQuabexDoc& doc = controller.document();

    Fixture() {
        controller.setPageLayouter(
            std::make_unique<FormPageLayouter>(config, prompts, controller.formReader()));
        doc = BenchDocuments::clientInvoice(config);
        // Not the client's document: no XML file while measuring.
        doc.header.ww = false;
        controller.editor().recalculate();
        controller.save();
    }
};

void BM_SaveOverwrite(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.doc.modified = true;
        f.controller.save();  // the three-way question answers "Überschreiben"
    }
    state.counters["rows"] = f.doc.rowCount();
}
BENCHMARK(BM_SaveOverwrite)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
    Fixture f;
    const int index = f.doc.header.index;
    for (auto _ : state) {
        f.controller.load(index);
    }
    state.counters["rows"] = f.doc.rowCount();
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

}  // namespace

KESTROVAN_BENCHMARK_MAIN()
