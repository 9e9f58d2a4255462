// The statistics of the housing authority over ten years of invoices:
// 100,000 client invoices with 20 rows each (2,000,000 rows: 15 of 60 common
// positions, 4 of 340 rarer ones, a text without number), besides 1,000
// quotes and 1,000 invoices to other customers with their rows, evaluated
// without and with every grouping (month, KD, GT, internal reference) over
// the whole default date range, and the articles of one year.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <memory>

#include "BenchDatabase.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdlib>

#include "catalogs/Statistics.h"
#include "db/DbConnection.h"

namespace {

constexpr int kInvoices = 100000;
constexpr int kOthers = 2000;  // quotes and invoices to other customers
constexpr int kRowsPerDocument = 20;
constexpr int kPositionNumbers = 400;

struct StatisticsDatabase {
    QTemporaryDir dir;
    QString path;

    explicit StatisticsDatabase(benchmark::State& state)
        : path(BenchDatabase::location(state, static_cast<int>(state.range(3)), dir)) {
        if (path.isEmpty()) {
            return;
        }
        DbConnection c(path);
        Transaction t(c);
        QSqlQuery document = c.prepared(QStringLiteral(
            "INSERT INTO Dokumente (\"Dokumenttyp\", \"FortlaufendeNummer\", \"Nettobetrag\", "
            "\"Datum\", \"WW\", \"KD_Nummer\", \"GT_Nummer\", \"Zusatzinfo\") "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery row = c.prepared(QStringLiteral(
            "INSERT INTO Positionen (\"Index_Dokumente\", \"Dokumenttyp\", "
            "\"Positionsbezeichnung\", \"Positionstyp\", \"Positionstext\", \"Anzahl\", "
            "\"Einheit\", \"Einheitspreis\", \"Gesamtpreis\") VALUES (?, ?, ?, 'P', ?, ?, ?, "
            "12.5, ?)"));
        const QDate first(2000, 1, 1);
        const int documents = kInvoices + kOthers;
        for (int n = 0; n < documents; ++n) {
            // Every 51st document is a quote or goes to another customer.
            const bool other = n % 51 == 50;
            const bool quote = other && n % 2 == 0;
            const QString type = quote ? QStringLiteral("Anbot") : QStringLiteral("Rechnung");
            const int kd = 1 + n % 23;
            document.addBindValue(type);
            document.addBindValue(QStringLiteral("%1-%2").arg(2000 + n / 10200).arg(n));
            document.addBindValue(100.0 + n % 997);
            document.addBindValue(sqlDate(first.addDays(n * 3652 / documents)));
            document.addBindValue(other && !quote ? 0 : 1);
            document.addBindValue(other ? QVariant() : QVariant(kd));
            document.addBindValue(other ? QVariant() : QVariant(1 + (n / 23) % 3));
            document.addBindValue(other ? QVariant()
                                        : QVariant(QStringLiteral("Bereich %1").arg(kd % 7)));
            if (!document.exec()) {
                std::abort();
            }
            const qint64 index = c.lastInsertId();
            for (int r = 0; r < kRowsPerDocument; ++r) {
                // Most rows are one of 60 common positions, a few are rarer ones.
                const int number =
                    r < 15 ? r * 4 + n % 4 : 60 + (n * 7 + r * 37) % (kPositionNumbers - 60);
                row.addBindValue(index);
                row.addBindValue(type);
                // The last row of each document is a text without number.
                row.addBindValue(r == kRowsPerDocument - 1
                                     ? QString()
                                     : QStringLiteral("0%1.%2")
                                           .arg(1 + number / 100)
                                           .arg(number % 100 * 100 + 10, 5, 10, QLatin1Char('0')));
                row.addBindValue(
                    QStringLiteral("Leistung %1: Fenster tauschen, Rahmen streichen, Glas reinigen")
                        .arg(number));
                row.addBindValue(1.0 + (n + r) % 5);
                row.addBindValue(number % 3 == 0 ? QStringLiteral("m2") : QStringLiteral("Stk"));
                row.addBindValue(12.5 * (1.0 + (n + r) % 5));
                if (!row.exec()) {
                    std::abort();
                }
            }
        }
        t.commit();
    }
};

// Made once per engine (the benchmark's fourth argument).
StatisticsDatabase& statisticsDatabase(benchmark::State& state) {
    static std::unique_ptr<StatisticsDatabase> databases[2];
    const auto engine = static_cast<size_t>(state.range(3));
    state.SetLabel(BenchDatabase::engineLabel(static_cast<int>(engine)));
    if (!databases[engine]) {
        databases[engine] = std::make_unique<StatisticsDatabase>(state);
    }
    return *databases[engine];
}

void BM_Statistics(benchmark::State& state) {
    const StatisticsDatabase& d = statisticsDatabase(state);
    StatisticsRequest request;
    request.mode = state.range(0) == 0 ? StatisticsMode::Turnover : StatisticsMode::Articles;
    request.month = request.kd = request.gt = request.ref = state.range(1) != 0;
    if (state.range(2) != 0) {
        request.von = QDate(static_cast<int>(state.range(2)), 1, 1);
        request.bis = QDate(static_cast<int>(state.range(2)), 12, 31);
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        rows = Statistics::run(d.path, request).rows.size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_Statistics)
    ->ArgNames({"articles", "grouped", "year", "postgres"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0}, {0, 1}})
    // What the dialog evaluates on opening: one year.
    ->Args({1, 0, 2009, 0})
    ->Args({1, 1, 2009, 0})
    ->Args({1, 0, 2009, 1})
    ->Args({1, 1, 2009, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

KESTROVAN_BENCHMARK_MAIN()
