/*
 * Tests reading and writing a document as JSON with DocumentJson, and the command-line recalc that
 * uses this format. read fills a CQuabexDoc and returns an empty text on success or a German error
 * message. Missing header values come from defaults and from the configuration passed in, and
 * write produces JSON that read turns back into an equal document. The error cases pin down how a
 * message names the bad key, the row and cell, or the parser's line and column.
 */
#include <gtest/gtest.h>
#include <QFile>

#include "app/ConfigFiles.h"
#include "document/DocumentJson.h"
#include "support/DocBuilder.h"
#include "support/TempWorkspace.h"

namespace {

TEST(DocumentJson, RoundTripAndDefaults) {
    TempWorkspace ws;
    ConfigStore config = ws.config();
    // The configuration sets the VAT rate and the automatic discount, so the minimal document
    // picks up the discount as a default.
    ConfigFiles::applyKonfigLines(
        config, {QStringLiteral("MWST=19;"), QStringLiteral("AutomatischerRabatt=2;")});

    CQuabexDoc minimal;
    // A row is an array of cells: here an empty first cell, then the type "P", then the position
    // "01".
    ASSERT_EQ(DocumentJson::read(R"({"header": {}, "rows": [["", "P", "01"]]})", minimal, config),
              QString());
    EXPECT_TRUE(minimal.header.ww);
    EXPECT_TRUE(minimal.header.rechnung);
    EXPECT_EQ(minimal.header.ueberschrift, QStringLiteral("Rechnung"));
    // The configured discount of 2 comes back with two decimals.
    EXPECT_EQ(minimal.header.automatischerRabatt, QStringLiteral("2.00"));
    ASSERT_EQ(minimal.rowCount(), 1);
    EXPECT_EQ(minimal.cell(0, Col::Pos), QStringLiteral("01"));
    // Cells the JSON leaves out read as empty.
    EXPECT_EQ(minimal.cell(0, Col::KDNummer), QString());

    CQuabexDoc doc;
    ASSERT_EQ(DocumentJson::read(
                  R"({"header": {"Dokumenttyp": "Anbot", "Datum": "2010-03-15", "WW": false,
        "Ausfuehrungszeitraum": "01.03.2010 - 31.03.2010", "Spezialinfo3": "654321/12/3/T", "Index_Kunde": 4,
        "Kundenblock": {"Kunde": "Huber \"Bau\"", "Postleitzahl": "1100 Wien"}}, "rows": []})",
                  doc, config),
              QString());
    // The document type Anbot selects the heading Kostenvoranschlag.
    EXPECT_EQ(doc.header.ueberschrift, QStringLiteral("Kostenvoranschlag"));
    EXPECT_EQ(doc.header.datum, QDate(2010, 3, 15));
    // The period is split into day, month and year for both its start and its end.
    EXPECT_EQ(doc.header.zeitraum, (PeriodParts{"01", "03", "2010", "31", "03", "2010"}));
    EXPECT_EQ(doc.customer.kunde, QStringLiteral("Huber \"Bau\""));
    EXPECT_EQ(doc.header.indexKunde, 4);
    doc.rows = {DocBuilder::total("12.00"), DocBuilder::finalSum()};

    CQuabexDoc again;
    // Writing the document and reading it back must give the same header, customer and rows.
    ASSERT_EQ(DocumentJson::read(DocumentJson::write(doc), again, config), QString());
    EXPECT_EQ(again.header, doc.header);
    EXPECT_EQ(again.customer, doc.customer);
    EXPECT_EQ(again.rows, doc.rows);
}

TEST(DocumentJson, Errors) {
    TempWorkspace ws;
    const ConfigStore config = ws.config();
    const struct {
        const char* json;
        const char* contains;
    } cases[] = {
        {"{\"header\": {", "kein gültiges JSON"},
        {"[1, 2]", "kein JSON-Objekt"},
        {R"({"header": {"Dokumenttyp": "Lieferschein"}})", "Unbekannter Dokumenttyp"},
        {R"({"header": {"Datum": "15.03.2010"}})", "kein gültiges Datum"},
        {R"({"rows": [["", "P", "", "", "", "", "", "", "", "", "", "", "", "", "", "zu viel"]]})",
         "höchstens 15"},
        {R"({"rows": ["P"]})", "keine Liste"},
        // A value of the wrong kind is named by its key.
        {R"({"header": 5})", "Der Schlüssel \"header\" muss ein Objekt sein."},
        {R"({"header": {"Datum": 20100315}})", "Der Schlüssel \"Datum\" muss ein Datum"},
        {R"({"header": {"Kunde": ["Huber"]}})", "Der Schlüssel \"Kunde\" muss ein Text sein."},
        {R"({"header": {"Index_Kunde": "vier"}})", "\"Index_Kunde\" muss eine ganze Zahl sein."},
        {R"({"header": {"WW": "ja"}})", "\"WW\" muss true oder false sein."},
        {R"({"header": {"Kundenblock": "Huber"}})", "\"Kundenblock\" muss ein Objekt sein."},
        {R"({"header": {"Dokumenttyp": 1}})", "\"Dokumenttyp\" muss ein Text sein."},
        {R"({"rows": {"P": 1}})", "\"rows\" muss eine Liste von Zeilen sein."},
        {R"({"rows": [["", "P", ["01"]]]})", "Zeile 1, Zelle 2: eine Zelle muss ein Text"},
        // A number no document can hold.
        {R"({"rows": [["", "P", "", "1e308"]]})", "Zeile 1, Zelle 3: \"1e308\" ist keine Zahl"},
        {R"({"rows": [["", "T"], ["", "P", "", "", "", "", "", "", "", -2e12]]})",
         "Zeile 2, Zelle 9"},
        // Where the parser stopped, as a reader counts.
        {"{\"header\": {\n  \"Kunde\": \"Huber\",\n  \"WW\" true}}",
         "kein gültiges JSON (Zeile 3, Spalte 9): nach einem Schlüssel fehlt \":\""},
    };
    for (const auto& c : cases) {
        CQuabexDoc doc;
        // Each case gets a fresh document; only the message is checked, not what was filled in
        // before the error.
        const QString error = DocumentJson::read(QByteArray(c.json), doc, config);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.contains)))
            << c.json << " -> " << error.toStdString();
    }
}

TEST(Cli, RecalcPrintsRowsAndStatusTexts) {
    TempWorkspace ws;
    // Konfig.txt uses CRLF line endings and sets both VAT rates to 20.
    ws.writeFile(QStringLiteral("Konfigurationen/Konfig.txt"),
                 "MWST=20;\r\nMWSTAlternativ=20;\r\n");
    ws.writeFile(QStringLiteral("Konfigurationen/Formulare.txt"), "");
    ws.writeFile(QStringLiteral("doc.json"), R"({"header": {"WW": false},
        "rows": [["", "P", "01", "2.000", "Stk", "Wand", "-", "-", "50.00", "100.00"],
                 ["", "Z"], ["", "P", "02", "1.000", "Stk", "Tür", "-", "-", "60.00", "60.00"],
                 ["", "S", "-", "-", "-", "-", "-", "-", "-", "-"]]})");
    // Expected output: the Z row carries the subtotal 100.00 (2 × 50.00), the S row carries 160.00
    // (100.00 + 60.00), and brutto is 160.00 × 1.20 = 192.00. Each row is printed tab-separated
    // and starts with its type, without the leading empty cell.
    const CliResult r = runCli({QStringLiteral("--home"), ws.workspace().folder(),
                                QStringLiteral("recalc"), ws.path(QStringLiteral("doc.json"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("P\t01\t2.000\tStk\tWand\t-\t-\t50.00\t100.00\t\t\t\t\t\n"
                                    "Z\t\t\t\t\t\t\t\t100.00\t\t\t\t\t\n"
                                    "P\t02\t1.000\tStk\tTür\t-\t-\t60.00\t60.00\t\t\t\t\t\n"
                                    "S\t-\t-\t-\t-\t-\t-\t-\t160.00\t\t\t\t\t\n"
                                    "Summe netto: 160.00\n"
                                    "Summe brutto: 192.00\n"
                                    "\n"));

    const CliResult json =
        runCli({QStringLiteral("--home"), ws.workspace().folder(), QStringLiteral("recalc"),
                ws.path(QStringLiteral("doc.json")), QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0);
    EXPECT_TRUE(json.out.contains(QStringLiteral("\"160.00\"")));

    // Unparsable input gives exit code 1 and the JSON error on standard error, with nothing on
    // standard output.
    ws.writeFile(QStringLiteral("bad.json"), "{ rows: ");
    const CliResult bad = runCli({QStringLiteral("--home"), ws.workspace().folder(),
                                  QStringLiteral("recalc"), ws.path(QStringLiteral("bad.json"))});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("kein gültiges JSON")));
    EXPECT_TRUE(bad.out.isEmpty());
}

}  // namespace
