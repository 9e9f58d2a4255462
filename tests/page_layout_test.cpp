#include <gtest/gtest.h>
#include <QPdfWriter>

#include "common/NumberText.h"
#include "common/TextFile.h"
#include "document/CQuabexDoc.h"
#include "output/PageLayout.h"
#include "output/PdfExport.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

const QString kTooTall = QStringLiteral(
    "Fehler bei der Berechnung der Seitenumbrüche. Ursache ist vermutlich ein Fehler in der "
    "Formulardatei.");

// Rows end above 2700; the first page's rows begin at 1000, the others' at 300.
constexpr int kLimit = 2700;
constexpr int kFirstPageTop = 1000;
constexpr int kNextPageTop = 300;

const char* const kForm =
    "SeiteHoehe=2970;\n"
    "UntererRand=270;\n"
    "VorschubErsteSeite=-1000;\n"
    "VorschubErsteZeile=300;\n"
    "AbstandZwischenPositionen=0;\n"
    "EinzugZwischentext=200;\n"
    "RechterRandZwischentext=1900;\n"
    "SchriftartZwischentext=40,0,0,0,400,0,0,0,Arial;";

// Text rows whose height is a number of lines: easy to size against a page.
Row textRow(int id, int lines) {
    QStringList text{QStringLiteral("Zeile %1").arg(id)};
    for (int i = 1; i < lines; ++i) {
        text.append(QStringLiteral("..."));
    }
    Row row = Row::structural(RowType::Text);
    row.set(Col::Text, text.join(u'\n'));
    return row;
}

bool isBreak(const Row& row) {
    return row.is(RowType::AutoUmbruch) || row.is(RowType::ManuellerUmbruch);
}

class PageLayoutTest : public ::testing::Test {
  protected:
    PageLayoutTest() {
        ws.writeFile(QStringLiteral("Rechnung.txt"),
                     TextFile::joinLines(QString::fromLatin1(kForm).split(u'\n')));
        config.setFormular(FormKey::RechnungAlternativ, QStringLiteral("Rechnung.txt"));
    }

    // The height a row takes, measured on the device the layout uses.
    qreal height(const Row& row) {
        return measure.height(row.cell(Col::Text),
                              FormFont::parse(QStringLiteral("40,0,0,0,400,0,0,0,Arial")), 1700);
    }

    QStringList types() const {
        QStringList letters;
        for (const Row& row : doc.rows) {
            letters.append(row.type());
        }
        return letters;
    }

    QStringList pageFields() const {
        QStringList pages;
        for (const Row& row : doc.rows) {
            pages.append(row.cell(Col::Seite));
        }
        return pages;
    }

    // Every page holds whole rows that fit between its top and the limit, an
    // automatic break comes only when the next row would not fit, and each
    // row carries the number of its page (a break row the page it ends).
    void expectPagesWellFilled() {
        int page = 1;
        qreal used = 0;
        qreal top = kFirstPageTop;
        bool firstOnPage = true;
        for (int i = 0; i < doc.rowCount(); ++i) {
            const Row& row = doc.rows.at(i);
            EXPECT_EQ(row.cell(Col::Seite), QString::number(page)) << "row " << i;
            if (isBreak(row)) {
                if (row.is(RowType::AutoUmbruch)) {
                    ASSERT_LT(i + 1, doc.rowCount()) << "break after the last row";
                    EXPECT_GT(top + used + height(doc.rows.at(i + 1)), kLimit)
                        << "row " << i + 1 << " would still have fit on page " << page;
                }
                ++page;
                used = 0;
                top = kNextPageTop;
                firstOnPage = true;
                continue;
            }
            used += height(row);
            if (!firstOnPage) {
                EXPECT_LE(top + used, kLimit)
                    << "row " << i << " runs past the foot of page " << page;
            }
            firstOnPage = false;
        }
    }

    TempWorkspace ws;
    ConfigStore config = ws.config();
    ScriptedPrompts prompts;
    FormPageLayouter layouter{config, prompts};
    std::unique_ptr<QPdfWriter> device = PdfExport::makeDevice(QString());
    PageText measure{device.get()};
    CQuabexDoc doc;
};

TEST_F(PageLayoutTest, EmptyDocumentGetsNoPagesAndNoBreaks) {
    layouter.layout(doc);
    EXPECT_TRUE(doc.rows.isEmpty());
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// The first row is never preceded by a break; taller than a page, it is
// reported as any other row is.
TEST_F(PageLayoutTest, FirstRowIsNeverPrecededByABreak) {
    doc.appendRow(textRow(1, 200));  // taller than any page
    layouter.layout(doc);
    EXPECT_EQ(types(), QStringList{"T"});
    EXPECT_EQ(pageFields(), QStringList{"1"});
    EXPECT_EQ(prompts.messages(), QStringList{kTooTall});

    prompts.clear();
    doc.rows.first() = textRow(1, 1);
    doc.appendRow(textRow(2, 300));
    layouter.layout(doc);
    EXPECT_EQ(types(), (QStringList{"T", "A", "T"}));
    EXPECT_EQ(pageFields(), (QStringList{"1", "1", "2"}));
    EXPECT_EQ(prompts.messages(), QStringList{kTooTall});
}

TEST_F(PageLayoutTest, RowsMoveWholeToTheNextPage) {
    for (int i = 0; i < 60; ++i) {
        doc.appendRow(textRow(i, 1 + (i * 7) % 9));
    }
    layouter.layout(doc);
    EXPECT_GE(types().count(QStringLiteral("A")), 3);
    expectPagesWellFilled();
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(PageLayoutTest, ManualBreakRestartsAtTheFollowingPagesTop) {
    doc.appendRow(textRow(0, 3));
    doc.appendRow(Row::structural(RowType::ManuellerUmbruch));
    for (int i = 1; i < 40; ++i) {
        doc.appendRow(textRow(i, 5));
    }
    layouter.layout(doc);
    ASSERT_EQ(types().mid(0, 3), (QStringList{"T", "M", "T"}));
    expectPagesWellFilled();
}

TEST_F(PageLayoutTest, ManualBreaksOnlyKeepsNoAutomaticBreak) {
    for (int i = 0; i < 50; ++i) {
        doc.appendRow(textRow(i, 6));
    }
    layouter.layout(doc);
    ASSERT_TRUE(types().contains(QStringLiteral("A")));

    doc.header.seitenumbruecheNurManuell = true;
    layouter.layout(doc);
    EXPECT_FALSE(types().contains(QStringLiteral("A")));
    ASSERT_EQ(doc.rowCount(), 50);
    EXPECT_EQ(doc.rows.constLast().cell(Col::Seite), "1");

    doc.insertRow(10, Row::structural(RowType::ManuellerUmbruch));
    layouter.layout(doc);
    EXPECT_FALSE(types().contains(QStringLiteral("A")));
    EXPECT_EQ(doc.rows.at(9).cell(Col::Seite), "1");
    EXPECT_EQ(doc.rows.at(10).cell(Col::Seite), "1");  // the break ends page 1
    EXPECT_EQ(doc.rows.at(11).cell(Col::Seite), "2");
    EXPECT_EQ(doc.rows.constLast().cell(Col::Seite), "2");
}

TEST_F(PageLayoutTest, AutomaticBreaksAreRebuiltOnEveryRun) {
    for (int i = 0; i < 50; ++i) {
        doc.appendRow(textRow(i, 4));
    }
    layouter.layout(doc);
    const QList<Row> first = doc.rows;
    layouter.layout(doc);
    EXPECT_EQ(doc.rows, first);

    // Rows taken out of page 1 pull the following pages forward.
    for (int i = 0; i < 5; ++i) {
        doc.deleteRow(0);
    }
    layouter.layout(doc);
    expectPagesWellFilled();
}

// One row that no page can hold gets one break before it, not one break
// after the other; the rows after it are laid out as usual.
TEST_F(PageLayoutTest, RowTallerThanAPageStopsTheBreaksBeforeIt) {
    for (int i = 0; i < 3; ++i) {
        doc.appendRow(textRow(i, 1));
    }
    doc.appendRow(textRow(3, 300));
    for (int i = 4; i < 7; ++i) {
        doc.appendRow(textRow(i, 1));
    }
    layouter.layout(doc);
    EXPECT_EQ(types(), (QStringList{"T", "T", "T", "A", "T", "A", "T", "T", "T"}));
    EXPECT_EQ(pageFields(), (QStringList{"1", "1", "1", "1", "2", "2", "3", "3", "3"}));
    EXPECT_EQ(prompts.messages(), QStringList{kTooTall});
}

TEST_F(PageLayoutTest, LongDocumentsHaveNoPageLimit) {
    // Each row fills most of a page: one page per row.
    for (int i = 0; i < 150; ++i) {
        doc.appendRow(textRow(i, 30));
    }
    layouter.layout(doc);
    EXPECT_EQ(types().count(QStringLiteral("A")), 149);
    EXPECT_EQ(doc.rows.constLast().cell(Col::Seite), "150");
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(PageLayoutTest, SelectionFollowsItsRow) {
    for (int i = 0; i < 40; ++i) {
        doc.appendRow(textRow(i, 6));
    }
    doc.selectOnly(30);
    layouter.layout(doc);
    ASSERT_EQ(doc.selectedRows.size(), 1);
    EXPECT_EQ(doc.selectionMark, doc.selectedRows.at(0));
    EXPECT_TRUE(doc.rows.at(doc.selectionMark).cell(Col::Text).startsWith("Zeile 30\n"));
}

TEST_F(PageLayoutTest, WithoutFormFileOrDeviceNothingChanges) {
    for (int i = 0; i < 40; ++i) {
        doc.appendRow(textRow(i, 6));
    }
    layouter.layout(doc);

    // A longer text would move the breaks, if the layout ran.
    doc.rows[1].set(Col::Text, textRow(1, 40).cell(Col::Text));
    const QList<Row> edited = doc.rows;
    FormPageLayouter noPrinter(config, prompts, [] { return std::unique_ptr<QPaintDevice>(); });
    noPrinter.layout(doc);
    EXPECT_EQ(doc.rows, edited);

    config.setFormular(FormKey::RechnungAlternativ, QStringLiteral("Fehlt.txt"));
    layouter.layout(doc);
    EXPECT_EQ(doc.rows, edited);
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("Formatierungsdatei %1 konnte nicht gefunden werden!")
                              .arg(ws.path(QStringLiteral("Fehlt.txt")))});
}

}  // namespace
