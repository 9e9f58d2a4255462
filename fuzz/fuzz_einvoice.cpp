// A document as JSON of any bytes, completed where an e-invoice needs it
// (number, customer, final sum), calculated and written as CII XML: the XML
// is well-formed and its totals are the printed ones.
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cstddef>
#include <cstdint>

#include "FuzzMain.h"
#include "app/ConfigFiles.h"
#include "app/ConfigStore.h"
#include "common/UserPrompts.h"
#include "document/Calculation.h"
#include "document/DocumentJson.h"
#include "einvoice/CiiInvoice.h"

namespace {

// Built once, on first call, through the same line reader as Konfig.txt, so every input is written
// with the same seller name, address, VAT number and bank details.
const ConfigStore& firm() {
    static const ConfigStore config = [] {
        ConfigStore c;
        FixedPrompts prompts(true, UserPrompts::Answer::Yes, 0);
        ConfigFiles::applyKonfigLines(
            c, {QStringLiteral("Firmenname=Bau & Söhne;"), QStringLiteral("PLZ=1030;"),
                QStringLiteral("Ort=Wien;"), QStringLiteral("ATU=ATU12345678;"),
                QStringLiteral("IBAN=AT611904300234573201;"), QStringLiteral("BIC=BKAUATWW;")});
        return c;
    }();
    return config;
}

// The text of the first ram element of that name, attributes allowed; empty when no such element
// holds only text, for example when it has child elements.
QString element(const QString& xml, const char* name) {
    const QRegularExpression pattern(
        QStringLiteral("<ram:%1[^>]*>([^<]*)</ram:%1>").arg(QLatin1String(name)));
    return pattern.match(xml).captured(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetup::application();
    const ConfigStore& config = firm();
    FixedPrompts prompts(true, UserPrompts::Answer::Yes, 0);
    CQuabexDoc doc;
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!DocumentJson::read(json, doc, config).isEmpty()) {
        return 0;
    }
    // Only what the input leaves empty is filled in, so its own number, customer and final sum are
    // kept.
    if (doc.header.fortlaufendeNummer.trimmed().isEmpty()) {
        doc.header.fortlaufendeNummer = QStringLiteral("1");
    }
    if (doc.customer.kunde.trimmed().isEmpty()) {
        doc.customer = CustomerBlock{QStringLiteral("1"),         QString(),
                                     QStringLiteral("Kunde"),     QStringLiteral("Gasse 1"),
                                     QStringLiteral("1010 Wien"), QStringLiteral("ATU87654321")};
    }
    if (!doc.hasFinalSum()) {
        doc.rows.append(Row::structural(RowType::Endsumme));
    }
    EditorContext context{config, prompts};
    Calculation::recalculate(doc, context);
    // Inputs the writer reports problems for stop here; only documents without problems are
    // written and checked.
    if (!CiiInvoice::problems(doc, config, QString()).isEmpty()) {
        return 0;
    }
    const QString xml = QString::fromUtf8(CiiInvoice::write(doc, config, QString()));
    QXmlStreamReader reader(xml);
    // Reading to the end is what lets hasError report XML that is not well-formed.
    while (!reader.atEnd()) {
        reader.readNext();
    }
    FuzzSetup::check(!reader.hasError());
    // The printed totals come from the Gesamt cell of the last final sum and the header's VAT
    // rate.
    const Calculation::FinalSumTexts printed = Calculation::finalSumTexts(
        doc.rows.at(doc.lastFinalSum()).cell(Col::Gesamt), doc.header.mwst);
    // The XML's grand total must equal the printed gross, except for gross texts in exponent
    // notation or longer than 18 characters, which are not compared.
    FuzzSetup::check(element(xml, "GrandTotalAmount") == printed.gross ||
                     printed.gross.contains(QLatin1Char('e')) || printed.gross.size() > 18);
    return 0;
}
