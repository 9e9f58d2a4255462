// The e-invoice of the large client invoice (2,000 positions, 50 surcharge
// groups, the cost index): its CII XML, and its Factur-X PDF next to the
// plain PDF of the same pages.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "BenchDocuments.h"
#include "BenchMain.h"
#include "catalogs/ClientCatalog.h"
#include "document/DocumentEditor.h"
#include "einvoice/CiiInvoice.h"
#include "einvoice/FacturX.h"
#include "output/PageLayout.h"
#include "output/PdfExport.h"

namespace {

using BenchDocuments::SilentPrompts;

// The invoice is built and recalculated once per benchmark before timing starts. dir is declared
// first, so it is destroyed after config and doc.
struct Invoice {
    QTemporaryDir dir;
    ConfigStore config = BenchDocuments::workspaceConfig(dir);
    CQuabexDoc doc;

    Invoice() {
        // These settings are applied before clientInvoice and the recalculation run, so both see
        // them.
        ConfigFiles::applyKonfigLines(
            config,
            {QStringLiteral("PLZ=1210;"), QStringLiteral("Ort=Wien;"),
             QStringLiteral("ATU=ATU56781234;"), QStringLiteral("IBAN=AT611904300234573201;")});
        doc = BenchDocuments::clientInvoice(config);
        SilentPrompts prompts;
        ClientCatalog catalog(config);
        FormPageLayouter layouter(config, prompts);
        // A temporary editor with no dialogs runs one recalculation. Its prompts, catalog and
        // layouter end with the constructor.
        DocumentEditor(doc, EditorContext{config, prompts, nullptr, &layouter, &catalog})
            .recalculate();
    }
};

void BM_CiiXml(benchmark::State& state) {
    Invoice invoice;
    // The check runs once, untimed. Any problems it finds skip the benchmark, joined by spaces.
    if (const QStringList problems = CiiInvoice::problems(invoice.doc, invoice.config, QString());
        !problems.isEmpty()) {
        state.SkipWithError(problems.join(QLatin1Char(' ')).toUtf8().constData());
        return;
    }
    qsizetype bytes = 0;
    for (auto _ : state) {
        // Only the size of the last result is kept. It is reported in kilobytes of 1,024 bytes, so
        // 51,200 bytes show as 50.
        bytes = CiiInvoice::write(invoice.doc, invoice.config, QString()).size();
    }
    state.counters["kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_CiiXml)->Unit(benchmark::kMillisecond);

// Range 0: the plain PDF; 1: the Factur-X PDF with the XML inside.
void BM_InvoicePdf(benchmark::State& state) {
    Invoice invoice;
    // The XML is written once outside the loop, so range 1 times only the PDF with the XML
    // embedded.
    const QByteArray xml = CiiInvoice::write(invoice.doc, invoice.config, QString());
    const QString file = invoice.dir.filePath(QStringLiteral("rechnung.pdf"));
    for (auto _ : state) {
        const QString error = state.range(0) == 0
                                  ? PdfExport::write(invoice.doc, file, invoice.config)
                                  : FacturX::write(invoice.doc, xml, file, invoice.config);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
    // The page count comes from the Seite column of the last row, the final sum.
    state.counters["pages"] = invoice.doc.rows.constLast().cell(Col::Seite).toInt();
}
BENCHMARK(BM_InvoicePdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

KESTROVAN_BENCHMARK_MAIN()
