/*
 * Provides the shared invoice fixture for the benchmarks. workspaceConfig prepares a configuration
 * on a temporary folder with settings, form files and one cost-index row in its database.
 * clientInvoice then builds a new document from that configuration, so it must be called second.
 * SilentPrompts gives fixed answers to any question the measured code asks.
 */
#pragma once

// The large client invoice that the benchmarks measure: 2,000 positions in
// 50 surcharge groups with 20 subtotals and 10 manual page breaks, a price
// reduction and a final sum, in a workspace with the sample form files.

#include <QDate>
#include <QTemporaryDir>

#include "app/ConfigFiles.h"
#include "app/ConfigStore.h"
#include "common/NumberText.h"
#include "common/UserPrompts.h"
#include "db/DbConnection.h"
#include "document/CQuabexDoc.h"
#include "document/DocumentType.h"

namespace BenchDocuments {

// Says Yes to every question, overwrites, and keeps quiet.
struct SilentPrompts : FixedPrompts {
    // Fixed answers mean no question raised inside a timed loop can wait for input.
    SilentPrompts() : FixedPrompts(true, Answer::Yes, 1) {}
};

// A workspace with the settings, the sample form files and a database with
// the cost index of the invoice's period.
inline ConfigStore workspaceConfig(const QTemporaryDir& dir, const QString& database = QString()) {
    // The callers' fixtures declare the QTemporaryDir before the ConfigStore, so the folder is
    // created before the config and destroyed after it.
    ConfigStore config{Workspace(dir.path())};
    // An empty database argument keeps the workspace's own location. A non-empty one, such as a
    // location from BenchDatabase::location, replaces it before databasePath is read below.
    if (!database.isEmpty()) {
        config.setValue(ConfigKey::Datenbank, database);
    }
    // Each setting is given as a KEY=value; line. bench_einvoice.cpp adds its address and bank
    // settings the same way on top.
    ConfigFiles::applyKonfigLines(
        config, {QStringLiteral("MWST=20;"), QStringLiteral("MWSTAlternativ=20;"),
                 QStringLiteral("AutomatischerRabatt=3;"), QStringLiteral("Waehrung=EUR;"),
                 QStringLiteral("Firmenname=Hollerer Bau GmbH;"),
                 QStringLiteral("FortlaufendeNummerVorschlagen=1;")});
    // KESTROVAN_SHARE_DIR is joined to the folder name as adjacent string literals, so the build
    // must define it as a string literal.
    const QString forms = QStringLiteral(KESTROVAN_SHARE_DIR "/forms/");
    // Both invoice forms and both offer forms are set, the normal and the alternative one.
    config.setFormular(FormKey::RechnungNormal, forms + QStringLiteral("Rechnung.txt"));
    config.setFormular(FormKey::RechnungAlternativ, forms + QStringLiteral("Rechnung_WW.txt"));
    config.setFormular(FormKey::AnbotNormal, forms + QStringLiteral("Anbot.txt"));
    config.setFormular(FormKey::AnbotAlternativ, forms + QStringLiteral("Anbot_WW.txt"));
    // The cost-index row covers all of 2010. The invoice dated 18 March 2010 with its March period
    // therefore lies inside it.
    DbConnection c(config.databasePath());
    c.exec(
        QStringLiteral("INSERT INTO IndexWW (Index_Lohn, Index_Sonstiges, Datum_Von, Datum_Bis) "
                       "VALUES (3.12, 2.25, '2010-01-01', '2010-12-31')"));
    return config;
}

// Every position has its own text, so nothing is measured twice by accident.
inline CQuabexDoc clientInvoice(const ConfigStore& config) {
    // initializeNew takes its defaults from config, so the settings and forms set by
    // workspaceConfig are already in place.
    CQuabexDoc doc;
    DocumentType::initializeNew(doc, config);
    DocumentHeader& h = doc.header;
    h.fortlaufendeNummer = QStringLiteral("815");
    h.datum = QDate(2010, 3, 18);
    h.kopf = QStringLiteral("Firma;Dudivo Zadira Wohnbau;Rathausplatz 3;1010 Wien;");
    h.spezialinfo = {QStringLiteral("12/3/T"), QStringLiteral("01.03.2010"),
                     QStringLiteral("654321/12/3/T"), QStringLiteral("1234567-003-012"), QString()};
    h.zeitraum = PeriodParts{"01", "03", "2010", "31", "03", "2010"};
    h.ausfuehrungszeitraum = QStringLiteral("01.03.2010 - 31.03.2010");
    for (int i = 0; i < 2000; ++i) {
        Row row(RowType::Position);
        // The group comes from i alone. For i = 237, 237 % 50 / 10 + 1 = 4 and 237 % 10 = 7,
        // giving group 04.07 and position 04.07010. Because 10 divides 50, the values of i % 50
        // map one to one onto 50 groups, 01.00 to 05.09.
        const QString group = QStringLiteral("%1.%2")
                                  .arg(i % 50 / 10 + 1, 2, 10, QLatin1Char('0'))
                                  .arg(i % 10, 2, 10, QLatin1Char('0'));
        row.set(Col::Pos, group + QStringLiteral("010"));
        row.set(Col::Anzahl, NumberText::format(1 + i % 7, 3));
        row.set(Col::Einheit, QStringLiteral("m2"));
        // Every fourth position carries the long text. Both texts include i, so no two are equal.
        row.set(Col::Text,
                i % 4 == 0
                    ? QStringLiteral("Position %1: Ziegelmauerwerk 25 cm aus Hochlochziegeln, "
                                     "einschließlich Mörtel, Gerüstung bis 3,2 m Arbeitshöhe "
                                     "und Reinigung")
                          .arg(i)
                    : QStringLiteral("Position %1: Innenputz zweilagig").arg(i));
        row.set(Col::Lohn, QStringLiteral("12.50"));
        row.set(Col::Sonstiges, QStringLiteral("7.50"));
        row.set(Col::EHPreis, QStringLiteral("20.00"));
        row.set(Col::Gesamt, NumberText::format(20.0 * (1 + i % 7), 2));
        row.set(Col::RabattLohn, QStringLiteral("-5.00"));
        row.set(Col::RabattSonstiges, QStringLiteral("-2.00"));
        row.set(Col::Rabattgruppe, group);
        row.set(Col::KDNummer, QStringLiteral("12/3"));
        doc.rows.append(row);
        // A subtotal follows positions 99, 199, … 1999, which makes 20. At every 200th position
        // the manual break comes after that subtotal, which makes 10.
        if (i % 100 == 99) {
            doc.rows.append(Row::structural(RowType::Zwischensumme));
        }
        if (i % 200 == 199) {
            doc.rows.append(Row::structural(RowType::ManuellerUmbruch));
        }
    }
    // The 3 percent price reduction and the final sum come last, after the subtotal and break at i
    // = 1999.
    Row reduction(RowType::Preisnachlass);
    reduction.set(Col::Anzahl, QStringLiteral("3.000"));
    reduction.set(Col::Einheit, QStringLiteral("Prozent"));
    doc.rows.append(reduction);
    doc.rows.append(Row::structural(RowType::Endsumme));
    return doc;
}

}  // namespace BenchDocuments
