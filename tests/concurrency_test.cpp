/*
 * Runs the command-line program as separate processes on one shared workspace, once per database
 * engine. The fixture creates a company folder and turns on running-number suggestion. For
 * Postgres it points the config at the test database, and it writes one invoice as JSON. One test
 * starts two shell loops that save at the same time, then reads the documents table directly and
 * checks that the running numbers are distinct. The other saves two edited copies of one loaded
 * version and checks that the stale one is refused unless saved as new.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QSet>

#include "db/DbConnection.h"
#include "support/TempWorkspace.h"

namespace {

// Two workstations on one database: two kestrovan-cli processes at once,
// on each engine.
class TwoWorkstations : public ::testing::TestWithParam<DbEngine> {
  protected:
    // `EXPECT` rather than `ASSERT` is used throughout the constructor, since googletest's fatal
    // assertions cannot be used in a constructor.
    TwoWorkstations() {
        folder = ws.path(QStringLiteral("firma"));
        EXPECT_EQ(runCli({QStringLiteral("init"), folder}).exitCode, 0);
        cli({QStringLiteral("config"), QStringLiteral("set"),
             QStringLiteral("FortlaufendeNummerVorschlagen"), QStringLiteral("1")});
        if (GetParam() == DbEngine::Postgres) {
            cli({QStringLiteral("config"), QStringLiteral("set"), QStringLiteral("Datenbank"),
                 ws.database()});
        }
        // `database` is what the test opens directly: the Postgres test database, or the SQLite
        // file that `init` places inside the folder.
        database = GetParam() == DbEngine::Postgres ? ws.database()
                                                    : folder + QStringLiteral("/Kestrovan.sqlite");
        document = ws.path(QStringLiteral("rechnung.json"));
        QFile file(document);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // One position row of 15 cells, 2.000 pieces at 10.00 making 20.00.
        file.write(R"({"header": {"Dokumenttyp": "Rechnung", "Datum": "2010-06-01", "WW": false,
                      "Ausfuehrungszeitraum": "01.06.2010", "Kunde": "Huber"},
                      "rows": [["", "P", "", "2.000", "Stk", "Arbeit", "-", "-", "10.00",
                                "20.00", "", "", "", "", ""]]})");
    }

    // Prepending the folder and then `--home` gives "--home folder ..." in front of the caller's
    // arguments.
    CliResult cli(QStringList arguments) {
        arguments.prepend(folder);
        arguments.prepend(QStringLiteral("--home"));
        return runCli(arguments);
    }

    // A shell loop running the command `times` times; started, not awaited.
    void startLoop(QProcess& process, const QStringList& arguments, int times) {
        QStringList quoted;
        for (const QString& a :
             QStringList{QStringLiteral(KESTROVAN_CLI), QStringLiteral("--home"), folder} +
                 arguments) {
            // Each argument is wrapped in single quotes so the shell passes paths with spaces
            // through as one word.
            quoted.append(QLatin1Char('\'') + a + QLatin1Char('\''));
        }
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The loop runs the command `times` times. Any failed run sets the exit status to 1
        // without stopping the loop. Standard output is discarded, and merged channels let
        // `readAll` show the error output when a check fails.
        process.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("status=0; i=0; while [ $i -lt %1 ]; do %2 >/dev/null || "
                                      "status=1; i=$((i+1)); done; exit $status")
                           .arg(times)
                           .arg(quoted.join(QLatin1Char(' ')))});
    }

    TempWorkspace ws{GetParam()};
    QString folder;
    QString database;
    QString document;
};

// Saving new invoices at the same moment never gives two of them one
// running number: number and insert are one transaction, one after the
// other across the workstations.
TEST_P(TwoWorkstations, RunningNumbersAreNeverGivenTwice) {
    // The two loops below then start against a schema that already exists.
    ASSERT_EQ(cli({QStringLiteral("save"), document}).exitCode, 0);  // creates the schema
    constexpr int kEach = 15;
    QProcess first;
    QProcess second;
    startLoop(first, {QStringLiteral("save"), document}, kEach);
    startLoop(second, {QStringLiteral("save"), document}, kEach);
    // Each loop is allowed two minutes; a hang fails here instead of blocking the suite.
    ASSERT_TRUE(first.waitForFinished(120000));
    ASSERT_TRUE(second.waitForFinished(120000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAll().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();

    DbConnection c(database);
    QSqlQuery q = c.exec(QStringLiteral("SELECT \"FortlaufendeNummer\" FROM \"Dokumente\""));
    QSet<int> numbers;
    int documents = 0;
    while (q.next()) {
        numbers.insert(q.value(0).toInt());
        ++documents;
    }
    // The one document saved first plus 2 × 15 from the loops gives 31. Equal set size means no
    // number repeats, and the highest being 31 means no number was used beyond the count.
    EXPECT_EQ(documents, 2 * kEach + 1);
    EXPECT_EQ(numbers.size(), documents);
    EXPECT_EQ(*std::max_element(numbers.cbegin(), numbers.cend()), documents);
}

// A document loaded at one workstation and saved meanwhile at another is not
// overwritten from the command line: it answers "Abbrechen" and exits 1.
TEST_P(TwoWorkstations, SavedMeanwhileElsewhereIsNotOverwritten) {
    const CliResult saved = cli({QStringLiteral("save"), document});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    // `save` prints the document's index, which `show` then takes.
    const QString index = saved.out.trimmed();
    const QString loaded = cli({QStringLiteral("show"), index, QStringLiteral("--json")}).out;
    ASSERT_TRUE(loaded.contains(QStringLiteral("\"Version\": 1"))) << loaded.toStdString();
    const QString here = ws.path(QStringLiteral("hier.json"));
    const QString there = ws.path(QStringLiteral("dort.json"));
    // Two copies of the same loaded version, differing only in the customer name.
    for (const auto& [path, customer] :
         {std::pair{here, QStringLiteral("Hier")}, std::pair{there, QStringLiteral("Dort")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString(loaded)
                       .replace(QStringLiteral("\"Kunde\": \"Huber\""),
                                QStringLiteral("\"Kunde\": \"%1\"").arg(customer))
                       .toUtf8());
    }
    // Saving "there" first raises the stored version to 2. "Here" still carries version 1 and so
    // is refused with exit 1 and the message.
    const CliResult first = cli({QStringLiteral("save"), there});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const CliResult second = cli({QStringLiteral("save"), here});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains(QStringLiteral(
        "Das Dokument wurde inzwischen an einem anderen Arbeitsplatz geändert. -> Abbrechen")))
        << second.err.toStdString();
    const QString stored = cli({QStringLiteral("show"), index, QStringLiteral("--json")}).out;
    // The stored document is the one saved first, at version 2.
    EXPECT_TRUE(stored.contains(QStringLiteral("\"Kunde\": \"Dort\""))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("\"Version\": 2")));
    // Saved as a new document, the one typed here is kept too.
    const CliResult asNew = cli({QStringLiteral("save"), here, QStringLiteral("--new")});
    EXPECT_EQ(asNew.exitCode, 0);
    // `--new` stores the refused copy under a different index instead of overwriting.
    EXPECT_NE(asNew.out.trimmed(), index);
}

INSTANTIATE_TEST_SUITE_P(Engines, TwoWorkstations, kBothEngines, engineName);

}  // namespace
