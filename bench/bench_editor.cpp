// A large client invoice: 2,000 positions in 50 surcharge groups with 20
// subtotals and 10 manual page breaks. One recalculation, one editing
// command (append a position, with its recalculation), and the deletion of a
// row in the middle with its undo and redo.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include "BenchMain.h"

#include "BenchDocuments.h"
#include "catalogs/ClientCatalog.h"
#include "document/DocumentDialogs.h"
#include "document/DocumentEditor.h"
#include "output/PageLayout.h"

namespace {

class AcceptingDialogs : public DocumentDialogs {
  public:
    bool editPosition(PositionFields& f) override {
        f.positionsbezeichnung = QStringLiteral("03.01010");
        f.anzahl = 2.0;
        f.lohn = 38.9;
        f.sonstiges = 31.7;
        f.einheitspreis = 70.6;
        f.gesamtpreis = 141.2;
        f.rabattgruppe = QStringLiteral("03.01");
        f.abschlagLohn = -6.0f;
        f.abschlagSonstiges = -4.0f;
        return true;
    }
    bool editText(QString&) override { return false; }
    bool editPriceReduction(double&, QString&) override { return false; }
    std::optional<int> chooseObject(const QStringList&) override { return std::nullopt; }
};

struct Fixture {
    QTemporaryDir dir;
    ConfigStore config = BenchDocuments::workspaceConfig(dir);
    BenchDocuments::SilentPrompts prompts;
    AcceptingDialogs dialogs;
    CQuabexDoc doc = BenchDocuments::clientInvoice(config);
    // The page layout runs inside every calculation, as in a window, and the
    // cost index is read from the database.
    FormPageLayouter layouter{config, prompts};
    ClientCatalog catalog{config};
};

void BM_Recalculate(benchmark::State& state) {
    Fixture f;
    DocumentEditor editor(f.doc,
                          EditorContext{f.config, f.prompts, &f.dialogs, &f.layouter, &f.catalog});
    editor.recalculate();
    for (auto _ : state) {
        editor.recalculate();
    }
    state.counters["rows"] = f.doc.rowCount();
}
BENCHMARK(BM_Recalculate)->Unit(benchmark::kMillisecond);

void BM_AppendPosition(benchmark::State& state) {
    Fixture f;
    DocumentEditor editor(f.doc,
                          EditorContext{f.config, f.prompts, &f.dialogs, &f.layouter, &f.catalog});
    editor.recalculate();
    for (auto _ : state) {
        editor.newPosition();
        state.PauseTiming();
        f.doc.rows.removeLast();  // keep the document the same size
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AppendPosition)->Unit(benchmark::kMillisecond);

// Deleting the selected row in the middle of the invoice (range 0), taking
// the deletion back (1), and doing it again (2); each with the page layout
// and the calculation, as the window runs them. The other two are done
// between the timed runs.
void BM_RowDeletionHistory(benchmark::State& state) {
    Fixture f;
    DocumentEditor editor(f.doc,
                          EditorContext{f.config, f.prompts, &f.dialogs, &f.layouter, &f.catalog});
    editor.recalculate();
    const int row = f.doc.rowCount() / 2;
    const auto deleteRow = [&] {
        f.doc.selectOnly(row);
        editor.deleteSelectedRows();
    };
    enum { Delete, Undo, Redo };
    const auto timed = state.range(0);
    if (timed == Redo) {
        deleteRow();
        editor.undo();
    }
    for (auto _ : state) {
        switch (timed) {
            case Delete:
                deleteRow();
                state.PauseTiming();
                editor.undo();
                break;
            case Undo:
                state.PauseTiming();
                deleteRow();
                state.ResumeTiming();
                editor.undo();
                state.PauseTiming();
                break;
            default:
                editor.redo();
                state.PauseTiming();
                editor.undo();
                break;
        }
        state.ResumeTiming();
    }
    state.counters["rows"] = f.doc.rowCount();
}
BENCHMARK(BM_RowDeletionHistory)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A client invoice of nothing but final sums: each gets its cost-index line,
// and every recalculation takes the old lines out and puts new ones in. With
// the page layout (range 1) or the calculation alone (range 0).
void BM_RecalculateFinalSums(benchmark::State& state) {
    Fixture f;
    f.doc.rows.clear();
    for (int i = 0; i < state.range(0); ++i) {
        f.doc.rows.append(Row(RowType::Endsumme));
    }
    DocumentEditor editor(f.doc, EditorContext{f.config, f.prompts, &f.dialogs,
                                               state.range(1) ? &f.layouter : nullptr, &f.catalog});
    editor.recalculate();
    for (auto _ : state) {
        editor.recalculate();
    }
    state.counters["rows"] = f.doc.rowCount();
}
BENCHMARK(BM_RecalculateFinalSums)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

KESTROVAN_BENCHMARK_MAIN()
