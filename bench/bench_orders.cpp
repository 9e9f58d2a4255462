// The client's orders: reading 1,000 order files into the orders table, and
// loading the orders list from 50,000 orders of which 20,000 have an
// invoice, with each filter and with the whole list.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "db/DbConnection.h"
#include "orders/OrderImport.h"
#include "orders/OrdersList.h"
#include "transfer/FtpTransfer.h"
#include "transfer/TransferReport.h"

namespace {

// kFiles sizes the import benchmark. kOrders and kDocuments size the list benchmark.
constexpr int kFiles = 1000;
constexpr int kOrders = 50000;
constexpr int kDocuments = 20000;

// Each status call counts as an entry. Messages are dropped; the failed count that importFolder
// returns is checked instead.
class CountingReport : public TransferReport {
  public:
    void status(const QString&) override { ++entries; }
    void message(const QString&) override {}

    int entries = 0;
};

// Every value depends on n. For n = 42 the index is 1000042-002-042, KD is 20, GT is 7 and ZIP is
// 1042. The dates are 2010-07-15 and 2010-07-18. Days stay at 28 or below, so every month gives a
// valid date.
QByteArray orderFile(int n) {
    char text[1024];
    const int length = std::snprintf(
        text, sizeof text,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Assignment>\r\n"
        "  <AssignmentIndex>%07d-%03d-%03d</AssignmentIndex>\r\n"
        "  <PartnerName>Baufirma</PartnerName>\r\n  <KD>%d</KD>\r\n  <GT>%d</GT>\r\n"
        "  <ReceiptNumber>R-%d</ReceiptNumber>\r\n"
        "  <PlaceOfAssignment>Hauptstra\xc3\x9f"
        "e %d</PlaceOfAssignment>\r\n"
        "  <ZIP>1%03d</ZIP>\r\n"
        "  <ThingsToDo>Fenster tauschen,\r\nT\xc3\xbcr streichen &amp; Boden\r\nschleifen"
        "</ThingsToDo>\r\n"
        "  <Sum>%d.50</Sum>\r\n  <AssignmentDate>2010-%02d-%02dT08:00:00</AssignmentDate>\r\n"
        "  <StartAssignmentOn>2010-%02d-%02d</StartAssignmentOn>\r\n"
        "  <ForemanPartnerName>Maier</ForemanPartnerName>\r\n  <Storno>false</Storno>\r\n"
        "  <HeadPartnerName>Huber</HeadPartnerName>\r\n</Assignment>\r\n",
        1000000 + n, n % 10, n % 100, 1 + n % 23, 1 + n % 9, n, n % 200, n % 230, 100 + n,
        1 + n % 12, 1 + n % 28, 1 + n % 12, 1 + (n + 3) % 28);
    return QByteArray(text, length);
}

// Deletes the SQLite file with its -wal and -shm companions, so the next connection starts from
// nothing.
void removeDatabase(const QString& path) {
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile::remove(path + suffix);
    }
}

void BM_ImportThousandOrderFiles(benchmark::State& state) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Auftraege"));
    // The files are written once, before timing, and every run imports the same folder.
    QDir().mkpath(folder);
    for (int n = 0; n < kFiles; ++n) {
        QFile file(QDir(folder).filePath(QStringLiteral("%1.xml").arg(n)));
        // A failed open or empty write skips the benchmark before any run.
        if (!file.open(QIODevice::WriteOnly) || file.write(orderFile(n)) <= 0) {
            state.SkipWithError("cannot write the order files");
            return;
        }
    }
    const QString database = dir.filePath(QStringLiteral("Kestrovan.sqlite"));
    const ProtocolLog protocol(dir.filePath(QStringLiteral("Protokoll.txt")));
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each run starts from a newly created database, made untimed, so only the import of the
        // 1,000 files is measured.
        removeDatabase(database);
        { DbConnection create(database); }
        state.ResumeTiming();
        CountingReport report;
        failed = OrderImport::importFolder(folder, database, report, protocol);
    }
    // Only the last run's failure count is checked after the loop.
    if (failed != 0) {
        state.SkipWithError("files failed");
    }
    // The orders counter counts the rows left by the last run.
    DbConnection c(database);
    state.counters["orders"] =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM AuftragslisteWW")).toDouble();
}
BENCHMARK(BM_ImportThousandOrderFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7);

// 50,000 orders over three years: every second of the first 30,000 has an
// invoice, the first 5,000 of those a second one (20,000 documents); a third
// of the orders are finished, every 50th is cancelled.
struct OrdersDatabase {
    // dir is declared before path, so the path lies inside an existing folder.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Kestrovan.sqlite"));

    OrdersDatabase() {
        DbConnection c(path);
        // All 70,000 inserts run in one transaction as prepared statements. Values are bound
        // positionally in the order of the question marks.
        Transaction t(c);
        QSqlQuery order(c.database());
        order.prepare(QStringLiteral(
            "INSERT INTO AuftragslisteWW (\"Auftragsnummer\", \"KD\", \"GT\", "
            "\"Auftragskennzahl\", "
            "\"Adresse\", \"PLZ\", \"Auftragsbeschreibung\", \"Auftragsdatum\", \"Arbeitsbeginn\", "
            "\"Verantwortlicher\", \"Auftragssumme\", \"Storno\", \"Datumstempel\", "
            "\"DatumFertig\", \"Fertigstellungsmeldung\") "
            "VALUES (?, 12, 3, 'R', ?, 1100, 'Fenster tauschen', ?, ?, 'Maier', 1234.5, ?, ?, ?, "
            "0)"));
        const QDate first(2008, 1, 1);
        for (int n = 0; n < kOrders; ++n) {
            // n / 46 puts 46 orders on each day, so the 50,000 orders span 1,087 days from 1
            // January 2008. Order n = 460 falls on 11 January 2008.
            const QDate date = first.addDays(n / 46);
            order.addBindValue(QStringLiteral("%1-003-012").arg(1000000 + n));
            order.addBindValue(QStringLiteral("Hauptstraße %1").arg(n));
            order.addBindValue(sqlDate(date));
            order.addBindValue(sqlDate(date.addDays(5)));
            // Storno is 1 for every 50th order, 1,000 in all. DatumFertig is 20 days after the
            // order date for every third order and NULL otherwise.
            order.addBindValue(n % 50 == 0 ? 1 : 0);
            order.addBindValue(sqlDate(date));
            order.addBindValue(n % 3 == 0 ? sqlDate(date.addDays(20)) : QVariant());
            // A failed insert aborts the program rather than skipping.
            if (!order.exec()) {
                std::abort();
            }
        }
        QSqlQuery document(c.database());
        document.prepare(QStringLiteral(
            "INSERT INTO Dokumente (\"Dokumenttyp\", \"FortlaufendeNummer\", \"Nettobetrag\", "
            "\"Datum\", \"Spezialinfo3\") VALUES (1, ?, 1234.5, ?, ?)"));
        for (int d = 0; d < kDocuments; ++d) {
            // Spezialinfo3 links document d to order n. For d below 15,000, n = 2d covers the even
            // orders 0 to 29,998. From 15,000 on, n = 2(d − 15,000) covers the even orders 0 to
            // 9,998 again as second invoices. For example, d = 15,003 gives n = 6.
            const int n = 2 * (d < 15000 ? d : d - 15000);
            document.addBindValue(QStringLiteral("2010-%1").arg(d, 5, 10, QLatin1Char('0')));
            // Each invoice is dated 30 days after its order, using the same n / 46 day offset.
            document.addBindValue(sqlDate(first.addDays(n / 46 + 30)));
            document.addBindValue(QStringLiteral("%1-003-012").arg(1000000 + n));
            if (!document.exec()) {
                std::abort();
            }
        }
        t.commit();
    }
};

// Built once on first use and shared by every argument set of BM_LoadOrdersList.
OrdersDatabase& ordersDatabase() {
    static OrdersDatabase d;
    return d;
}

void BM_LoadOrdersList(benchmark::State& state) {
    const OrdersDatabase& d = ordersDatabase();
    // The three arguments fill OrderFilter in the order that ArgNames below labels them: max,
    // unbilled, unfinished.
    const OrderFilter filter{static_cast<int>(state.range(0)), state.range(1) != 0,
                             state.range(2) != 0};
    qsizetype rows = 0;
    for (auto _ : state) {
        // The time covers the query and also turning each row into its display texts.
        const QList<OrderListRow> list = OrdersList::load(d.path, filter);
        QList<QStringList> texts;
        texts.reserve(list.size());
        for (const OrderListRow& row : list) {
            texts.append(row.texts());
        }
        rows = texts.size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
// Four filter combinations are capped at 500 rows. A cap of 100,000, above the 50,000 orders,
// loads the whole list. Only aggregates over the five repetitions are reported.
BENCHMARK(BM_LoadOrdersList)
    ->ArgNames({"max", "unbilled", "unfinished"})
    ->Args({500, 0, 0})
    ->Args({500, 1, 0})
    ->Args({500, 0, 1})
    ->Args({500, 1, 1})
    ->Args({100000, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

KESTROVAN_BENCHMARK_MAIN()
