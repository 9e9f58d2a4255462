/*
 * Tests the Kombinationen dialog, which reads blocks from a combinations file in a temporary
 * workspace, prices their rows through a lookup function and shows them in two lists. The upper
 * list, Kombinationen, holds one line per block with its name and total. The lower list,
 * Positionen, shows the rows of the block chosen by click or arrow key. OK hands the shown rows
 * and the factor over through choice(). The delete button removes every block of the chosen name
 * from the file after a yes. ScriptedPrompts records each message the dialog shows and supplies
 * the scripted answers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "catalogs/CombinationFile.h"
#include "db/DbError.h"
#include "gui/CListCtrlPlus.h"
#include "gui/Kombinationen.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"
#include "support/WidgetTesting.h"

namespace {

using WidgetTesting::child;
using WidgetTesting::showActive;

// Two combinations named "Mauer" around "Mauerwerk", in Windows-1252 with
// CR LF as the program writes them; a text row with a stored line break, a
// material entry, a labour entry and a number missing from the price list.
const QByteArray kFile =
    "// Vorlagen\r\n"
    "\r\n"
    "<Kombination>\r\n"
    "<Titel>Mauer</Titel>\r\n"
    "01.0101;2,5;\r\n"
    "<Text>Hinweis\xB6zweite Zeile</Text>\r\n"
    "<RegieMaterial>70.01020;3;Sack;M\xF6rtel;12.50;</RegieMaterial>\r\n"
    "</Kombination>\r\n"
    "\r\n"
    "<Kombination>\r\n"
    "<Titel>Mauerwerk</Titel>\r\n"
    "02.0202;4;\r\n"
    "09.9999;1;\r\n"
    "</Kombination>\r\n"
    "\r\n"
    "<Kombination>\r\n"
    "<Titel>Mauer</Titel>\r\n"
    "<RegieLohn>70.01010;2;Stundenlohn;</RegieLohn>\r\n"
    "</Kombination>\r\n";

// Price lookup given to the dialog: three known numbers, nullopt for anything else, such as
// 09.9999 and the material number 70.01020. In each entry the third price is the sum of the first
// two.
std::optional<PriceEntry> priceOf(const QString& number) {
    static const QHash<QString, PriceEntry> list = {
        {"01.0101", {"01.0101", "Ziegelmauer", "m²", 20.0, 30.5, 50.5, {}}},
        {"02.0202", {"02.0202", "Sockel", "Stk", 5.0, 2.5, 7.5, {}}},
        {"70.01010", {"70.01010", "Facharbeiter", "h", 45.0, 0.0, 45.0, {}}},
    };
    const auto found = list.constFind(number);
    if (found == list.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

class CombinationDialog : public ::testing::Test {
  protected:
    // file is the path the dialog is given; writeCombinations writes to
    // Konfigurationen/Kombinationen.txt in the same workspace, which the tests expect to be that
    // file.
    CombinationDialog() : file(ws.workspace().kombinationenFile()) {}

    void writeCombinations() const { ws.writeFile("Konfigurationen/Kombinationen.txt", kFile); }
    QByteArray combinationsOnDisk() const {
        return ws.readFile("Konfigurationen/Kombinationen.txt");
    }

    static QStringList column(CListCtrlPlus* list, int column) {
        QStringList texts;
        for (int i = 0; i < list->rowCount(); ++i) {
            texts.append(list->row(i)->text(column));
        }
        return texts;
    }

    // Reads every cell of every row, so a whole list can be compared in one check.
    static QList<QStringList> cells(CListCtrlPlus* list) {
        QList<QStringList> rows;
        for (int i = 0; i < list->rowCount(); ++i) {
            QStringList row;
            for (int c = 0; c < list->columnCount(); ++c) {
                row.append(list->row(i)->text(c));
            }
            rows.append(row);
        }
        return rows;
    }

    static void click(CListCtrlPlus* list, int row) {
        // Clicks the centre of the row's rectangle in the viewport, as a user would, so the
        // dialog's own selection handling runs.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->row(row)).center());
    }

    TempWorkspace ws;
    QString file;
    ScriptedPrompts prompts;
};

// The first Mauer block as shown: the list row shows its amount with three decimals, while
// material and labour amounts appear as written. Totals are 2.5 × 50.50 = 126.25 and 3 × 12.50 =
// 37.50; the text row shows dashes.
const QStringList kMauerRows[] = {
    {"", "01.0101", "2.500", "m²", "Ziegelmauer", "20.00", "30.50", "50.50", "126.25"},
    {"", "", "-", "-", "Hinweis\nzweite Zeile", "-", "-", "-", "-"},
    {"", "70.01020", "3", "Sack", "Mörtel", "0.00", "12.50", "12.50", "37.50"},
};

TEST_F(CombinationDialog, ListsTheBlocksLastFirstAndShowsTheRowsOfTheOneChosen) {
    writeCombinations();
    Kombinationen dialog(file, priceOf, prompts);
    showActive(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kombinationen"));
    auto* combinations = child<CListCtrlPlus>(dialog, "Kombinationen");
    auto* rows = child<CListCtrlPlus>(dialog, "Positionen");
    // The names read the same either way, so the totals show the order: 90.00 is the last block (2
    // × 45.00), 30.00 is Mauerwerk (4 × 7.50), and 163.75 is the first block (126.25 + 37.50).
    EXPECT_EQ(column(combinations, 1), (QStringList{"Mauer", "Mauerwerk", "Mauer"}));
    // Material at its own price, the rest from the list; unknown numbers add nothing.
    EXPECT_EQ(column(combinations, 2), (QStringList{"90.00", "30.00", "163.75"}));
    EXPECT_EQ(rows->rowCount(), 0);

    // Row 2 is the file's first block, the one with text and material.
    click(combinations, 2);
    EXPECT_EQ(cells(rows), (QList<QStringList>(std::begin(kMauerRows), std::end(kMauerRows))));

    // The keys choose a row as well.
    QTest::keyClick(combinations, Qt::Key_Up);
    // Only one row appears: the line with 09.9999, which the price list lacks, is not shown.
    EXPECT_EQ(cells(rows),
              (QList<QStringList>{
                  {"", "02.0202", "4.000", "Stk", "Sockel", "5.00", "2.50", "7.50", "30.00"},
              }));
    QTest::keyClick(combinations, Qt::Key_Up);
    // For labour the unit comes from the list and the text from the file.
    EXPECT_EQ(cells(rows),
              (QList<QStringList>{
                  {"", "70.01010", "2", "h", "Stundenlohn", "45.00", "0.00", "45.00", "90.00"},
              }));
    // No message at all was shown.
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(CombinationDialog, OkHandsOverTheShownRowsWithTheFactor) {
    writeCombinations();
    {
        // Nothing chosen: nothing to hand over, and the factor as it stands.
        Kombinationen dialog(file, priceOf, prompts);
        showActive(dialog);
        QTest::mouseClick(child<QPushButton>(dialog, "OK"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_TRUE(dialog.choice().has_value());
        EXPECT_EQ(dialog.choice()->transferText, QString());
        // The factor field starts at "1".
        EXPECT_EQ(dialog.choice()->factor, QStringLiteral("1"));
    }
    Kombinationen dialog(file, priceOf, prompts);
    showActive(dialog);
    click(child<CListCtrlPlus>(dialog, "Kombinationen"), 2);
    auto* factor = child<QLineEdit>(dialog, "Anzahl");
    factor->selectAll();
    // The factor keeps its decimal comma and is handed over as the text "1,5".
    QTest::keyClicks(factor, "1,5");
    // Enter in the factor presses OK.
    QTest::keyClick(factor, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.choice().has_value());
    const QString value = QStringLiteral("<Next Value>");
    const QString line = QStringLiteral("<Next Line>");
    // Each row is joined with the value marker as number, amount, unit, first two prices, text and
    // third price; the empty first column is dropped. Every row, the last included, ends with the
    // line marker.
    const QStringList expected = {
        QStringList{"01.0101", "2.500", "m²", "20.00", "30.50", "Ziegelmauer", "50.50"}.join(value),
        QStringList{"", "-", "-", "-", "-", "Hinweis\nzweite Zeile", "-"}.join(value),
        QStringList{"70.01020", "3", "Sack", "0.00", "12.50", "Mörtel", "12.50"}.join(value),
    };
    EXPECT_EQ(dialog.choice()->transferText, expected.join(line) + line);
    EXPECT_EQ(dialog.choice()->factor, QStringLiteral("1,5"));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(CombinationDialog, DeletesEveryBlockOfTheNameOnlyWhenConfirmed) {
    writeCombinations();
    Kombinationen dialog(file, priceOf, prompts);
    showActive(dialog);
    auto* combinations = child<CListCtrlPlus>(dialog, "Kombinationen");
    auto* rows = child<CListCtrlPlus>(dialog, "Positionen");
    auto* loeschen = child<QPushButton>(dialog, "Kombination löschen");
    const QString question =
        QStringLiteral("Wollen Sie die Kombination\n\"Mauer\"\n wirklich löschen?");

    // Enter on the button neither deletes nor asks.
    click(combinations, 0);
    // With autoDefault off, the focused button does not take Return, and the dialog stays open.
    EXPECT_FALSE(loeschen->autoDefault());
    loeschen->setFocus();
    QTest::keyClick(loeschen, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(prompts.shown().isEmpty());

    // A no leaves the file byte for byte as kFile and the list as it was.
    prompts.answerYesNo(false);
    QTest::mouseClick(loeschen, Qt::LeftButton);
    EXPECT_EQ(prompts.shown(), QStringList{question});
    EXPECT_EQ(combinationsOnDisk(), kFile);
    EXPECT_EQ(column(combinations, 1), (QStringList{"Mauer", "Mauerwerk", "Mauer"}));
    EXPECT_EQ(rows->rowCount(), 0);

    // Listed anew, nothing is selected any more.
    prompts.clear();
    // Without a selection only the hint is shown, and no yes/no question is asked.
    QTest::mouseClick(loeschen, Qt::LeftButton);
    EXPECT_EQ(prompts.shown(),
              QStringList{QStringLiteral(
                  "Bitte wählen Sie eine Kombination aus (in der oberen Liste markieren)")});

    prompts.clear();
    // Row 0 is the last Mauer block; a yes removes both blocks named Mauer, not just the chosen
    // one.
    click(combinations, 0);
    prompts.answerYesNo(true);
    QTest::mouseClick(loeschen, Qt::LeftButton);
    EXPECT_EQ(prompts.shown(), QStringList{question});
    // The single scripted yes was taken.
    EXPECT_TRUE(prompts.allAnswersUsed());
    EXPECT_EQ(column(combinations, 1), QStringList{"Mauerwerk"});
    EXPECT_EQ(rows->rowCount(), 0);
    // The file is split on CR LF with blank lines dropped; the comment line and the Mauerwerk
    // block remain. Latin-1 decoding does for this because those lines are plain ASCII.
    QStringList kept = QString::fromLatin1(combinationsOnDisk()).split("\r\n");
    kept.removeAll(QString());
    EXPECT_EQ(kept, (QStringList{"// Vorlagen", "<Kombination>", "<Titel>Mauerwerk</Titel>",
                                 "02.0202;4;", "09.9999;1;", "</Kombination>"}));
}

TEST_F(CombinationDialog, WhatCannotBeListedIsShownAndLeavesTheListsEmpty) {
    // The message shows the path with the platform's native separators.
    const QString missing = QStringLiteral("Datei %1 konnte nicht gefunden werden!")
                                .arg(QDir::toNativeSeparators(file));
    // locked throws on every lookup, so the file is readable but no row can be priced.
    const CombinationFile::PriceLookup locked = [](const QString&) -> std::optional<PriceEntry> {
        throw DbError(QStringLiteral("Die Preisliste konnte nicht gelesen werden."));
    };
    const struct {
        bool written;
        CombinationFile::PriceLookup price;
        QString message;
    } cases[] = {
        {false, priceOf, missing},
        {true, locked, QStringLiteral("Die Preisliste konnte nicht gelesen werden.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Only the second case writes the file, so the first must run first for the file to be
        // missing.
        if (c.written) {
            writeCombinations();
        }
        prompts.clear();
        Kombinationen dialog(file, c.price, prompts);
        // The message is shown while the dialog is being constructed, before it is shown.
        EXPECT_EQ(prompts.shown(), QStringList{c.message});
        EXPECT_EQ(child<CListCtrlPlus>(dialog, "Kombinationen")->rowCount(), 0);
        EXPECT_EQ(child<CListCtrlPlus>(dialog, "Positionen")->rowCount(), 0);
    }
}

}  // namespace
