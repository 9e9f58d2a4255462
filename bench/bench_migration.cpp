// The full migration on a database that is already current: it runs every
// time a document window opens.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include "BenchMain.h"

#include "db/DbConnection.h"
#include "db/Migration.h"

static void BM_FullMigrationOnCurrentDatabase(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.sqlite"));
    Migration::run(path, {Migration::Kind::Full, QString()});
    for (auto _ : state) {
        // Open, check, close: as a document window does.
        const QStringList executed = Migration::run(path, {Migration::Kind::Full, QString()});
        benchmark::DoNotOptimize(executed);
    }
}
BENCHMARK(BM_FullMigrationOnCurrentDatabase)->Unit(benchmark::kMillisecond);

// Opening and closing a connection: every database operation pays it.
static void BM_OpenConnection(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.sqlite"));
    Migration::run(path, {Migration::Kind::Full, QString()});
    for (auto _ : state) {
        DbConnection connection(path);
        benchmark::DoNotOptimize(connection.created());
    }
}
BENCHMARK(BM_OpenConnection)->Unit(benchmark::kMicrosecond);

KESTROVAN_BENCHMARK_MAIN()
