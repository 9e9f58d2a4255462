// Page layout and PDF output of a client invoice of 2,000 positions: the
// layout runs after every edit, so it has to stay fast on long documents.
#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "app/ConfigStore.h"
#include "common/NumberText.h"
#include "common/UserPrompts.h"
#include "document/CQuabexDoc.h"
#include "output/PageLayout.h"
#include "output/PdfExport.h"

namespace {

class SilentPrompts : public UserPrompts {
  public:
    void message(const QString&) override {}
    bool askYesNo(const QString&) override { return true; }
    Answer askYesNoCancel(const QString&) override { return Answer::Yes; }
    int askThreeWay(const QString&, const QString&, const QString&, const QString&) override {
        return 0;
    }
};

ConfigStore sampleConfig(const QTemporaryDir& dir) {
    ConfigStore config{Workspace(dir.path())};
    const QString forms = QStringLiteral(KESTROVAN_SHARE_DIR "/forms/");
    config.setFormular(FormKey::RechnungNormal, forms + QStringLiteral("Rechnung.txt"));
    config.setFormular(FormKey::RechnungAlternativ, forms + QStringLiteral("Rechnung_WW.txt"));
    config.setFormular(FormKey::AnbotNormal, forms + QStringLiteral("Anbot.txt"));
    config.setFormular(FormKey::AnbotAlternativ, forms + QStringLiteral("Anbot_WW.txt"));
    config.setValue(QStringLiteral("Firmenname"), QStringLiteral("Baumeister Huber GmbH"));
    config.setValue(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
    return config;
}

// Every position has its own text, so nothing is measured twice by accident.
CQuabexDoc clientInvoice(int positions) {
    CQuabexDoc doc;
    doc.header.ww = true;
    doc.header.fortlaufendeNummer = QStringLiteral("2024/0815");
    doc.header.datum = QDate(2024, 3, 18);
    doc.header.kopf = QStringLiteral("Wiener Wohnen;Postfach 1;1030 Wien");
    doc.header.mwst = QStringLiteral("20");
    doc.header.spezialinfo = {QStringLiteral("12/34/T"), QStringLiteral("01.03.2024"),
                              QStringLiteral("123456/12/34/T"), QStringLiteral("A12B"), QString()};
    double total = 0;
    for (int i = 0; i < positions; ++i) {
        Row row(RowType::Position);
        row.set(Col::Pos, QStringLiteral("%1.%2")
                              .arg(1 + i / 100, 2, 10, QLatin1Char('0'))
                              .arg(1010 + i % 100 * 10));
        row.set(Col::Anzahl, NumberText::format(1 + i % 17, 3));
        row.set(Col::Einheit, QStringLiteral("m2"));
        row.set(Col::Text, i % 4 == 0
                               ? QStringLiteral("Position %1: Ziegelmauerwerk 25 cm aus "
                                                "Hochlochziegeln, einschließlich Mörtel, Gerüstung "
                                                "bis 3,2 m Arbeitshöhe und Reinigung")
                                     .arg(i)
                               : QStringLiteral("Position %1: Innenputz zweilagig").arg(i));
        row.set(Col::Lohn, QStringLiteral("12.50"));
        row.set(Col::Sonstiges, QStringLiteral("3.25"));
        row.set(Col::EHPreis, QStringLiteral("15.75"));
        const double amount = (1 + i % 17) * 15.75;
        total += amount;
        row.set(Col::Gesamt, NumberText::format(amount, 2));
        row.set(Col::RabattLohn, QStringLiteral("10.00"));
        row.set(Col::RabattSonstiges, QStringLiteral("5.00"));
        row.set(Col::Rabattgruppe, QStringLiteral("12345"));
        doc.appendRow(row);
    }
    Row surcharge = Row::structural(RowType::Abschlag);
    surcharge.set(Col::Text, QStringLiteral("Abschlaggruppe 12345"));
    doc.appendRow(surcharge);
    Row sum = Row::structural(RowType::Endsumme);
    sum.set(Col::Gesamt, NumberText::format(total, 2));
    doc.appendRow(sum);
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
    const ConfigStore config = sampleConfig(dir);
    SilentPrompts prompts;
    CQuabexDoc doc = clientInvoice(2000);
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
    const ConfigStore config = sampleConfig(dir);
    SilentPrompts prompts;
    const CQuabexDoc original = clientInvoice(2000);
    for (auto _ : state) {
        state.PauseTiming();
        CQuabexDoc doc = original;
        state.ResumeTiming();
        FormPageLayouter layouter(config, prompts);
        layouter.layout(doc);
        benchmark::DoNotOptimize(doc.rows.data());
    }
}
BENCHMARK(BM_LayoutCold)->Unit(benchmark::kMillisecond);

static void BM_WriteWholeDocumentAsPdf(benchmark::State& state) {
    QTemporaryDir dir;
    const ConfigStore config = sampleConfig(dir);
    SilentPrompts prompts;
    CQuabexDoc doc = clientInvoice(2000);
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

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
