// The load dialog on a large database: the search it runs on opening, the
// search with "Alle anzeigen", and the heading-click sort of a long list.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QTemporaryDir>
#include "BenchMain.h"

#include "BenchDatabase.h"

#include "catalogs/DocumentSearch.h"
#include "common/ListSort.h"
#include "db/DbConnection.h"

namespace {

constexpr int kDocuments = 20000;

// A database of the engine (the benchmark's first argument) with kDocuments
// documents spread over ten years, made once per engine.
QString databaseWithDocuments(benchmark::State& state) {
    static QTemporaryDir dir;
    static QString paths[2];
    const int engine = static_cast<int>(state.range(0));
    state.SetLabel(BenchDatabase::engineLabel(engine));
    if (!paths[engine].isEmpty()) {
        return paths[engine];
    }
    paths[engine] = [&] {
        const QString file = BenchDatabase::location(state, engine, dir);
        if (file.isEmpty()) {
            return file;
        }
        DbConnection c(file);
        Transaction transaction(c);
        const QDate first(2015, 1, 1);
        for (int i = 0; i < kDocuments; ++i) {
            c.exec(QStringLiteral("INSERT INTO Dokumente (Dokumenttyp, FortlaufendeNummer, Kunde, "
                                  "Baustelle, Datum, Bruttobetrag) VALUES (?, ?, ?, ?, ?, ?)"),
                   {i % 3 == 0 ? QStringLiteral("Anbot") : QStringLiteral("Rechnung"),
                    QString::number(i % 500 + 1), QStringLiteral("Kunde %1").arg(i % 700),
                    QStringLiteral("Baustelle %1").arg(i % 900),
                    sqlDate(first.addDays((i * 7919) % 3650)), 100.0 + i});
        }
        transaction.commit();
        return file;
    }();
    return paths[engine];
}

void BM_SearchOnOpening(benchmark::State& state) {
    const DocumentSearch search(databaseWithDocuments(state));
    for (auto _ : state) {
        const QList<DocumentLine> lines = search.search(DocumentFilter{});
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_SearchOnOpening)->ArgName("postgres")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SearchAlleAnzeigen(benchmark::State& state) {
    const DocumentSearch search(databaseWithDocuments(state));
    DocumentFilter filter;
    filter.alleAnzeigen = true;
    for (auto _ : state) {
        const QList<DocumentLine> lines = search.search(filter);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_SearchAlleAnzeigen)
    ->ArgName("postgres")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// A column of numbers only sorts in n log n time; a column that mixes
// numbers with other texts takes the literal selection sort.
void BM_SortColumn(benchmark::State& state) {
    const bool mixed = state.range(1) != 0;
    QStringList texts;
    for (int i = 0; i < state.range(0); ++i) {
        texts.append(mixed && i % 10 == 0 ? QStringLiteral("A%1").arg(i) : QString::number(i));
    }
    for (auto _ : state) {
        const QList<int> order = ListSort::sortedOrder(texts, false, ListSort::Variant::Plus);
        benchmark::DoNotOptimize(order);
    }
}
BENCHMARK(BM_SortColumn)
    ->Args({20000, 0})
    ->Args({65000, 0})
    ->Args({2000, 1})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

KESTROVAN_BENCHMARK_MAIN()
