// Page layout and PDF output of a client invoice of 2,000 positions: the
// layout runs after every edit, so it has to stay fast on long documents.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include "BenchMain.h"

#include "BenchDocuments.h"
#include "catalogs/ClientCatalog.h"
#include "document/DocumentEditor.h"
#include "output/PageLayout.h"
#include "output/PdfExport.h"

namespace {

using BenchDocuments::SilentPrompts;

// The invoice as a window holds it: calculated, with its surcharge lines.
CQuabexDoc calculatedInvoice(const ConfigStore& config) {
    CQuabexDoc doc = BenchDocuments::clientInvoice(config);
    SilentPrompts prompts;
    ClientCatalog catalog(config);
    DocumentEditor(doc, EditorContext{config, prompts, nullptr, nullptr, &catalog}).recalculate();
    return doc;
}

int positionRowNear(const CQuabexDoc& doc, int index) {
    while (index < doc.rowCount() && !doc.rows.at(index).is(RowType::Position)) {
        ++index;
    }
    return index;
}

}  // namespace

// The layout as the editor runs it after changing the text of one row.
static void BM_LayoutAfterOneEdit(benchmark::State& state) {
    QTemporaryDir dir;
    const ConfigStore config = BenchDocuments::workspaceConfig(dir);
    SilentPrompts prompts;
    CQuabexDoc doc = calculatedInvoice(config);
    FormPageLayouter layouter(config, prompts);
    layouter.layout(doc);
    int edit = 0;
    for (auto _ : state) {
        const int row = positionRowNear(doc, 1000);
        doc.setCell(row, Col::Text, QStringLiteral("Geänderter Positionstext %1").arg(++edit));
        layouter.layout(doc);
    }
    state.counters["pages"] = doc.rows.constLast().cell(Col::Seite).toInt();
}
BENCHMARK(BM_LayoutAfterOneEdit)->Unit(benchmark::kMillisecond);

// The first layout of a freshly opened document: device, fonts, every text.
static void BM_LayoutCold(benchmark::State& state) {
    QTemporaryDir dir;
    const ConfigStore config = BenchDocuments::workspaceConfig(dir);
    SilentPrompts prompts;
    const CQuabexDoc calculated = calculatedInvoice(config);
    for (auto _ : state) {
        state.PauseTiming();
        CQuabexDoc doc = calculated;
        state.ResumeTiming();
        FormPageLayouter layouter(config, prompts);
        layouter.layout(doc);
        benchmark::DoNotOptimize(doc.rows.data());
    }
}
BENCHMARK(BM_LayoutCold)->Unit(benchmark::kMillisecond);

static void BM_WriteWholeDocumentAsPdf(benchmark::State& state) {
    QTemporaryDir dir;
    const ConfigStore config = BenchDocuments::workspaceConfig(dir);
    SilentPrompts prompts;
    CQuabexDoc doc = calculatedInvoice(config);
    FormPageLayouter(config, prompts).layout(doc);
    const QString file = dir.filePath(QStringLiteral("rechnung.pdf"));
    for (auto _ : state) {
        const QString error = PdfExport::write(doc, file, config);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
    state.counters["pages"] = doc.rows.constLast().cell(Col::Seite).toInt();
}
BENCHMARK(BM_WriteWholeDocumentAsPdf)->Unit(benchmark::kMillisecond);

KESTROVAN_BENCHMARK_MAIN()
