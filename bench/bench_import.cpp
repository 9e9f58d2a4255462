// Reading the client's price list of 100,000 lines: into an empty table,
// again unchanged, and again with 1,000 changed prices. sqlite3's own
// .import of the same file into a plain table with one index is the
// yardstick (its time includes starting the sqlite3 program).
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include "BenchDatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "db/DbConnection.h"
#include "transfer/CatalogImport.h"
#include "transfer/TransferReport.h"

namespace {

constexpr int kLines = 100000;
constexpr int kChangedEvery = 100;  // 1,000 changed prices

// Each status call counts as one entry. Messages are kept for import(), which joins them into the
// skip error when CatalogImport::run fails.
class CountingReport : public TransferReport {
  public:
    void status(const QString&) override { ++entries; }
    void message(const QString& text) override { messages.append(text); }

    int entries = 0;
    QStringList messages;
};

// A price list as the client publishes it; with a raise, every 100th
// position costs that much more.
QByteArray priceList(int raise) {
    static const char* const units[] = {"PA", "m2", "m", "Stk", "h", "m3"};
    QByteArray bytes;
    // About 120 bytes per line are reserved up front to avoid repeated growth over 100,000
    // appends.
    bytes.reserve(kLines * 120);
    char line[256];
    for (int i = 0; i < kLines; ++i) {
        // For i = 12,345: lohn = 10 + 3,345/100 = 43.45 and sonstiges = 445/10 = 44.5. ehPreis is
        // 87.95 because 12,345 is not a multiple of 100.
        const double lohn = 10.0 + (i % 9000) / 100.0;
        const double sonstiges = (i % 700) / 10.0;
        const double ehPreis = lohn + sonstiges + (i % kChangedEvery == 0 ? raise : 0);
        // Each line has nine semicolon-separated fields and ends in CRLF. For i = 12,345 the first
        // three fields are LB01, 4 and 12.03450.
        const int length = std::snprintf(
            line, sizeof line,
            "LB%02d;%d;%02d.%05d;A;Baustelleneinrichtung %d f\xfcr Geb\xe4ude, einschlie\xdf"
            "lich Vorhalten und R\xe4umen;%s;%.2f;%.2f;%.2f\r\n",
            i / 10000, i % 7, i / 1000, (i % 1000) * 10, i, units[i % 6], lohn, sonstiges, ehPreis);
        bytes.append(line, length);
    }
    return bytes;
}

// All benchmarks share one instance through workspace(). The price files are written once. Each
// engine's location is kept in databases, indexed by the engine argument 0 or 1.
struct Workspace {
    QTemporaryDir dir;
    QString database;  // of the engine measured now
    QString databases[2];
    // Members initialise in declaration order, so dir exists before list and raised take paths
    // inside it.
    QString list = dir.filePath(QStringLiteral("lbhpos.csv"));
    QString raised = dir.filePath(QStringLiteral("lbhpos-raised.csv"));

    Workspace() {
        // list holds the unchanged prices. raised adds 1 to every 100th unit price.
        write(list, priceList(0));
        write(raised, priceList(1));
    }

    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        // A failed or short write aborts the program, because every import benchmark reads these
        // files.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::abort();
        }
    }

    // Chooses the engine of the benchmark's argument: false when it cannot
    // be measured.
    bool useEngine(benchmark::State& state) {
        const int engine = static_cast<int>(state.range(0));
        state.SetLabel(BenchDatabase::engineLabel(engine));
        // A found location is cached. An empty one is not, so location runs again on the next call
        // and skips that benchmark too.
        if (databases[engine].isEmpty()) {
            databases[engine] = BenchDatabase::location(state, engine, dir);
        }
        database = databases[engine];
        return !database.isEmpty();
    }

    // An empty table with the schema, made outside the measured time.
    void freshDatabase() const {
        // On a server the table is emptied in place. For SQLite the file and its -wal and -shm
        // companions are deleted, and a new connection recreates the file.
        if (SqlDialect::isServerLocation(database)) {
            DbConnection connection(database);
            connection.exec(QStringLiteral("DELETE FROM \"PreiseWW\""));
            return;
        }
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile::remove(database + suffix);
        }
        DbConnection connection(database);
    }

    int import(const QString& path, benchmark::State& state) const {
        CountingReport report;
        // A failed import skips the benchmark with the report's messages, one per line. The entry
        // count is returned either way.
        if (!CatalogImport::run(CatalogImport::Catalog::Preise, path, database, report)) {
            state.SkipWithError(qPrintable(report.messages.join(QLatin1Char('\n'))));
        }
        return report.entries;
    }
};

Workspace& workspace() {
    // The function-local static writes the 200,000 lines of both files on first use only.
    static Workspace w;
    return w;
}

void BM_ImportIntoEmptyTable(benchmark::State& state) {
    Workspace& w = workspace();
    if (!w.useEngine(state)) {
        return;
    }
    int entries = 0;
    for (auto _ : state) {
        // Emptying the table is kept out of the time, so each repetition measures an import into
        // an empty table.
        state.PauseTiming();
        w.freshDatabase();
        state.ResumeTiming();
        entries = w.import(w.list, state);
    }
    state.counters["entries"] = entries;
}
// Each of the seven repetitions has one iteration, timed by wall clock so that work in a database
// server process also counts.
BENCHMARK(BM_ImportIntoEmptyTable)
    ->ArgName("postgres")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7);

void BM_ReimportUnchanged(benchmark::State& state) {
    Workspace& w = workspace();
    if (!w.useEngine(state)) {
        return;
    }
    // The first import fills the table untimed. Each timed run then reads the same list again.
    w.freshDatabase();
    w.import(w.list, state);
    int entries = 0;
    for (auto _ : state) {
        entries = w.import(w.list, state);
    }
    state.counters["entries"] = entries;
}
BENCHMARK(BM_ReimportUnchanged)
    ->ArgName("postgres")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7);

// Each run changes 1,000 prices: up, then back down.
void BM_ReimportThousandChanged(benchmark::State& state) {
    Workspace& w = workspace();
    if (!w.useEngine(state)) {
        return;
    }
    w.freshDatabase();
    w.import(w.list, state);
    // The first iteration imports raised and the second imports list. Each repetition's two
    // iterations therefore move the same 1,000 prices up by 1 and back down.
    bool raise = true;
    int entries = 0;
    for (auto _ : state) {
        entries = w.import(raise ? w.raised : w.list, state);
        raise = !raise;
    }
    state.counters["entries"] = entries;
}
BENCHMARK(BM_ReimportThousandChanged)
    ->ArgName("postgres")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2)
    ->Repetitions(7);

void BM_Sqlite3DotImportYardstick(benchmark::State& state) {
    Workspace& w = workspace();
    // The yardstick database is a separate file, deleted before each run, so sqlite3 creates the
    // table fresh every time.
    const QString database = w.dir.filePath(QStringLiteral("yardstick.sqlite"));
    // sqlite3 runs these in order. It creates a nine-column table with an index on the third
    // field, reads the list as CSV separated by ';', and prints the row count.
    const QStringList arguments = {
        database,
        QStringLiteral("CREATE TABLE t (f1, f2, f3, f4, f5, f6, f7, f8, f9);"
                       "CREATE INDEX t_f3 ON t (f3);"),
        QStringLiteral(".mode csv"),
        QStringLiteral(".separator ;"),
        QStringLiteral(".import %1 t").arg(w.list),
        QStringLiteral("SELECT count(*) FROM t;"),
    };
    QString rows;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(database);
        state.ResumeTiming();
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), arguments);
        // waitForFinished(-1) waits with no time limit. A failed start or a nonzero exit code
        // skips the benchmark.
        if (!sqlite.waitForFinished(-1) || sqlite.exitCode() != 0) {
            state.SkipWithError("sqlite3 failed");
            break;
        }
        rows = QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    }
    // The last run's printed count becomes the rows counter. Empty output gives 0.
    state.counters["rows"] = rows.toDouble();
}
BENCHMARK(BM_Sqlite3DotImportYardstick)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7);

}  // namespace

KESTROVAN_BENCHMARK_MAIN()
