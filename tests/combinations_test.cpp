/*
 * Exercises the combination file and the text that carries its rows into a document. Rows are
 * turned into block lines and appended, read back as priced blocks, expanded into display rows,
 * turned into transfer text and finally inserted into a document with a factor and district
 * surcharges. The tests share only the price list built by `priceList`. The
 * `CombinationInsertTest` fixture fixes the clock and resets it afterwards, so dates in inserted
 * rows do not depend on when the test runs. The last tests drive the same file through the command
 * line and check the transfer text on its own.
 */
#include <gtest/gtest.h>
#include <QFile>

#include "app/ConfigFiles.h"
#include "catalogs/CombinationFile.h"
#include "common/Clock.h"
#include "common/TextFile.h"
#include "document/CombinationTransfer.h"
#include "document/DocumentEditor.h"
#include "document/DocumentType.h"
#include "support/MemoryCatalog.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

// Builds a row of the given type letter with the five cells a combination line is made from.
// Sonstiges defaults to "-", which is what a row without a material price holds.
Row cells(const char* type, const char* pos, const char* anzahl, const char* einheit,
          const QString& text, const char* sonstiges = "-") {
    Row row(QLatin1String{type});
    row.set(Col::Pos, QString::fromLatin1(pos));
    row.set(Col::Anzahl, QString::fromLatin1(anzahl));
    row.set(Col::Einheit, QString::fromLatin1(einheit));
    row.set(Col::Text, text);
    row.set(Col::Sonstiges, QString::fromLatin1(sonstiges));
    return row;
}

// Three positions whose fields run number, text, unit, labour, other, unit price and an empty
// date. 70.01020, which several tests use, is deliberately absent, so its price can only come from
// the row or the file.
MemoryCatalog priceList() {
    MemoryCatalog catalog;
    catalog.prices = {
        {"01.23456", "Mauerwerk abbrechen", "m3", 40.0, 10.5, 50.5, {}},
        {"02.00010", "Putz", "m2", 8.0, 2.0, 10.0, {}},
        {"70.00010", "Facharbeiter", "h", 45.0, 0.0, 45.0, {}},
    };
    return catalog;
}

TEST(CombinationFile, SavingWritesOneLinePerRowThatCounts) {
    const QList<Row> rows = {
        cells("T", "", "-", "-", QStringLiteral("Vorbereitung")),
        cells("P", "01.23456", "2.500", "m3", QStringLiteral("Mauerwerk")),
        cells("P", "70.00010", "4.000", "h", QStringLiteral("Facharbeiter")),
        cells("P", "70.01020", "3.000", "VE", QStringLiteral("Silikon"), "12.40"),
        cells("P", "99.00001", "1.000", "PA", QStringLiteral("Nicht speichern")),
        cells("S", "", "", "", QStringLiteral("Endsumme")),
        cells("T", "70.00020", "-", "-", QStringLiteral("Regietext")),
    };
    // Per the expected lines, a text row without a number gives `<Text>`, a position gives only
    // "number;quantity;", 70.00010 becomes `<RegieLohn>` with its text, and 70.01020 with a price
    // in Sonstiges becomes `<RegieMaterial>`. The 99.00001 position, the sum row and the text row
    // carrying a number give no line. Each block starts with an empty line.
    EXPECT_EQ(CombinationFile::blockLines(QStringLiteral("Mauer"), rows),
              (QStringList{"", "<Kombination>", "<Titel>Mauer</Titel>", "<Text>Vorbereitung</Text>",
                           "01.23456;2.500;", "<RegieLohn>70.00010;4.000;Facharbeiter;</RegieLohn>",
                           "<RegieMaterial>70.01020;3.000;VE;Silikon;12.40;</RegieMaterial>",
                           "</Kombination>"}));

    // Appended as Windows-1252 with CR LF, the file kept as it was before.
    TempWorkspace ws;
    const QString path = ws.workspace().kombinationenFile();
    // Existing content, so the check below can show that append only adds bytes after it.
    ws.writeFile(QStringLiteral("Konfigurationen/Kombinationen.txt"), "// Vorlagen\r\n");
    // An empty message means the append succeeded.
    ASSERT_EQ(CombinationFile::append(
                  path, CombinationFile::blockLines(QStringLiteral("Straße"), {rows.at(1)})),
              QString());
    // The literal is split after the hex escape because a following "e" would otherwise be read as
    // one more hex digit of it.
    EXPECT_EQ(ws.readFile(QStringLiteral("Konfigurationen/Kombinationen.txt")),
              QByteArray("// Vorlagen\r\n\r\n<Kombination>\r\n<Titel>Stra\xdf"
                         "e</Titel>\r\n01.23456;2.500;\r\n</Kombination>\r\n"));
}

// A text row with line breaks and ";" comes back whole.
TEST(CombinationFile, TextRowsReadBackWhole) {
    TempWorkspace ws;
    const QString path = ws.workspace().kombinationenFile();
    // Carries a semicolon, a bare LF and a CR LF, the three things that could cut a line-based
    // record apart.
    const QString text = QStringLiteral("Erste Zeile;\nzweite Zeile\r\ndritte");
    ASSERT_EQ(
        CombinationFile::append(path, CombinationFile::blockLines(
                                          QStringLiteral("Hinweis"),
                                          {cells("T", "", "-", "-", text),
                                           cells("P", "70.01020", "1.000", "VE", text, "2.00")})),
        QString());
    MemoryCatalog catalog = priceList();
    // The lookup built from the catalog is used both to price blocks in `read` and to fill rows in
    // `details`.
    const auto price = CombinationFile::priceList(catalog);
    const CombinationFile::Listing listing = CombinationFile::read(path, price);
    ASSERT_EQ(listing.blocks.size(), 1);
    const CombinationFile::Details details =
        CombinationFile::details(listing.blocks.first().body, price);
    ASSERT_EQ(details.rows.size(), 2);
    // The CR LF inside the text comes back as a plain LF; the semicolon survives.
    const QString expected = QStringLiteral("Erste Zeile;\nzweite Zeile\ndritte");
    // Column 4 is the text in the layout "", number, quantity, unit, text, labour, other, unit
    // price, total.
    EXPECT_EQ(details.rows.at(0).at(4), expected);
    EXPECT_EQ(details.rows.at(1).at(4), expected);
    EXPECT_FALSE(details.tooMany);
}

TEST(CombinationFile, ReadingPricesTheBlocksAndShowsTheirRows) {
    TempWorkspace ws;
    // Lines starting with "//" are skipped, both inside a block (the 100-unit position) and before
    // a block. "2,5" with a decimal comma and " 02.00010 ; 3 ;" with spaces are both accepted.
    ws.writeFile(
        QStringLiteral("Konfigurationen/Kombinationen.txt"),
        "// Kommentar\r\n"
        "\r\n<Kombination>\r\n<Titel>Mauer</Titel>\r\n<Text>Abbruch</Text>\r\n"
        "01.23456;2,5;\r\n 02.00010 ; 3 ;\r\n<RegieLohn>70.00010;2.000;Helfer;</RegieLohn>\r\n"
        "<RegieLohn>70.00099;1.000;Unbekannt;</RegieLohn>\r\n"
        "<RegieMaterial>70.01020;3.000;VE;Silikon;12.40;</RegieMaterial>\r\n"
        "//01.23456;100;\r\n"
        "</Kombination>\r\n"
        "//<Kombination>\r\n"
        "\r\n<Kombination>\r\n<Titel>Fehlt</Titel>\r\n09.99999;2.000;\r\n</Kombination>\r\n");
    MemoryCatalog catalog = priceList();
    const auto price = CombinationFile::priceList(catalog);
    const CombinationFile::Listing listing =
        CombinationFile::read(ws.workspace().kombinationenFile(), price);
    ASSERT_TRUE(listing.error.isEmpty()) << listing.error.toStdString();
    // Only two blocks, since the commented-out `<Kombination>` line opens none.
    ASSERT_EQ(listing.blocks.size(), 2);
    // The file's last block first; a position missing from the list costs nothing.
    EXPECT_EQ(listing.blocks.at(0).name, QStringLiteral("Fehlt"));
    // 09.99999 is not in the price list, so the block is priced at 0 and `details` shows no row
    // for it.
    EXPECT_DOUBLE_EQ(listing.blocks.at(0).price, 0.0);
    EXPECT_TRUE(CombinationFile::details(listing.blocks.at(0).body, price).rows.isEmpty());
    const CombinationFile::Block& mauer = listing.blocks.at(1);
    EXPECT_EQ(mauer.name, QStringLiteral("Mauer"));
    // 2.5 × 50.50 + 3 × 10 + 2 × 45 + 3 × 12.40
    EXPECT_NEAR(mauer.price, 126.25 + 30.0 + 90.0 + 37.2, 1e-9);

    const CombinationFile::Details details = CombinationFile::details(mauer.body, price);
    // Quantities come back with three decimals ("2,5" as "2.500"). `RegieLohn` keeps the file's
    // text but takes rates from the list. The unknown 70.00099 still shows, with an empty unit and
    // labour and zero prices. `RegieMaterial` puts its price under other, so 3 × 12.40 = 37.20.
    EXPECT_EQ(details.rows,
              (QList<QStringList>{
                  {"", "", "-", "-", "Abbruch", "-", "-", "-", "-"},
                  {"", "01.23456", "2.500", "m3", "Mauerwerk abbrechen", "40.00", "10.50", "50.50",
                   "126.25"},
                  {"", "02.00010", "3.000", "m2", "Putz", "8.00", "2.00", "10.00", "30.00"},
                  {"", "70.00010", "2.000", "h", "Helfer", "45.00", "0.00", "45.00", "90.00"},
                  {"", "70.00099", "1.000", "", "Unbekannt", "", "0.00", "0.00", "0.00"},
                  {"", "70.01020", "3.000", "VE", "Silikon", "0.00", "12.40", "12.40", "37.20"},
              }));
    // The rows as the document takes them: number, quantity, unit, labour,
    // other, text, unit price.
    const QString transfer =
        CombinationTransfer::text(CombinationFile::transferRows(details.rows.mid(0, 2)));
    // The text row turns into dashes with the text in the sixth value. Each row ends with `<Next
    // Line>`.
    EXPECT_EQ(transfer,
              QStringLiteral("<Next Value>-<Next Value>-<Next Value>-<Next Value>-<Next "
                             "Value>Abbruch<Next Value>-<Next Line>"
                             "01.23456<Next Value>2.500<Next Value>m3<Next Value>40.00<Next "
                             "Value>10.50<Next Value>Mauerwerk abbrechen<Next Value>50.50<Next "
                             "Line>"));

    // A missing file is reported through `error`, naming the path, rather than by an empty listing
    // alone.
    EXPECT_EQ(CombinationFile::read(ws.path(QStringLiteral("fehlt.txt")), price).error,
              QStringLiteral("Datei %1 konnte nicht gefunden werden!")
                  .arg(ws.path(QStringLiteral("fehlt.txt"))));
}

TEST(CombinationFile, DetailsStopAfterHundredAndOneRows) {
    MemoryCatalog catalog = priceList();
    const auto price = CombinationFile::priceList(catalog);
    QString body;
    // 150 complete "number;quantity;" pairs with no line breaks between them, more than `details`
    // will show.
    for (int i = 0; i < 150; ++i) {
        body += QStringLiteral("02.00010;1;");
    }
    CombinationFile::Details details = CombinationFile::details(body, price);
    // The output is cut at 101 rows and flagged.
    EXPECT_EQ(details.rows.size(), 101);
    EXPECT_TRUE(details.tooMany);
    // A body that cannot be taken apart ends with the same message.
    details = CombinationFile::details(QStringLiteral("02.00010;1;02.00010"), price);
    // The one complete pair before the dangling number is still shown.
    EXPECT_EQ(details.rows.size(), 1);
    EXPECT_TRUE(details.tooMany);
    details = CombinationFile::details(QStringLiteral("02.00010;1;"), price);
    // A single complete pair is under the limit and well formed, so no flag.
    EXPECT_FALSE(details.tooMany);
}

TEST(CombinationFile, DeletingRemovesEveryBlockOfTheNameOnly) {
    TempWorkspace ws;
    ws.writeFile(
        QStringLiteral("Konfigurationen/Kombinationen.txt"),
        "\r\n<Kombination>\r\n<Titel>Mauer</Titel>\r\n01.23456;1;\r\n</Kombination>\r\n"
        "\r\n<Kombination>\r\n<Titel>Mauerwerk</Titel>\r\n02.00010;2;\r\n02.00010;2;\r\n"
        "</Kombination>\r\n"
        "\r\n\r\n<Kombination>\r\n<Titel>Mauer</Titel>\r\n<Text>x</Text>\r\n</Kombination>\r\n");
    const QString path = ws.workspace().kombinationenFile();
    // Removal matches the title exactly. Both "Mauer" blocks go, while "Mauerwerk", which starts
    // with the same letters, stays.
    ASSERT_EQ(CombinationFile::remove(path, QStringLiteral("Mauer")), QString());
    // Two equal positions of another block stay; of two empty lines one goes.
    EXPECT_EQ(ws.readFile(QStringLiteral("Konfigurationen/Kombinationen.txt")),
              QByteArray("\r\n\r\n<Kombination>\r\n<Titel>Mauerwerk</Titel>\r\n02.00010;2;\r\n"
                         "02.00010;2;\r\n</Kombination>\r\n\r\n"));
}

class CombinationInsertTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so `ws` exists before `ws.config()` runs here. `doc`
    // is set up afresh for each test by `initializeNew`, with the district flag and automatic
    // reduction off; the surcharge test turns `ww` back on.
    CombinationInsertTest() : config(ws.config()), catalog(priceList()) {
        Clock::setFixed(QDateTime(QDate(2010, 3, 15), QTime(9, 0)));
        DocumentType::initializeNew(doc, config);
        doc.header.ww = false;
        doc.header.automatischerRabattAktiv = false;
    }
    // Restores the real clock so the fixed time does not leak into later tests.
    ~CombinationInsertTest() override { Clock::reset(); }

    // A new editor over `doc` for every call, with the config, scripted prompts and the in-memory
    // catalog as its context.
    void insert(const QString& text, const QString& factor) {
        DocumentEditor(doc, EditorContext{config, prompts, nullptr, nullptr, &catalog})
            .insertCombination(text, factor);
    }

    TempWorkspace ws;
    ConfigStore config;
    ScriptedPrompts prompts;
    MemoryCatalog catalog;
    CQuabexDoc doc;
};

TEST_F(CombinationInsertTest, RowsTimesTheFactor) {
    const QString site = QStringLiteral(
        "01.01010<Next Value>2.000<Next Value>PA<Next Value>36.72<Next Value>0<Next "
        "Value>Baustelleneinrichtung<Next Value>36.72<Next Line>");
    const QString note = QStringLiteral(
        "<Next Value>-<Next Value>-<Next Value>-<Next Value>-<Next Value>Hinweis<Next "
        "Value>-<Next Line>");
    // The factor is parsed with a decimal comma and multiplies the quantity. For 1,5: 2 × 1.5 =
    // 3.000, total 3 × 36.72 = 110.16. For 0,5: 1.000 and 36.72. "viel" is no number, so the
    // factor is 0 and gives 0.000 and 0.00.
    const struct {
        const char* factor;
        const char* anzahl;
        const char* gesamt;
    } cases[] = {
        {"1,5", "3.000", "110.16"},
        {"2", "4.000", "146.88"},
        {"0,5", "1.000", "36.72"},
        {"viel", "0.000", "0.00"},
    };
    for (const auto& c : cases) {
        // Clearing first makes the inserted rows indices 0 and 1 in every case.
        doc.rows.clear();
        insert(site + note, QString::fromLatin1(c.factor));
        ASSERT_GE(doc.rows.size(), 2) << c.factor;
        const Row& position = doc.rows.at(0);
        EXPECT_TRUE(position.is(RowType::Position));
        EXPECT_EQ(position.cell(Col::Pos), QStringLiteral("01.01010"));
        EXPECT_EQ(position.cell(Col::Anzahl), QString::fromLatin1(c.anzahl)) << c.factor;
        EXPECT_EQ(position.cell(Col::Gesamt), QString::fromLatin1(c.gesamt)) << c.factor;
        EXPECT_EQ(position.cell(Col::Einheit), QStringLiteral("PA"));
        EXPECT_EQ(position.cell(Col::Lohn), QStringLiteral("36.72"));
        // Sonstiges keeps the "0" as given, while the quantity and total are reformatted.
        EXPECT_EQ(position.cell(Col::Sonstiges), QStringLiteral("0"));
        EXPECT_EQ(position.cell(Col::Text), QStringLiteral("Baustelleneinrichtung"));
        EXPECT_EQ(position.cell(Col::EHPreis), QStringLiteral("36.72"));
        const Row& text = doc.rows.at(1);
        EXPECT_TRUE(text.is(RowType::Text));
        EXPECT_EQ(text.cell(Col::Text), QStringLiteral("Hinweis"));
        // Every numeric column of an inserted text row holds "-".
        for (int column :
             {Col::Anzahl, Col::Einheit, Col::Lohn, Col::Sonstiges, Col::EHPreis, Col::Gesamt}) {
            EXPECT_EQ(text.cell(column), QStringLiteral("-")) << column;
        }
    }
    EXPECT_TRUE(doc.modified);

    // An empty text appends nothing.
    doc.rows.clear();
    doc.modified = false;
    // An empty text adds no row and leaves `modified` false, unlike the inserts above.
    insert(QString(), QStringLiteral("1"));
    EXPECT_TRUE(doc.rows.isEmpty());
    EXPECT_FALSE(doc.modified);
}

TEST_F(CombinationInsertTest, ClientRowsGetTheDistrictsSurcharges) {
    doc.header.ww = true;
    // The first special info carries the district and group ("12/3"), which is what the rows'
    // `KDNummer` shows below.
    doc.header.spezialinfo[0] = QStringLiteral("12/3/T");
    catalog.surcharges[12] = {{QStringLiteral("01.23"), SurchargeRates{0.05, 0.1}},
                              {QStringLiteral("01.01"), SurchargeRates{0.2, 0.2}}};
    const auto row = [](const char* number) {
        return QString::fromLatin1(number) +
               QStringLiteral(
                   "<Next Value>1<Next Value>m<Next Value>1<Next Value>1<Next "
                   "Value>T<Next Value>2<Next Line>");
    };
    insert(row("01.23456") + row("01.01010") + row("05.11111"), QStringLiteral("1"));
    ASSERT_EQ(doc.rows.size(), 3);
    const struct {
        const char* group;
        const char* lohn;
        const char* sonstiges;
    } expected[] = {
        {"01.23", "5.00", "10.00"}, {"01.01", "0.00", "0.00"}, {"05.11", "0.00", "0.00"}};
    for (int i = 0; i < 3; ++i) {
        const Row& r = doc.rows.at(i);
        EXPECT_EQ(r.cell(Col::Rabattgruppe), QString::fromLatin1(expected[i].group));
        EXPECT_EQ(r.cell(Col::RabattLohn), QString::fromLatin1(expected[i].lohn)) << i;
        EXPECT_EQ(r.cell(Col::RabattSonstiges), QString::fromLatin1(expected[i].sonstiges)) << i;
        EXPECT_EQ(r.cell(Col::KDNummer), QStringLiteral("12/3"));
    }
    EXPECT_EQ(doc.kennzahl, 201);
}

TEST(CombinationFile, CommandLine) {
    TempWorkspace ws;
    ws.writeFile(QStringLiteral("Konfigurationen/Konfig.txt"), "");
    ws.writeFile(QStringLiteral("Konfigurationen/Formulare.txt"), "");
    ws.writeFile(QStringLiteral("Konfigurationen/Kombinationen.txt"),
                 "\r\n<Kombination>\r\n<Titel>Fugen</Titel>\r\n<Text>Hinweis</Text>\r\n"
                 "<RegieMaterial>70.01020;2.000;VE;Silikon;12.40;</RegieMaterial>\r\n"
                 "</Kombination>\r\n");
    const QString home = ws.workspace().folder();
    // Lists each block as name, tab and price. Here 2 × 12.40 = 24.80.
    CliResult r = runCli({QStringLiteral("--home"), home, QStringLiteral("combinations")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Fugen\t24.80\n"));

    const QString out = ws.path(QStringLiteral("fugen.json"));
    // Writes the block as a document with factor 1,5, so the quantity is 2 × 1.5 = 3.000 and the
    // total 3 × 12.40 = 37.20. Both numbers are looked for in the JSON.
    r = runCli({QStringLiteral("--home"), home, QStringLiteral("combination"),
                QStringLiteral("Fugen"), out, QStringLiteral("--factor"), QStringLiteral("1,5")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray json = ws.readFile(QStringLiteral("fugen.json"));
    EXPECT_TRUE(json.contains("\"Hinweis\"")) << json.constData();
    EXPECT_TRUE(json.contains("\"3.000\"")) << json.constData();
    EXPECT_TRUE(json.contains("\"37.20\"")) << json.constData();
    // An unknown block name exits with 1.
    EXPECT_EQ(runCli({QStringLiteral("--home"), home, QStringLiteral("combination"),
                      QStringLiteral("Keine"), out})
                  .exitCode,
              1);
    // Reading combinations creates no database.
    EXPECT_FALSE(QFile::exists(ws.database()));
}

TEST(CombinationTransferText, ValuesAndRows) {
    // A last row without its end mark takes the rest as its unit price.
    const QList<CombinationTransfer::Row> rows = CombinationTransfer::parse(QStringLiteral(
        "A<Next Value>1<Next Value>m<Next Value>2<Next Value>3<Next Value>Text<Next "
        "Value>4<Next Line>B<Next Value>2<Next Value>h<Next Value>5<Next Value>6<Next "
        "Value>Rest<Next Value>7.50"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0), (CombinationTransfer::Row{"A", "1", "m", "2", "3", "Text", "4"}));
    EXPECT_EQ(rows.at(1).einheitspreis, QStringLiteral("7.50"));
    // Text built from parsed rows parses back to the same first row.
    EXPECT_EQ(CombinationTransfer::parse(CombinationTransfer::text(rows)).at(0), rows.at(0));
    EXPECT_TRUE(CombinationTransfer::parse(QString()).isEmpty());
    // `factor` takes a decimal comma and gives 0 for anything that is not a number, the behaviour
    // the "viel" insert case relies on.
    EXPECT_DOUBLE_EQ(CombinationTransfer::factor(QStringLiteral("1,5")), 1.5);
    EXPECT_DOUBLE_EQ(CombinationTransfer::factor(QStringLiteral("x")), 0.0);
}

}  // namespace
