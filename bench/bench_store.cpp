// Saving (overwrite) and loading the large client invoice, on each engine.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include "BenchDatabase.h"
#include "BenchDocuments.h"
#include "output/DocumentController.h"
#include "output/PageLayout.h"

namespace {

// Members are initialised in declaration order: dir before the database that lives in it, the
// config naming that database before the controller that uses it.
struct Fixture {
    QTemporaryDir dir;
    QString database;
    ConfigStore config;
    BenchDocuments::SilentPrompts prompts;
    DocumentController controller{config, prompts};
    // A reference to the controller's own document, so assigning to it or loading through the
    // controller changes what f.doc shows.
    CQuabexDoc& doc = controller.document();

    explicit Fixture(benchmark::State& state)
        : database(BenchDatabase::location(state, static_cast<int>(state.range(0)), dir)),
          config(BenchDocuments::workspaceConfig(dir, database)) {
        controller.setPageLayouter(
            std::make_unique<FormPageLayouter>(config, prompts, controller.formReader()));
        doc = BenchDocuments::clientInvoice(config);
        // Not the client's document: no XML file while measuring.
        doc.header.ww = false;
        controller.editor().recalculate();
        // The first save stores the document; BM_Load takes its index from the header afterwards.
        controller.save();
    }
};

void BM_SaveOverwrite(benchmark::State& state) {
    Fixture f(state);
    for (auto _ : state) {
        // Marked modified again before each save, so every iteration saves from the same state.
        f.doc.modified = true;
        f.controller.save();  // the three-way question answers "Überschreiben"
    }
    state.counters["rows"] = f.doc.rowCount();
}
BENCHMARK(BM_SaveOverwrite)->ArgName("postgres")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
    Fixture f(state);
    const int index = f.doc.header.index;
    for (auto _ : state) {
        // Loading replaces the controller's document, so the rows counter below counts the loaded
        // rows.
        f.controller.load(index);
    }
    state.counters["rows"] = f.doc.rowCount();
}
BENCHMARK(BM_Load)->ArgName("postgres")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

KESTROVAN_BENCHMARK_MAIN()
