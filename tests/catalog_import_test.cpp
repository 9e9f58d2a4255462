// The client's catalog files read into their tables.
#include <gtest/gtest.h>
#include <QBuffer>
#include <QDateTime>
#include <QIODevice>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstring>

#include "common/Clock.h"
#include "db/DbConnection.h"
#include "support/RecordingReport.h"
#include "support/TempWorkspace.h"
#include "transfer/CatalogImport.h"
#include "transfer/TransferReport.h"

namespace {

using CatalogImport::Catalog;

// Gives the first bytes of a file, then fails, as a file on a share that
// goes away while it is read.
class FailingFile : public QIODevice {
  public:
    // Opening itself read-only in the constructor lets the object go straight to
    // CatalogImport::run like an opened file.
    explicit FailingFile(QByteArray start) : start_(std::move(start)) { open(QIODevice::ReadOnly); }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Once the given bytes are used up, it reports an error instead of end of file (0). The
        // reader therefore sees a failed read, and the error string reaches the report entry.
        if (given_ == start_.size()) {
            setErrorString(QStringLiteral("Eingabe-/Ausgabefehler"));
            return -1;
        }
        // Hands out the remaining bytes in pieces of at most maxSize, so a caller reading in small
        // chunks still gets all of them before the failure.
        const qint64 count = std::min<qint64>(maxSize, start_.size() - given_);
        std::memcpy(data, start_.constData() + given_, static_cast<size_t>(count));
        given_ += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray start_;
    qint64 given_ = 0;
};

// Each test runs on both engines.
class CatalogImportTest : public ::testing::TestWithParam<DbEngine> {
  protected:
    CatalogImportTest() : ws(GetParam()) {}

    // The fixed clock makes the NKV Datum column hold 2010-03-15 instead of the day the test runs.
    void SetUp() override { Clock::setFixed(QDateTime(QDate(2010, 3, 15), QTime(9, 30))); }
    void TearDown() override { Clock::reset(); }

    bool import(Catalog catalog, const QByteArray& bytes) {
        // The file goes under Updates/ with the catalog's own local name, and the path overload of
        // run then opens it from disk.
        const QString relative = QStringLiteral("Updates/") + CatalogImport::localName(catalog);
        ws.writeFile(relative, bytes);
        return CatalogImport::run(catalog, ws.path(relative), ws.database(), report);
    }

    void execute(const QString& sql, const QVariantList& values = {}) {
        // Each call opens its own connection, so set-up statements are not made inside the
        // import's connection.
        DbConnection c(ws.database());
        c.exec(sql, values);
    }

    // The rows of a query, each as its values joined by "|".
    QStringList rows(const QString& sql) {
        DbConnection c(ws.database());
        QSqlQuery q = c.exec(sql);
        QStringList result;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) {
                // Values are compared as their toString text, so a stored 3.00 reads "3" and a
                // date reads "2010-03-15".
                values.append(q.value(i).toString());
            }
            result.append(values.join(QLatin1Char('|')));
        }
        return result;
    }

    QStringList prices() {
        return rows(
            QStringLiteral("SELECT Positionsnummer, Kurztext, Einheit, Lohn, Sonstiges, "
                           "EH_Preis FROM PreiseWW ORDER BY Positionsnummer, EH_Preis"));
    }

    // Makes the database refuse the price row of a position when it is
    // inserted; the whole transaction fails when wholeTransaction is set
    // (SQLite rolls it back at once, PostgreSQL refuses its commit).
    void refusePosition(const QString& positionsnummer, bool wholeTransaction) {
        // The old trigger is dropped first, so calls for another position or mode replace the
        // refusal instead of adding a second one.
        execute(ws.engine() == DbEngine::Sqlite
                    ? QStringLiteral("DROP TRIGGER IF EXISTS refuse")
                    : QStringLiteral("DROP TRIGGER IF EXISTS refuse ON PreiseWW"));
        if (ws.engine() == DbEngine::Sqlite) {
            execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON PreiseWW WHEN "
                                   "NEW.Positionsnummer = '%1' BEGIN SELECT RAISE(%2, "
                                   "'abgelehnt'); END")
                        .arg(positionsnummer, wholeTransaction ? QStringLiteral("ROLLBACK")
                                                               : QStringLiteral("ABORT")));
            return;
        }
        execute(QStringLiteral(
                    "CREATE OR REPLACE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ "
                    "BEGIN IF NEW.Positionsnummer = '%1' THEN RAISE EXCEPTION 'abgelehnt'; "
                    "END IF; RETURN NEW; END $$")
                    .arg(positionsnummer));
        // The deferred constraint trigger runs at commit, so the insert itself succeeds and the
        // commit is refused; the immediate trigger refuses only the one insert.
        execute(wholeTransaction
                    ? QStringLiteral("CREATE CONSTRAINT TRIGGER refuse AFTER INSERT ON PreiseWW "
                                     "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE "
                                     "FUNCTION refuse()")
                    : QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON PreiseWW FOR EACH "
                                     "ROW EXECUTE FUNCTION refuse()"));
    }

    TempWorkspace ws;
    RecordingReport report;
};

TEST(CatalogImportNames, FileNamesAndFields) {
    // Matching ignores case: "LBHPOS.CSV" is the price list, and a name no catalog owns gives
    // nullopt.
    EXPECT_EQ(CatalogImport::forFileName(QStringLiteral("LBHPOS.CSV")), Catalog::Preise);
    EXPECT_EQ(CatalogImport::forFileName(QStringLiteral("Objekte.csv")), Catalog::Objekte);
    EXPECT_EQ(CatalogImport::forFileName(QStringLiteral("readme.csv")), std::nullopt);
    EXPECT_EQ(CatalogImport::localName(Catalog::Index), QStringLiteral("BKIndex.csv"));

    // Fields are numbered from 1 and split at ';'. A missing or empty field gives "", a trailing
    // ';' adds an empty field, and spaces are kept as they are (" ö ").
    const struct {
        const char* line;
        int n;
        const char* field;
    } cases[] = {
        {"a;b;c", 1, "a"}, {"a;b;c", 3, "c"},    {"a;b;c", 4, ""}, {"a;b;c;", 3, "c"},
        {"a;b;c;", 4, ""}, {"a;;c", 2, ""},      {";;x", 3, "x"},  {"", 1, ""},
        {"a;b", 9, ""},    {"ä; ö ;", 2, " ö "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CatalogImport::getCsvField(QString::fromUtf8(c.line), c.n),
                  QString::fromUtf8(c.field))
            << c.line << " field " << c.n;
    }
}

// What each file's lines become. Files are Windows-1252; a last line without
// a line break counts.
TEST_P(CatalogImportTest, LinesBecomeRows) {
    // A 400-character text must still yield one row, however the import reads its lines.
    const QByteArray longText(400, 'L');  // one record, however long its line
    const struct {
        Catalog catalog;
        QByteArray file;
        QString query;
        QStringList rows;
    } cases[] = {
        {Catalog::Preise,
         "x;y;01.01010;z;Baustelleneinrichtung;PA;36.72;0;36.72\r\n"
         "x;y;01.01020;z;ohne Preis;PA;1;2;\r\n"  // field 9 empty: no price
         "x;y;01.01030;z;" +
             longText +
             ";m\xb2;2.999;1.004;4\r\n"
             "x;y;01.01040;z;Stra\xdf"
             "e;m;1;-;2",
         QStringLiteral("SELECT Positionsnummer, Kurztext, Einheit, Lohn, Sonstiges, EH_Preis "
                        "FROM PreiseWW ORDER BY Positionsnummer"),
         {QStringLiteral("01.01010|Baustelleneinrichtung|PA|36.72|0|36.72"),
          QStringLiteral("01.01030|%1|m²|3|1|4").arg(QString::fromLatin1(longText)),
          QStringLiteral("01.01040|Straße|m|1|0|2")}},
        {Catalog::NKV,
         "12;a;b;02.01010;c;Abbruch;m2;18.6;2.4;21\r\n"
         "12;a;b;02.01020;c;ohne Preis;m2;18.6;2.4;\r\n",
         QStringLiteral("SELECT Kennzahl, Positionsnummer, Kurztext, Einheit, Lohn, Sonstiges, "
                        "EH_Preis, Datum FROM NKVWW"),
         {QStringLiteral("12|02.01010|Abbruch|m2|18.6|2.4|21|2010-03-15")}},
        {Catalog::Index,
         "2.45678;1.8;01.01.2009;31.12.2009\r\n\r\n3.1;2.5;2010-01-01;1.2.2010\r\n",
         QStringLiteral("SELECT Index_Lohn, Index_Sonstiges, Datum_Von, Datum_Bis FROM IndexWW "
                        "ORDER BY Datum_Von"),
         {QStringLiteral("2.4568|1.8|2009-01-01|2009-12-31"),
          QStringLiteral("3.1|2.5|2010-01-01|2010-02-01")}},
        {Catalog::Abschlag,
         "12;3;01;05;0.05;0.10\r\n16;1;02;01;0;0.00004\r\n",
         QStringLiteral("SELECT KD_Nummer, GT_Nummer, Abschlaggruppe, Abschlag_Lohn, "
                        "Abschlag_Sonstiges FROM AbschlaggruppenWW ORDER BY KD_Nummer"),
         {QStringLiteral("12|3|01.05|-0.05|-0.1"), QStringLiteral("16|1|02.01|0|0")}},
        {Catalog::Objekte,
         "\"Objekt\";\"Adresse\";;;;\"KDGT\"\r\n"
         "\"12-34,567\";\"Hauptstra\xdf"
         "e 1\";;;;\"203\"\r\n"
         "12-34,568;Gasse 3;;;;1203\r\n"
         "\r\n"
         "12-34,569;Weg 1;;;;",
         QStringLiteral("SELECT Objekt, Adresse, KD, GT FROM ObjektlisteWW ORDER BY \"Index\""),
         {QStringLiteral("12-34,567|Hauptstraße 1|2|3"), QStringLiteral("12-34,568|Gasse 3|12|3"),
          QStringLiteral("12-34,569|Weg 1|0|0")}},
    };
    for (const auto& c : cases) {
        // A fresh report for each case keeps one catalog's messages out of the next case's failure
        // output.
        report = RecordingReport();
        EXPECT_TRUE(import(c.catalog, c.file)) << report.messages.join('\n').toStdString();
        EXPECT_EQ(rows(c.query), c.rows) << c.file.left(40).toStdString();
    }
}

TEST_P(CatalogImportTest, SurchargeEntriesNameEveryLineAndABadOneDoesNotStopTheOthers) {
    // The KD "xx" line gets its own error entry, and the lines before and after it are still
    // stored.
    EXPECT_TRUE(import(Catalog::Abschlag,
                       "12;3;01;05;0.05;0.10\r\nxx;3;01;06;0.1;0\r\n16;1;02;01;0.01;0\r\n"));
    EXPECT_EQ(report.entries, (QStringList{
                                  "Starte Einspielen des Abschlaggruppen Updates",
                                  "Update KD/GT: 12/3   LV_Gruppe: 01.05",
                                  "Fehler bei Update KD/GT: xx/3   LV_Gruppe: 01.06",
                                  "Update KD/GT: 16/1   LV_Gruppe: 02.01",
                                  "Abschlaggruppen-Update einspielen beendet",
                              }));
    EXPECT_EQ(rows(QStringLiteral("SELECT KD_Nummer FROM AbschlaggruppenWW ORDER BY KD_Nummer")),
              (QStringList{"12", "16"}));
}

// A line like a stored row changes nothing; one that differs replaces every
// row of its position. Numbers count as equal at two decimals.
TEST_P(CatalogImportTest, PriceListReplacesWhatChanged) {
    // Every line carries the same text, unit, wage and other values, so only the unit price can
    // differ from a stored row.
    const QString line = QStringLiteral("x;y;%1;z;Baustelleneinrichtung;PA;36.72;0;%2\r\n");
    const struct {
        const char* name;
        QStringList stored;  // Positionsnummer, EH_Preis
        QStringList lines;   // Positionsnummer, EH_Preis
        QStringList entries;
        QStringList prices;  // Positionsnummer, EH_Preis, sorted
    } cases[] = {
        {"identical line", {"01.01010", "36.72"}, {"01.01010", "36.72"}, {}, {"01.01010|36.72"}},
        {"equal at two decimals",
         {"01.01010", "36.72"},
         {"01.01010", "36.724"},
         {},
         {"01.01010|36.72"}},
        {"changed price",
         {"01.01010", "36.72", "01.02020", "5"},
         {"01.01010", "40"},
         {"Update Position 01.01010"},
         {"01.01010|40", "01.02020|5"}},
        {"stored twice, one row like the line",
         {"01.01010", "1", "01.01010", "36.72"},
         {"01.01010", "36.72"},
         {},
         {"01.01010|1", "01.01010|36.72"}},
        {"stored twice, the line like neither",
         {"01.01010", "1", "01.01010", "2"},
         {"01.01010", "3"},
         {"Update Position 01.01010"},
         {"01.01010|3"}},
        {"new position", {}, {"01.03030", "7.5"}, {"Update Position 01.03030"}, {"01.03030|7.5"}},
        // The second line compares with what the first one wrote.
        {"twice in the file",
         {"01.01010", "36.72"},
         {"01.01010", "40", "01.01010", "40", "01.01010", "41"},
         {"Update Position 01.01010", "Update Position 01.01010"},
         {"01.01010|41"}},
    };
    for (const auto& c : cases) {
        execute(QStringLiteral("DELETE FROM PreiseWW"));
        for (int i = 0; i < c.stored.size(); i += 2) {
            execute(QStringLiteral("INSERT INTO PreiseWW (Positionsnummer, Kurztext, Einheit, "
                                   "Lohn, Sonstiges, EH_Preis) VALUES (?, "
                                   "'Baustelleneinrichtung', 'PA', 36.72, 0, ?)"),
                    {c.stored.at(i), c.stored.at(i + 1).toDouble()});
        }
        QByteArray file;
        for (int i = 0; i < c.lines.size(); i += 2) {
            file += line.arg(c.lines.at(i), c.lines.at(i + 1)).toLatin1();
        }
        report = RecordingReport();
        EXPECT_TRUE(import(Catalog::Preise, file)) << c.name;
        EXPECT_EQ(report.entries, QStringList{"Starte Einspielen des LV-Updates"} + c.entries +
                                      QStringList{"LV-Update einspielen beendet"})
            << c.name;
        EXPECT_EQ(rows(QStringLiteral("SELECT Positionsnummer, EH_Preis FROM PreiseWW ORDER BY "
                                      "Positionsnummer, EH_Preis")),
                  c.prices)
            << c.name;
    }
}

// Contractor-group prices are kept per Kennzahl and carry the day of the import.
TEST_P(CatalogImportTest, ContractorPricesChangePerKennzahl) {
    execute(
        QStringLiteral("INSERT INTO NKVWW (Kennzahl, Positionsnummer, Kurztext, Einheit, "
                       "Lohn, Sonstiges, EH_Preis, Datum) VALUES "
                       "(12, '02.01010', 'Abbruch', 'm2', 18.6, 2.4, 21, '2009-01-01'), "
                       "(13, '02.01010', 'Abbruch', 'm2', 18.6, 2.4, 21, '2009-01-01')"));
    // The Kennzahl 13 line equals its row and keeps the 2009 date. The Kennzahl 12 line differs
    // and is replaced with the clock's date, with one entry.
    EXPECT_TRUE(import(Catalog::NKV,
                       "13;a;b;02.01010;c;Abbruch;m2;18.6;2.4;21\r\n"
                       "12;a;b;02.01010;c;Abbruch;m2;19;2.4;21.4\r\n"));
    EXPECT_EQ(report.entries,
              (QStringList{"Starte Einspielen des NKV-Updates", "Update Position 02.01010",
                           "NKV-Update einspielen beendet"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Kennzahl, EH_Preis, Datum FROM NKVWW ORDER BY Kennzahl")),
              (QStringList{"12|21.4|2010-03-15", "13|21|2009-01-01"}));
}

// Many lines go to the table in batches; a line the database refuses is
// reported and the others are stored. When the database drops the whole
// transaction, the import ends and the table stays as it was.
TEST_P(CatalogImportTest, RefusedLineIsReportedAndTheOthersAreStored) {
    QByteArray file;
    for (int i = 1; i <= 120; ++i) {
        // Positions 01.00001 to 01.00120: arg with width 5 and '0' padding zero-fills the number.
        file += QStringLiteral("x;y;01.%1;z;Text;PA;1;2;3\r\n")
                    .arg(i, 5, 10, QLatin1Char('0'))
                    .toLatin1();
    }
    const struct {
        const char* action;
        bool wholeTransaction;
        bool done;
        int rows;
        int failureEntries;
    } cases[] = {{"line refused", false, true, 119 + 1, 1},
                 {"transaction refused", true, false, 1, 0}};
    for (const auto& c : cases) {
        execute(QStringLiteral("DELETE FROM PreiseWW"));
        // Position 99.99999 is not in the file; its surviving the completed import shows that
        // positions missing from the file are kept.
        execute(
            QStringLiteral("INSERT INTO PreiseWW (Positionsnummer, Kurztext, Einheit, Lohn, "
                           "Sonstiges, EH_Preis) VALUES ('99.99999', 'alt', 'PA', 1, 1, 1)"));
        refusePosition(QStringLiteral("01.00070"), c.wholeTransaction);
        report = RecordingReport();
        EXPECT_EQ(import(Catalog::Preise, file), c.done) << c.action;
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM PreiseWW")).value(0),
                  QString::number(c.rows))
            << c.action;
        EXPECT_EQ(report.entries.count(QStringLiteral("Fehler bei Update Position 01.00070")),
                  c.failureEntries)
            << c.action;
        if (c.done) {
            EXPECT_EQ(report.entries.size(), 2 + 120);
            EXPECT_EQ(report.entries.at(70), QStringLiteral("Fehler bei Update Position 01.00070"));
            EXPECT_EQ(report.entries.at(71), QStringLiteral("Update Position 01.00071"));
        } else {
            EXPECT_TRUE(report.entries.contains(QStringLiteral("PreiseWW bleibt unverändert.")));
            // The one message carries the database's own text "abgelehnt" from the trigger.
            ASSERT_EQ(report.messages.size(), 1);
            EXPECT_TRUE(report.messages.first().contains(QStringLiteral("abgelehnt")));
        }
    }
}

// A file cut off by a failing read, or one without a line its catalog takes,
// must not empty a table that the next documents are calculated with.
TEST_P(CatalogImportTest, UnreadableOrEmptyFileLeavesTheTableAsItWas) {
    const QString object = QStringLiteral("12-34,567|Hauptstraße 1|12|3");
    const QString price = QStringLiteral("01.01010|Baustelleneinrichtung|PA|36.72|0|36.72");
    const QByteArray priceLine = "x;y;01.01010;z;Baustelleneinrichtung;PA;36.72;0;40\r\n";
    const QByteArray objectLine = "12-34,999;Gasse 1;;;;1203\r\n";
    const struct {
        const char* name;
        Catalog catalog;
        QByteArray file;
        bool readFails;
        QString entry;
    } cases[] = {
        {"objects, read fails", Catalog::Objekte, objectLine, true,
         "Datei catalog konnte nicht bis zum Ende gelesen werden (Eingabe-/Ausgabefehler). "
         "ObjektlisteWW bleibt unverändert."},
        {"prices, read fails", Catalog::Preise, priceLine, true,
         "Datei catalog konnte nicht bis zum Ende gelesen werden (Eingabe-/Ausgabefehler). "
         "PreiseWW bleibt unverändert."},
        {"objects, header only", Catalog::Objekte, "Objekt;Adresse;;;;KDGT\r\n", false,
         "Datei catalog enthält keine gültige Zeile. ObjektlisteWW bleibt unverändert."},
        {"index, empty lines", Catalog::Index, "\r\n\r\n", false,
         "Datei catalog enthält keine gültige Zeile. IndexWW bleibt unverändert."},
        {"surcharges, no line stored", Catalog::Abschlag, ";;01;05;0.05;0.1\r\n", false,
         "Datei catalog enthält keine gültige Zeile. AbschlaggruppenWW bleibt unverändert."},
    };
    // One row in each of the four tables. Every case checks all of them, so a failed import of one
    // catalog may not touch any table.
    execute(
        QStringLiteral("INSERT INTO ObjektlisteWW (Objekt, Adresse, KD, GT) VALUES "
                       "('12-34,567', 'Hauptstraße 1', 12, 3)"));
    execute(
        QStringLiteral("INSERT INTO PreiseWW (Positionsnummer, Kurztext, Einheit, Lohn, "
                       "Sonstiges, EH_Preis) VALUES ('01.01010', 'Baustelleneinrichtung', "
                       "'PA', 36.72, 0, 36.72)"));
    execute(QStringLiteral("INSERT INTO IndexWW (Index_Lohn) VALUES (2.5)"));
    execute(QStringLiteral("INSERT INTO AbschlaggruppenWW (KD_Nummer) VALUES (12)"));
    for (const auto& c : cases) {
        report = RecordingReport();
        FailingFile failing(c.file);
        QBuffer whole;
        whole.setData(c.file);
        whole.open(QIODevice::ReadOnly);
        // The cast gives both branches of the conditional the common type QIODevice&; the
        // stream-taking run overload names the file "catalog" in its entries.
        QIODevice& file = c.readFails ? static_cast<QIODevice&>(failing) : whole;
        EXPECT_FALSE(
            CatalogImport::run(c.catalog, file, QStringLiteral("catalog"), ws.database(), report))
            << c.name;
        EXPECT_EQ(report.entries.value(report.entries.size() - 1), c.entry) << c.name;
        // The surcharge file logs one more entry: the failed line itself, before the closing
        // entry.
        EXPECT_EQ(report.entries.size(), c.catalog == Catalog::Abschlag ? 3 : 2) << c.name;
        EXPECT_EQ(rows(QStringLiteral("SELECT Objekt, Adresse, KD, GT FROM ObjektlisteWW")),
                  QStringList{object})
            << c.name;
        EXPECT_EQ(prices(), QStringList{price}) << c.name;
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM IndexWW")), QStringList{"1"});
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM AbschlaggruppenWW")), QStringList{"1"});
    }
}

// Two workstations read the same catalog at the same moment: the table
// holds each line of the file once, whichever import came second.
TEST_P(CatalogImportTest, TwoWorkstationsImportingTheSameCatalogStoreItOnce) {
    const struct {
        const char* kind;
        const char* line;  // %1: the line's number
        QString table;
    } cases[] = {
        {"lv", "x;y;01.%1;z;Text %1;PA;1;2;3\r\n", QStringLiteral("PreiseWW")},
        {"objekte", "12-34,%1;Gasse %1;;;;1203\r\n", QStringLiteral("ObjektlisteWW")},
    };
    ws.writeKonfigWithDatabase();
    { DbConnection create(ws.database()); }
    constexpr int kLines = 3000;
    for (const auto& c : cases) {
        QByteArray file;
        for (int i = 1; i <= kLines; ++i) {
            // Zero-padded numbers give 3000 distinct keys, so any duplicate left by the two
            // parallel imports shows up in the count below.
            file += QString::fromLatin1(c.line).arg(i, 5, 10, QLatin1Char('0')).toLatin1();
        }
        const QString path = ws.path(QStringLiteral("Updates/%1.csv").arg(QLatin1String(c.kind)));
        ws.writeFile(QStringLiteral("Updates/%1.csv").arg(QLatin1String(c.kind)), file);
        QProcess workstations[2];
        for (QProcess& process : workstations) {
            // A line of output per line of the file: more than a pipe holds
            // while the test waits for the other process.
            process.setStandardOutputFile(QProcess::nullDevice());
            // Both processes start before either is waited on, so their imports run at the same
            // time against the same database.
            startCli(process, {QStringLiteral("--home"), ws.path(QString()),
                               QStringLiteral("import"), QLatin1String(c.kind), path});
        }
        for (QProcess& process : workstations) {
            // Each import gets up to 120 000 ms (two minutes); the standard error text is printed
            // if one exits with a non-zero code.
            ASSERT_TRUE(process.waitForFinished(120000)) << c.kind;
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.kind;
            EXPECT_EQ(process.exitCode(), 0)
                << c.kind << process.readAllStandardError().toStdString();
        }
        const QString key = c.table == QLatin1String("PreiseWW") ? QStringLiteral("Positionsnummer")
                                                                 : QStringLiteral("Objekt");
        // COUNT(*) equal to COUNT(DISTINCT key) equal to 3000 means each line is stored exactly
        // once.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT %1) FROM %2").arg(key, c.table)),
            QStringList{QStringLiteral("%1|%1").arg(kLines)})
            << c.kind;
    }
}

TEST_P(CatalogImportTest, FileThatCannotBeOpenedIsAMessage) {
    const QString missing = ws.path(QStringLiteral("Updates/LBHPos.csv"));
    // A missing file stops run before any status entry, leaving only the message with the full
    // path.
    EXPECT_FALSE(CatalogImport::run(Catalog::Preise, missing, ws.database(), report));
    EXPECT_EQ(report.messages,
              QStringList{QStringLiteral("Datei %1 konnte nicht geöffnet werden").arg(missing)});
    EXPECT_TRUE(report.entries.isEmpty());
}

// Each TEST_P runs once for each engine in kBothEngines, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, CatalogImportTest, kBothEngines, engineName);

}  // namespace
