/*
 * Tests the document and position load dialog, `PositionLaden`, in both of its modes, and then the
 * list widgets it builds on. Before each dialog test, the fixture fills a fresh workspace database
 * with three documents and three position rows. The dialog tests then sort by headings, double
 * click rows, filter, load and delete. They read the lists back through helpers that walk rows in
 * display order. `ScriptedPrompts` is handed to each dialog. It records every message shown, and
 * it answers yes/no questions as the test scripts them before the click. The last three tests
 * check column widths, elided headings, and that checks and cell styles follow their rows through
 * a sort.
 */
#include <gtest/gtest.h>
#include <QStandardItemModel>
#include <QStyleOptionHeader>
#include <QTableView>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include "support/WidgetTesting.h"

#include "db/DbConnection.h"
#include "gui/CListCtrlPlus.h"
#include "gui/ListColumns.h"
#include "gui/PositionLaden.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

using WidgetTesting::child;
using WidgetTesting::showActive;

// Every test gets its own `TempWorkspace` and database. `path(ws.database())` works only because
// `ws` is declared before `path`, and members are built in declaration order.
class LoadDialogTest : public ::testing::Test {
  protected:
    LoadDialogTest() : path(ws.database()) {
        // This connection is local, so it is closed when the constructor ends, before any test
        // opens the dialog on the same file.
        DbConnection c(path);
        // Stored out of the order of their numbers and dates.
        const QVariantList documents[] = {
            {1, "Rechnung", "Berger", "2024-01-03"},
            {2, "Anbot", "Adler", "2024-01-01"},
            {10, "Rechnung", "Cerny", "2024-01-02"},
        };
        // Each list binds, in order, Index, Dokumenttyp, Kunde and Datum. Bruttobetrag is the
        // constant 100 for all three documents.
        for (const QVariantList& values : documents) {
            c.exec(QStringLiteral("INSERT INTO Dokumente ([Index], Dokumenttyp, Kunde, Datum, "
                                  "Bruttobetrag) VALUES (?, ?, ?, ?, 100)"),
                   values);
        }
        // Document 10 gets a P row and an N row, document 1 gets a single T row, and document 2
        // gets none. The N row's zero Lohn, Sonstiges and Einheitspreis are what the double-click
        // test expects back as "-".
        const QVariantList rows[] = {
            {10, "P", "02", 2.0, "m", 5.0, 1.0, 6.0, "Graben"},
            {10, "N", "", 3.0, "Prozent", 0.0, 0.0, 0.0, "Nachlass"},
            {1, "T", "", 0.0, "", 0.0, 0.0, 0.0, "Hinweis"},
        };
        // The order of each list must match the column list of the statement: document index,
        // type, designation, count, unit, wage, other, unit price, text.
        for (const QVariantList& values : rows) {
            c.exec(QStringLiteral("INSERT INTO Positionen (Index_Dokumente, Positionstyp, "
                                  "Positionsbezeichnung, Anzahl, Einheit, Lohn, Sonstiges, "
                                  "Einheitspreis, Positionstext) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                  "?)"),
                   values);
        }
    }

    // Collects one column from row 0 downward, so a comparison checks both the contents and the
    // current order. An empty list gives an empty `QStringList`.
    static QStringList column(CListCtrlPlus* list, int column) {
        QStringList texts;
        for (int i = 0; i < list->rowCount(); ++i) {
            texts.append(list->row(i)->text(column));
        }
        return texts;
    }

    // Returns the first row whose cell matches exactly. With no match, it records a non-fatal
    // failure and returns `nullptr`, so the test goes on and the caller must cope with null.
    static QTreeWidgetItem* rowWith(CListCtrlPlus* list, int column, const QString& text) {
        for (int i = 0; i < list->rowCount(); ++i) {
            if (list->row(i)->text(column) == text) {
                return list->row(i);
            }
        }
        ADD_FAILURE() << "no row " << text.toStdString();
        return nullptr;
    }

    static void clickHeading(CListCtrlPlus* list, int column) {
        QHeaderView* header = list->header();
        // Aims at the middle of the section in header-viewport coordinates, which is why the click
        // goes to `header->viewport()`. For example, a section at 120 that is 80 wide is clicked
        // at x = 160.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    static void doubleClick(CListCtrlPlus* list, QTreeWidgetItem* item) {
        // `visualItemRect` is in viewport coordinates, matching the widget that receives both
        // clicks.
        const QPoint at = list->visualItemRect(item).center();
        // A double click arrives after the press and release of its first click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Owns the temporary directory, and with it the database that `path` names.
    TempWorkspace ws;
    QString path;
    // Shared by the dialog under test. `shown()` lists the messages in the order they appeared.
    ScriptedPrompts prompts;
};

// The expected orders prove numeric sorting. Ascending by Index gives 1, 2, 10, where sorting as
// text would give 1, 10, 2.
TEST_F(LoadDialogTest, HeadingClicksSortAndKeepTheSelectedDocument) {
    PositionLaden dialog(path, PositionLaden::Mode::Position, prompts);
    showActive(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Position laden"));
    auto* documents = child<CListCtrlPlus>(dialog, "Dokumente");
    // Opened with the highest Index first.
    EXPECT_EQ(column(documents, 1), (QStringList{"10", "2", "1"}));

    // Document 2 is made current before any sort, so the checks below can show that the selection
    // follows the document and not the row position.
    documents->setCurrentItem(rowWith(documents, 1, QStringLiteral("2")));
    clickHeading(documents, 1);
    EXPECT_EQ(column(documents, 1), (QStringList{"1", "2", "10"}));
    clickHeading(documents, 1);
    EXPECT_EQ(column(documents, 1), (QStringList{"10", "2", "1"}));
    // Sorting by Kunde gives Adler (2), Berger (1), Cerny (10), so the Index column reads 2, 1,
    // 10.
    clickHeading(documents, 4);
    EXPECT_EQ(column(documents, 4), (QStringList{"Adler", "Berger", "Cerny"}));
    EXPECT_EQ(column(documents, 1), (QStringList{"2", "1", "10"}));
    ASSERT_EQ(documents->selectedItems().size(), 1);
    EXPECT_EQ(documents->selectedItems().first()->text(1), QStringLiteral("2"));
    // `selectedRow` is 0 because document 2, now first, is still the selected one.
    EXPECT_EQ(documents->selectedRow(), 0);

    // The sorted heading is drawn on the button face by the header itself.
    QHeaderView* header = documents->header();
    const QImage image = header->grab().toImage();
    // The point sits 3 px inside the top left of the Kunde section. Scaling by `devicePixelRatio`
    // maps it to image pixels. At a ratio of 2, a logical x of 3 becomes 6.
    const QPoint corner(header->sectionViewportPosition(4) + 3, 3);
    EXPECT_EQ(image.pixelColor(corner * image.devicePixelRatio()),
              header->palette().color(QPalette::Button));
    // Neither sorting nor selecting may raise any message.
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(LoadDialogTest, DoubleClicksShowTheRowsAndTakeOne) {
    PositionLaden dialog(path, PositionLaden::Mode::Position, prompts);
    showActive(dialog);
    auto* documents = child<CListCtrlPlus>(dialog, "Dokumente");
    auto* positions = child<CListCtrlPlus>(dialog, "Positionen");
    QPushButton* laden = child<QPushButton>(dialog, "Laden");

    // A double click on a document only fills the position list; the dialog stays open. Only
    // document 10's two rows appear, in stored order.
    doubleClick(documents, rowWith(documents, 1, QStringLiteral("10")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(column(positions, 9), (QStringList{"Graben", "Nachlass"}));
    // In position mode the test expects "Laden" to stay disabled after a document is opened.
    EXPECT_FALSE(laden->isEnabled());

    // A double click on a position accepts the dialog and hands that row back through
    // `takenPosition`.
    doubleClick(positions, rowWith(positions, 9, QStringLiteral("Nachlass")));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.takenPosition().has_value());
    const LoadedPosition taken = *dialog.takenPosition();
    // The stored count 3.0 is expected as "3.000", and the zero money fields as "-".
    EXPECT_EQ((QStringList{taken.positionstyp, taken.anzahl, taken.einheit, taken.lohn,
                           taken.sonstiges, taken.einheitspreis, taken.positionstext}),
              (QStringList{"N", "3.000", "Prozent", "-", "-", "-", "Nachlass"}));
}

TEST_F(LoadDialogTest, DocumentModeLoadsTheSelectedDocument) {
    PositionLaden dialog(path, PositionLaden::Mode::Document, prompts);
    showActive(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dokument laden"));
    auto* documents = child<CListCtrlPlus>(dialog, "Dokumente");
    auto* positions = child<CListCtrlPlus>(dialog, "Positionen");
    QPushButton* laden = child<QPushButton>(dialog, "Laden");
    // In document mode, "Laden" starts disabled until a document is chosen.
    EXPECT_FALSE(laden->isEnabled());

    // The dialog stays open, and document 1's single text row is listed.
    doubleClick(documents, rowWith(documents, 1, QStringLiteral("1")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(column(positions, 9), QStringList{"Hinweis"});
    ASSERT_TRUE(laden->isEnabled());
    QTest::mouseClick(laden, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // `chosenDocument` returns the Index of the loaded document.
    EXPECT_EQ(dialog.chosenDocument(), 1);
}

TEST_F(LoadDialogTest, FiltersSearchAndTheTypeBoxesExcludeEachOther) {
    PositionLaden dialog(path, PositionLaden::Mode::Document, prompts);
    showActive(dialog);
    auto* documents = child<CListCtrlPlus>(dialog, "Dokumente");
    QCheckBox* rechnungen = child<QCheckBox>(dialog, "Nur Rechnungen");
    QCheckBox* anbote = child<QCheckBox>(dialog, "Nur Anbote");

    // Later searches keep the order of the statement: newest date first.
    rechnungen->click();
    // The two invoices are 1 (2024-01-03) and 10 (2024-01-02). Newest date first gives 1, 10, not
    // Index order.
    EXPECT_EQ(column(documents, 1), (QStringList{"1", "10"}));
    // Ticking one type box clears the other, so only the offer, document 2, is left.
    anbote->click();
    EXPECT_FALSE(rechnungen->isChecked());
    EXPECT_EQ(column(documents, 1), QStringList{"2"});
    // The second click unticks "Nur Anbote", so neither type filter limits the steps below.
    anbote->click();

    // Enter on the list does not press "Laden", though a document is chosen.
    documents->setFocus();
    // Choosing row 0 enables "Laden", so the Return key below would press it if it were the
    // default button.
    documents->setCurrentItem(documents->row(0));
    ASSERT_TRUE(child<QPushButton>(dialog, "Laden")->isEnabled());
    QTest::keyClick(documents, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // Enter in a filter field searches.
    QLineEdit* kunde = child<QLineEdit>(dialog, "Kunde");
    kunde->setFocus();
    // "LER" is expected to match only Adler. That shows the customer filter matches anywhere in
    // the name and ignores case, since Berger and Cerny lack "ler".
    QTest::keyClicks(kunde, QStringLiteral("LER"));
    // Once a filter field has focus, "Suchen" is the default button, so Return searches instead of
    // loading.
    EXPECT_TRUE(child<QPushButton>(dialog, "Suchen")->isDefault());
    QTest::keyClick(kunde, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(column(documents, 4), QStringList{"Adler"});
}

TEST_F(LoadDialogTest, LoeschenAsksAndDeletesOnlyOnYes) {
    PositionLaden dialog(path, PositionLaden::Mode::Position, prompts);
    showActive(dialog);
    auto* documents = child<CListCtrlPlus>(dialog, "Dokumente");
    auto* positions = child<CListCtrlPlus>(dialog, "Positionen");
    QPushButton* loeschen = child<QPushButton>(dialog, "Löschen");

    // Opening document 10 gives "Löschen" a document to act on, with its two positions listed.
    doubleClick(documents, rowWith(documents, 1, QStringLiteral("10")));
    ASSERT_EQ(positions->rowCount(), 2);
    // The next yes/no question is answered "no", so nothing may change: all three documents and
    // both positions stay.
    prompts.answerYesNo(false);
    QTest::mouseClick(loeschen, Qt::LeftButton);
    EXPECT_EQ(column(documents, 1), (QStringList{"10", "2", "1"}));
    EXPECT_EQ(positions->rowCount(), 2);

    prompts.answerYesNo(true);
    QTest::mouseClick(loeschen, Qt::LeftButton);
    // Both clicks asked the same question, so it was recorded twice, once for each answer.
    EXPECT_EQ(
        prompts.shown(),
        QStringList(2, QString::fromUtf8("Dokument wird endgültig gelöscht. Sind Sie sicher?")));
    // After "yes", document 10 leaves the list and its positions are cleared from the view.
    EXPECT_EQ(column(documents, 1), (QStringList{"2", "1"}));
    EXPECT_EQ(positions->rowCount(), 0);
    // A new connection confirms that the document row and all its position rows were deleted from
    // the database.
    DbConnection c(path);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM Dokumente WHERE [Index] = 10")).toInt(),
              0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM Positionen WHERE Index_Dokumente = 10"))
                  .toInt(),
              0);
}

// Column widths are made for a small dialog font; a larger font widens
// them, and a heading cut short ends in "…".
TEST(ReportListColumns, WidthsFollowTheFontAndHeadingsElide) {
    CListCtrlPlus list;
    QFont large = list.font();
    // 24 px is larger than the font the widths were made for, so the widths must grow.
    large.setPixelSize(24);
    list.setFont(large);
    // The second column has an empty title and width 0; the test expects such a column to be
    // hidden.
    list.setColumns({{QStringLiteral("Datum"), 60, Qt::AlignLeft}, {QString(), 0, Qt::AlignLeft}});
    // The nominal 60 px is expected to be widened to at least the rendered width of a full date at
    // this font.
    EXPECT_GE(list.columnWidth(0),
              list.fontMetrics().horizontalAdvance(QStringLiteral("28.01.2026")));
    EXPECT_TRUE(list.isColumnHidden(1));
    EXPECT_NE(dynamic_cast<ElidingHeader*>(list.header()), nullptr);
}

// The caption a header hands to the style for a column.
struct HeaderCaptions : ElidingHeader {
    using ElidingHeader::ElidingHeader;
    // Fills a style option for the column and returns its text, which is the caption as it would
    // be painted.
    QString caption(int column) const {
        QStyleOptionHeader option;
        initStyleOptionForIndex(&option, column);
        return option.text;
    }
};

TEST(ReportListColumns, ACaptionTooLongForItsColumnEndsInAnEllipsis) {
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Rabatt_Sonstiges"), QStringLiteral("Typ")});
    QTableView view;
    // The view is the header's parent, so the view deletes it. The header is set before the model.
    auto* header = new HeaderCaptions(Qt::Horizontal, &view);
    view.setHorizontalHeader(header);
    view.setModel(&model);
    // At 40 px, "Rabatt_Sonstiges" does not fit and must end in U+2026. At 200 px, "Typ" stays
    // whole.
    view.setColumnWidth(0, 40);
    view.setColumnWidth(1, 200);
    // On failure, the streamed text prints the caption that was actually produced.
    EXPECT_TRUE(header->caption(0).endsWith(QChar(0x2026))) << header->caption(0).toStdString();
    EXPECT_EQ(header->caption(1), QStringLiteral("Typ"));
}

TEST(OrdersList, ChecksAndCellStylesMoveWithTheirRows) {
    CListCtrlPlus2 list;
    list.setColumns(
        {{QString(), 20, Qt::AlignLeft}, {QStringLiteral("A.Sum."), 60, Qt::AlignRight}});
    // Column 1 holds 10.5, 9 and 100 in insertion order.
    list.addCheckRow({QString(), QStringLiteral("10.5")});
    list.addCheckRow({QString(), QStringLiteral("9")});
    list.addCheckRow({QString(), QStringLiteral("100")});
    QFont struck = list.font();
    struck.setStrikeOut(true);
    const ListCellStyle cancelled{QColor(Qt::black), struck};
    const ListCellStyle finished{QColor(30, 140, 50), list.font()};
    // The row holding 10.5 is marked finished and the row holding 9 cancelled, and the 9 row is
    // also checked.
    list.setRowStyle(0, finished);
    list.setRowStyle(1, cancelled);
    list.setChecked(1, true);

    // An ascending numeric sort gives 9, 10.5, 100; a text sort would give 10.5, 100, 9.
    list.Sort(1, true);
    EXPECT_EQ((QStringList{list.row(0)->text(1), list.row(1)->text(1), list.row(2)->text(1)}),
              (QStringList{"9", "10.5", "100"}));
    // The check moved with the 9 row, from index 1 to index 0.
    EXPECT_EQ(list.checkedRows(), QList<int>{0});
    // A row style covers every cell of its row, so both columns of a moved row carry it.
    EXPECT_EQ(list.cellStyle(0, 1), cancelled);
    EXPECT_EQ(list.cellStyle(1, 0), finished);
    // The 100 row got no style, so its colour is an invalid, default `QColor`.
    EXPECT_FALSE(list.cellStyle(2, 1).textColor.isValid());
}

}  // namespace
