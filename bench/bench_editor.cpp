// A large client invoice: 2,000 positions in 50 surcharge groups with 20
// subtotals and 10 manual page breaks. One recalculation, and one editing
// command (append a position, with its recalculation).
#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "app/ConfigFiles.h"
#include "app/ConfigStore.h"
#include "common/ConsolePrompts.h"
#include "common/NumberText.h"
#include "db/DbConnection.h"
#include "document/DocumentDialogs.h"
#include "document/DocumentEditor.h"
#include "document/DocumentType.h"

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
    ConfigStore config{Workspace(dir.path())};
    ConsolePrompts prompts;
    AcceptingDialogs dialogs;
    CQuabexDoc doc;

    Fixture() {
        ConfigFiles::applyKonfigLines(config, {QStringLiteral("MWSTAlternativ=20;"),
                                               QStringLiteral("AutomatischerRabatt=3;")});
        {
            DbConnection c(config.databasePath());
            c.exec(QStringLiteral(
                "INSERT INTO IndexWW (Index_Lohn, Index_Sonstiges, Datum_Von, Datum_Bis) "
                "VALUES (3.12, 2.25, '2010-01-01', '2010-12-31')"));
        }
        DocumentType::initializeNew(doc, config);
        doc.header.spezialinfo[0] = QStringLiteral("12/3/T");
        doc.header.zeitraum = PeriodParts{"01", "03", "2010", "31", "03", "2010"};
        for (int i = 0; i < 2000; ++i) {
            Row row(RowType::Position);
            const QString group = QStringLiteral("%1.%2")
                                      .arg(i % 50 / 10 + 1, 2, 10, QLatin1Char('0'))
                                      .arg(i % 10, 2, 10, QLatin1Char('0'));
            row.set(Col::Pos, group + QStringLiteral("010"));
            row.set(Col::Anzahl, NumberText::format(1 + i % 7, 3));
            row.set(Col::Einheit, QStringLiteral("m2"));
            row.set(Col::Text,
                    QStringLiteral("Position %1 mit einem Text, der auch umbrechen kann").arg(i));
            row.set(Col::Lohn, QStringLiteral("12.50"));
            row.set(Col::Sonstiges, QStringLiteral("7.50"));
            row.set(Col::EHPreis, QStringLiteral("20.00"));
            row.set(Col::Gesamt, NumberText::format(20.0 * (1 + i % 7), 2));
            row.set(Col::RabattLohn, QStringLiteral("-5.00"));
            row.set(Col::RabattSonstiges, QStringLiteral("-2.00"));
            row.set(Col::Rabattgruppe, group);
            row.set(Col::KDNummer, QStringLiteral("12/3"));
            doc.rows.append(row);
            if (i % 100 == 99) {
                doc.rows.append(Row::structural(RowType::Zwischensumme));
            }
            if (i % 200 == 199) {
                doc.rows.append(Row::structural(RowType::ManuellerUmbruch));
            }
        }
        Row reduction(RowType::Preisnachlass);
        reduction.set(Col::Anzahl, QStringLiteral("3.000"));
        reduction.set(Col::Einheit, QStringLiteral("Prozent"));
        doc.rows.append(reduction);
        doc.rows.append(Row::structural(RowType::Endsumme));
    }
};

void BM_Recalculate(benchmark::State& state) {
    Fixture f;
    DocumentEditor editor(f.doc, EditorContext{f.config, f.prompts, &f.dialogs, nullptr});
    editor.recalculate();
    for (auto _ : state) {
        editor.recalculate();
    }
    state.counters["rows"] = f.doc.rowCount();
}
BENCHMARK(BM_Recalculate)->Unit(benchmark::kMillisecond);

void BM_AppendPosition(benchmark::State& state) {
    Fixture f;
    DocumentEditor editor(f.doc, EditorContext{f.config, f.prompts, &f.dialogs, nullptr});
    editor.recalculate();
    for (auto _ : state) {
        editor.newPosition();
        state.PauseTiming();
        f.doc.rows.removeLast();  // keep the document the same size
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AppendPosition)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
