// Saving (overwrite) and loading the large client invoice.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include "BenchDocuments.h"
#include "document/DocumentEditor.h"
#include "output/DocumentStore.h"
#include "output/PageLayout.h"

namespace {

struct Fixture {
    QTemporaryDir dir;
    ConfigStore config = BenchDocuments::workspaceConfig(dir);
    BenchDocuments::SilentPrompts prompts;
    FormPageLayouter layouter{config, prompts};
    CQuabexDoc doc = BenchDocuments::clientInvoice(config);
    DocumentEditor editor{doc, EditorContext{config, prompts, nullptr, &layouter}};

    Fixture() {
        // A client document: no XML file while measuring.
        doc.header.ww = false;
        editor.recalculate();
        DocumentStore::save(editor);
    }
};

void BM_SaveOverwrite(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.doc.modified = true;
        DocumentStore::save(f.editor);  // the three-way question answers "Überschreiben"
    }
    state.counters["rows"] = f.doc.rowCount();
}
BENCHMARK(BM_SaveOverwrite)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
    Fixture f;
    const int index = f.doc.header.index;
    for (auto _ : state) {
        DocumentStore::load(f.editor, index);
    }
    state.counters["rows"] = f.doc.rowCount();
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

}  // namespace

KESTROVAN_BENCHMARK_MAIN()
