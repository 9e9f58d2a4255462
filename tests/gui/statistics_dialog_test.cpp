/*
 * Checks the statistics dialog in its two modes against four invoices written straight into the
 * workspace database, with the clock fixed at 15 June 2010. The fixture creates the rows. Each
 * test then builds an Umsatzstatistik dialog, sets its date fields and grouping boxes, and clicks
 * "Auswerten". It compares the list headings, cells and chart bars, which two helpers read out as
 * plain strings. ScriptedPrompts collects the prompts, so a test can assert that no message or
 * exactly one was shown. A last test checks that the main frame enables both statistics commands.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "catalogs/Statistics.h"
#include "common/Clock.h"
#include "db/DbConnection.h"
#include "db/Schema.h"
#include "gui/BarChart.h"
#include "gui/CListCtrlPlus.h"
#include "gui/CMainFrame.h"
#include "gui/CommandIds.h"
#include "gui/Umsatzstatistik.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"
#include "support/WidgetTesting.h"

namespace {

using WidgetTesting::child;

// Invoices to the housing authority in March and May 2010 and one of 2009.
class StatisticsDialog : public ::testing::Test {
  protected:
    // ws is declared before config, so the workspace already exists when its config is taken here;
    // reordering the members would read a workspace not yet built.
    StatisticsDialog() : config(ws.config()) {
        // The fixed clock makes "this year" 2010. That sets the default range to
        // 01.01.2010–31.12.2010 and leaves the 2009 invoice outside it.
        Clock::setFixed(QDateTime(QDate(2010, 6, 15), QTime(9, 0)));
        DbConnection c(config.databasePath());
        // Each call adds one invoice row with the given ISO date and net amount. The lambda
        // borrows the connection c, so it is only usable inside this constructor.
        const auto invoice = [&](const char* date, double net) {
            Schema::insert(c, QStringLiteral("Dokumente"),
                           {{QStringLiteral("Dokumenttyp"), QStringLiteral("Rechnung")},
                            {QStringLiteral("Datum"), QString::fromLatin1(date)},
                            {QStringLiteral("WW"), 1},
                            {QStringLiteral("Nettobetrag"), net}});
        };
        // Grouped by month, these give March 2010 two invoices totalling 20.5 + 30.0 = 50.50 and
        // May 2010 one of 100.00. Grouped by year alone, 2010 has three invoices summing 150.50.
        invoice("2010-05-02", 100.0);
        invoice("2010-03-20", 20.5);
        invoice("2010-03-01", 30.0);
        invoice("2009-12-31", 70.0);
    }
    // Undoes the fixed clock so later tests see real time again.
    ~StatisticsDialog() override { Clock::reset(); }

    // Returns the header texts in column order, so a failed comparison prints the whole heading
    // row.
    static QStringList headings(const CListCtrlPlus* list) {
        QStringList texts;
        for (int i = 0; i < list->columnCount(); ++i) {
            texts.append(list->headerItem()->text(i));
        }
        return texts;
    }

    // Returns every row as a list of its cell texts, row by row and column by column.
    static QList<QStringList> rows(const CListCtrlPlus* list) {
        QList<QStringList> texts;
        for (int r = 0; r < list->rowCount(); ++r) {
            QStringList cells;
            for (int i = 0; i < list->columnCount(); ++i) {
                cells.append(list->row(r)->text(i));
            }
            texts.append(cells);
        }
        return texts;
    }

    TempWorkspace ws;
    ConfigStore config;
    ScriptedPrompts prompts;
};

TEST_F(StatisticsDialog, OpensWithThisYearAndOnlyTheYearGrouping) {
    const struct {
        StatisticsMode mode;
        const char* title;
        QStringList columns;
        bool chart;
    } cases[] = {
        {StatisticsMode::Turnover,
         "Umsatzstatistik für Dudivo Zadira",
         {"Anzahl", "Jahr", "Summe Netto"},
         true},
        {StatisticsMode::Articles,
         "Artikelstatistik für Dudivo Zadira",
         {"Jahr", "Bezeichnung", "Kurztext", "Einheit", "Menge"},
         false},
    };
    for (const auto& c : cases) {
        Umsatzstatistik dialog(config, prompts, c.mode);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(child<QLineEdit>(dialog, "Von")->text(), QStringLiteral("01.01.2010"));
        EXPECT_EQ(child<QLineEdit>(dialog, "Bis")->text(), QStringLiteral("31.12.2010"));
        QCheckBox* year = child<QCheckBox>(dialog, "Jahr");
        EXPECT_TRUE(year->isChecked());
        EXPECT_FALSE(year->isEnabled());
        for (const char* name : {"Monat", "KD", "GT", "Int.Ref."}) {
            EXPECT_FALSE(child<QCheckBox>(dialog, name)->isChecked()) << name;
        }
        EXPECT_EQ(headings(dialog.list()), c.columns);
        EXPECT_EQ(dialog.list()->rowCount(), 0);
        // isHidden is used rather than isVisible because the dialog is never shown. An unshown
        // widget is never visible, but it counts as hidden only if it was explicitly hidden, which
        // here marks the chart off in article mode.
        EXPECT_EQ(!dialog.chart()->isHidden(), c.chart);
        // Only the harmless evaluation takes Enter.
        EXPECT_TRUE(child<QPushButton>(dialog, "Auswerten")->isDefault());
        for (const char* name : {"Als CSV speichern", "Schließen"}) {
            QPushButton* button = child<QPushButton>(dialog, name);
            // A button that is autoDefault could still take Enter once it has focus, so both flags
            // must be off.
            EXPECT_FALSE(button->isDefault() || button->autoDefault()) << name;
        }
    }
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(StatisticsDialog, EvaluatesIntoListAndChartAndSavesTheCsv) {
    Umsatzstatistik dialog(config, prompts, StatisticsMode::Turnover);
    child<QCheckBox>(dialog, "Monat")->setChecked(true);
    child<QPushButton>(dialog, "Auswerten")->click();
    EXPECT_EQ(headings(dialog.list()), (QStringList{"Anzahl", "Jahr", "Monat", "Summe Netto"}));
    // Grouping by month splits 2010 into a March row and a May row, while the 2009 invoice stays
    // outside the default range.
    EXPECT_EQ(rows(dialog.list()),
              (QList<QStringList>{{"2", "2010", "3", "50.50"}, {"1", "2010", "5", "100.00"}}));
    EXPECT_EQ(dialog.chart()->bars(),
              (QList<StatisticsBar>{{"03.2010", 50.5}, {"05.2010", 100.0}}));

    const QString file = ws.path(QStringLiteral("umsatz.csv"));
    // Replaces the file chooser with a lambda that returns a workspace path, so saving opens no
    // file dialog.
    dialog.setChooseCsvFile([&] { return file; });
    child<QPushButton>(dialog, "Als CSV speichern")->click();
    // The saved file must equal the CSV built from the rows the dialog currently shows.
    EXPECT_EQ(ws.readFile(QStringLiteral("umsatz.csv")), Statistics::csv(dialog.shown()));

    // Open ends reach back to 2009.
    child<QLineEdit>(dialog, "Von")->clear();
    child<QPushButton>(dialog, "Auswerten")->click();
    // Clearing "Von" leaves the start open, so the December 2009 invoice joins as a third month
    // row.
    EXPECT_EQ(dialog.list()->rowCount(), 3);
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(StatisticsDialog, ADateThatIsNoneLeavesTheListEmpty) {
    Umsatzstatistik dialog(config, prompts, StatisticsMode::Turnover);
    child<QPushButton>(dialog, "Auswerten")->click();
    ASSERT_EQ(rows(dialog.list()), (QList<QStringList>{{"3", "2010", "150.50"}}));
    child<QCheckBox>(dialog, "KD")->setChecked(true);
    // Month 13 does not exist, so this date cannot be read.
    child<QLineEdit>(dialog, "Bis")->setText(QStringLiteral("31.13.2010"));
    child<QPushButton>(dialog, "Auswerten")->click();
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("Geben Sie ein gültiges Datum ein (TT.MM.JJJJ).")});
    // The headings already include the KD column checked before the failed evaluation, while the
    // earlier rows, the chart bars and the CSV button are all cleared.
    EXPECT_EQ(headings(dialog.list()), (QStringList{"Anzahl", "KD", "Jahr", "Summe Netto"}));
    EXPECT_EQ(dialog.list()->rowCount(), 0);
    EXPECT_TRUE(dialog.chart()->bars().isEmpty());
    EXPECT_FALSE(child<QPushButton>(dialog, "Als CSV speichern")->isEnabled());
}

TEST_F(StatisticsDialog, BothCommandsAreEnabledInTheMainFrame) {
    CMainFrame frame(ws.workspace(), prompts);
    const struct {
        int command;
        const char* text;
    } cases[] = {{CommandId::TurnoverStatistics, "Umsatzstatistik"},
                 {CommandId::ArticleStatistics, "Artikelstatistik"}};
    for (const auto& c : cases) {
        // Every action bound to the command must carry the command's text and be enabled.
        const QList<QAction*> actions = frame.commandActions(c.command);
        ASSERT_FALSE(actions.isEmpty()) << c.text;
        for (QAction* action : actions) {
            EXPECT_EQ(action->text(), QString::fromLatin1(c.text));
            EXPECT_TRUE(action->isEnabled()) << c.text;
        }
    }
}

}  // namespace
