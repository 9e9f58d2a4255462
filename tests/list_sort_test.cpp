/*
 * Tests the column sort of list tables and the ListTable that applies it. ListSort::sortedOrder
 * gives the permutation of row positions for one column's texts, comesFirst is the pairwise
 * decision behind it, and reordered applies an order to texts. The tests pin the comparison rules
 * of each variant and the tie handling of a selection sort, checked against a literal reference
 * over random columns, and lists longer than kMaxRows. They then cover dates, and how heading
 * clicks, selection, focus and cell styles behave in ListTable.
 */
#include <gtest/gtest.h>
#include <QRandomGenerator>
#include <algorithm>

#include "common/ListSort.h"
#include "support/QtPrinters.h"

namespace {

using ListSort::Variant;

// The texts of one column in the order the sort leaves them.
QStringList sorted(const QStringList& texts, bool ascending, Variant variant) {
    // Entry k of the order is the input index of the text shown at position k, so mapping it
    // through texts.at rebuilds the column as displayed.
    const QList<int> order = ListSort::sortedOrder(texts, ascending, variant);
    QStringList result;
    for (int from : order) {
        result.append(texts.at(from));
    }
    return result;
}

// Each literal goes through fromUtf8, so texts such as "Öl" or "Ä" reach the sort as those
// characters and not as pairs of Latin-1 bytes.
QStringList list(std::initializer_list<const char*> texts) {
    QStringList result;
    for (const char* text : texts) {
        result.append(QString::fromUtf8(text));
    }
    return result;
}

// Several cases share a description, so the failure message adds the variant and the direction to
// tell them apart.
TEST(ListSort, ComparesTheWayEachVariantDoes) {
    struct Case {
        const char* what;
        Variant variant;
        bool ascending;
        QStringList texts;
        QStringList expected;
    };
    // Read together, the expectations say this. Plus orders plain texts by code point ("C" before
    // "b", "Öl" after "Zaun") and keeps a leading minus or a trailing unit as text. It orders
    // equal-decimal amounts by value but puts "1.5" before "1.25". Plus2 orders decimals by value,
    // so "1.25" comes before "1.5". Both variants order the dotted day.month.year texts by date.
    const Case cases[] = {
        {"numbers padded", Variant::Plus, true, list({"10", "2", "1"}), list({"1", "2", "10"})},
        {"numbers padded", Variant::Plus, false, list({"1", "10", "2"}), list({"10", "2", "1"})},
        {"code-page order", Variant::Plus, true, list({"b", "C", "A"}), list({"A", "C", "b"})},
        {"umlaut after z", Variant::Plus, true, list({"Öl", "Zaun", "Ast"}),
         list({"Ast", "Zaun", "Öl"})},
        {"prefix first", Variant::Plus, true, list({"Abc", "Ab", "A"}), list({"A", "Ab", "Abc"})},
        {"dates by date", Variant::Plus, true, list({"15.01.2023", "03.12.2023", "01.02.2024"}),
         list({"15.01.2023", "03.12.2023", "01.02.2024"})},
        {"minus sign as text", Variant::Plus, true, list({"-7", "-5"}), list({"-5", "-7"})},
        {"unit at the end as text", Variant::Plus, true, list({"9 m", "10 m"}),
         list({"10 m", "9 m"})},
        {"amounts of equal decimals", Variant::Plus, true, list({"100.00", "12.50", "3.75"}),
         list({"3.75", "12.50", "100.00"})},
        {"amounts of other decimals", Variant::Plus, true, list({"1.25", "1.5"}),
         list({"1.5", "1.25"})},
        {"numbers by value", Variant::Plus2, true, list({"10", "2", "1"}), list({"1", "2", "10"})},
        {"numbers by value", Variant::Plus2, false, list({"1", "10", "2"}), list({"10", "2", "1"})},
        {"decimals by value", Variant::Plus2, true, list({"1.5", "10", "1.25"}),
         list({"1.25", "1.5", "10"})},
        {"code-page order", Variant::Plus2, true, list({"b", "C", "A"}), list({"A", "C", "b"})},
        {"dates by date", Variant::Plus2, true, list({"15.01.2023", "03.12.2023"}),
         list({"15.01.2023", "03.12.2023"})},
        {"minus sign as text", Variant::Plus2, true, list({"-7", "-5"}), list({"-5", "-7"})},
    };
    // EXPECT_EQ keeps going after a mismatch, so one run reports every failing case.
    for (const Case& c : cases) {
        EXPECT_EQ(sorted(c.texts, c.ascending, c.variant), c.expected)
            << c.what << (c.variant == Variant::Plus ? " (Plus)" : " (Plus2)")
            << (c.ascending ? " ascending" : " descending");
    }
}

TEST(ListSort, TheExtremeTextDecidesWhetherNumbersArePadded) {
    // "9" counts as a number and is padded to "009", "10a" does not: each
    // of the two is the smaller one when it is the extreme, so where they end
    // up depends on the order of the scan.
    EXPECT_FALSE(
        ListSort::comesFirst(QStringLiteral("10a"), QStringLiteral("9"), true, Variant::Plus));
    EXPECT_FALSE(
        ListSort::comesFirst(QStringLiteral("9"), QStringLiteral("10a"), true, Variant::Plus));
    // Trace: "10a" is the first extreme and neither "9" nor "8" displaces it. The remaining pair
    // becomes "8", "9".
    EXPECT_EQ(sorted(list({"10a", "9", "8"}), true, Variant::Plus), list({"10a", "8", "9"}));
    // Trace: "9" is the first extreme, "10a" does not displace it and "8" does. The swap gives
    // "8", "10a", "9", and "9" does not displace "10a".
    EXPECT_EQ(sorted(list({"9", "10a", "8"}), true, Variant::Plus), list({"8", "10a", "9"}));
}

// Equal texts end up where the exchanges of the selection sort put them:
// ascending keeps the earlier of two equal extremes, descending takes the
// later one.
TEST(ListSort, TiesFollowTheExchanges) {
    struct Case {
        Variant variant;
        bool ascending;
        QList<int> expected;
    };
    // Mixed with a number, the second variant takes the other way through
    // the sort; the result must not differ.
    const QStringList plain = list({"b", "a", "b", "a"});
    const QStringList mixed = list({"b", "a", "b", "a", "1"});
    // Ascending trace on b,a,b,a: pass 0 picks index 1 and swaps it to the front, giving order
    // 1,0,2,3. Pass 1 keeps the earlier "b" and picks the "a" at index 3, giving 1,3,2,0. The last
    // tie stays, so the order is 1,3,2,0. Descending picks the later "b" first, which yields
    // 2,0,3,1.
    const Case cases[] = {
        {Variant::Plus, true, {1, 3, 2, 0}},
        {Variant::Plus, false, {2, 0, 3, 1}},
        {Variant::Plus2, true, {1, 3, 2, 0}},
        {Variant::Plus2, false, {2, 0, 3, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListSort::sortedOrder(plain, c.ascending, c.variant), c.expected)
            << (c.ascending ? "ascending" : "descending");
    }
    // Ascending, the number comes before every letter. Swapping it to the front moves the first
    // "b" to the end, yet the letters keep the order they have in the plain case.
    EXPECT_EQ(ListSort::sortedOrder(mixed, true, Variant::Plus), (QList<int>{4, 1, 3, 2, 0}));
    // Descending, the number goes last and the letters keep the order of the plain descending
    // case.
    EXPECT_EQ(ListSort::sortedOrder(mixed, false, Variant::Plus), (QList<int>{2, 0, 3, 1, 4}));
}

// The literal selection sort, as the reference for the quicker way the
// control takes through columns whose texts order consistently.
QList<int> referenceOrder(QStringList texts, bool ascending, Variant variant) {
    // The texts are taken by value because each exchange must also be applied to them.
    QList<int> order;
    for (int i = 0; i < texts.size(); ++i) {
        order.append(i);
    }
    for (int q = 0; q < texts.size(); ++q) {
        int extreme = q;
        for (int i = q + 1; i < texts.size(); ++i) {
            // The candidate replaces the extreme only when comesFirst says so. Whether an equal
            // text replaces it therefore follows comesFirst alone.
            if (ListSort::comesFirst(texts.at(extreme), texts.at(i), ascending, variant)) {
                extreme = i;
            }
        }
        // Swapping the texts along with the order keeps texts.at(i) aligned with the current
        // arrangement, so later passes compare the list as it has been rearranged.
        texts.swapItemsAt(q, extreme);
        order.swapItemsAt(q, extreme);
    }
    return order;
}

TEST(ListSort, EveryColumnSortsLikeTheSelectionSort) {
    // Few distinct texts, so there are many ties.
    const QStringList pools[] = {
        list({"1", "01", "2", "10", "007", "9", "1.5", "1.25"}),  // numbers only
        list({"a", "B", "b", "ab", "Ä", "-3"}),                   // no numbers
        list({"1", "10a", "9", "x", "", "2.0", "-1"}),            // both kinds
    };
    // A fixed seed makes every run draw the same columns, so a failure can be reproduced.
    QRandomGenerator random(4711);
    for (const QStringList& pool : pools) {
        for (int round = 0; round < 40; ++round) {
            QStringList texts;
            // bounded(0, 30) yields 0 to 29 texts, so empty and one-row columns are drawn too.
            const int n = random.bounded(0, 30);
            for (int i = 0; i < n; ++i) {
                // Indexes are drawn from the small pool, which makes equal texts frequent in each
                // column.
                texts.append(pool.at(random.bounded(static_cast<int>(pool.size()))));
            }
            for (Variant variant : {Variant::Plus, Variant::Plus2}) {
                for (bool ascending : {true, false}) {
                    // ASSERT_EQ ends the test at the first differing column, and the message
                    // prints its texts joined by '|'.
                    ASSERT_EQ(ListSort::sortedOrder(texts, ascending, variant),
                              referenceOrder(texts, ascending, variant))
                        << texts.join(QLatin1Char('|')).toStdString();
                }
            }
        }
    }
}

TEST(ListSort, ListsLongerThan65000RowsSortCompletely) {
    QStringList texts;
    // The list exceeds kMaxRows by 5000, so a sort that stopped at the limit would leave the tail
    // unsorted and fail the check below.
    const int n = ListSort::kMaxRows + 5000;
    for (int i = 0; i < n; ++i) {
        // The check below expects each value from 0 to n-1 exactly once, so the test relies on
        // this formula permuting 0 to n-1.
        texts.append(QString::number((i * 7919) % n));
    }
    // Descending, position i must hold n-1-i. Padding numbers is what makes "10" follow "9" here
    // instead of preceding it as text.
    const QStringList result = sorted(texts, false, Variant::Plus);
    ASSERT_EQ(result.size(), n);
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(result.at(i), QString::number(n - 1 - i));
    }
}

// Column 0 stays empty. Column 1 holds the number and column 2 the name, and these are the columns
// the tests sort on.
ListRow row(const QString& index, const QString& name) {
    ListRow r;
    r.texts = QStringList{QString(), index, name};
    return r;
}

// Reads one column in the table's current row order.
QStringList column(const ListTable& table, int column) {
    QStringList texts;
    for (const ListRow& r : table.rows()) {
        texts.append(r.texts.at(column));
    }
    return texts;
}

TEST(ListTable, HeadingClicksReverseTheSameColumnAndStartAnotherAscending) {
    ListTable table;
    table.rows() = {row("2", "b"), row("10", "c"), row("1", "a")};
    // Before any click no column is sorted (-1) and the direction starts ascending.
    EXPECT_EQ(table.sortState().column(), -1);
    EXPECT_TRUE(table.sortState().ascending());

    const QStringList up = list({"1", "2", "10"});
    const QStringList down = list({"10", "2", "1"});
    // The first click on a column sorts it ascending, the second reverses it and the third returns
    // to ascending.
    table.headingClicked(1);
    EXPECT_EQ(column(table, 1), up);
    table.headingClicked(1);
    EXPECT_EQ(column(table, 1), down);
    EXPECT_FALSE(table.sortState().ascending());
    table.headingClicked(1);
    EXPECT_EQ(column(table, 1), up);
    // The names moved with their numbers.
    EXPECT_EQ(column(table, 2), list({"a", "b", "c"}));

    table.headingClicked(1);
    // Column 1 was descending after the click before. Clicking another column starts that column
    // ascending whatever the previous direction was.
    table.headingClicked(2);
    EXPECT_EQ(table.sortState().column(), 2);
    EXPECT_TRUE(table.sortState().ascending());
    EXPECT_EQ(column(table, 2), list({"a", "b", "c"}));

    // A refill keeps the state: the next click reverses it.
    table.rows() = {row("5", "x"), row("6", "y")};
    // The state still holds column 2 ascending, so this click sorts the new rows descending.
    table.headingClicked(2);
    EXPECT_EQ(column(table, 2), list({"y", "x"}));
}

// A column of dates sorts by date, in both list variants; a text that is no
// date (31 February) leaves the column to the comparison of texts.
TEST(ListSort, DatesSortAsDates) {
    const struct {
        QStringList texts;
        QStringList ascending;
    } cases[] = {
        {{"03.02.2026", "28.01.2026", "", "15.12.2025"},
         {"", "15.12.2025", "28.01.2026", "03.02.2026"}},
        {{"31.02.2026", "28.01.2026"}, {"28.01.2026", "31.02.2026"}},
    };
    for (const auto& c : cases) {
        for (ListSort::Variant variant : {ListSort::Variant::Plus, ListSort::Variant::Plus2}) {
            const QList<int> up = ListSort::sortedOrder(c.texts, true, variant);
            EXPECT_EQ(ListSort::reordered(c.texts, up), c.ascending)
                << c.texts.join('|').toStdString();
            QStringList reversed = c.ascending;
            std::reverse(reversed.begin(), reversed.end());
            // The descending order is checked only for the first, four-text case.
            if (c.texts.size() == 4) {
                const QList<int> down = ListSort::sortedOrder(c.texts, false, variant);
                EXPECT_EQ(ListSort::reordered(c.texts, down), reversed);
            }
        }
    }
}

TEST(ListTable, TheSelectedRowStaysSelectedAtItsNewPlace) {
    ListTable table;
    table.rows() = {row("3", "c"), row("1", "a"), row("2", "b")};
    table.rows()[0].selected = true;
    table.rows()[0].focused = true;
    // Row "c" starts first with selection and focus. Sorting ascending by number puts it last, and
    // both flags must travel with it.
    table.sort(1, true);
    ASSERT_EQ(table.rows().size(), 3);
    for (const ListRow& r : table.rows()) {
        EXPECT_EQ(r.selected, r.texts.at(2) == QLatin1String("c")) << r.texts.at(2).toStdString();
        EXPECT_EQ(r.focused, r.selected);
    }
    EXPECT_TRUE(table.rows().last().selected);
}

TEST(ListTable, EmptyAndSingleRowListsStayAsTheyAre) {
    ListTable empty;
    // Clicking an empty table sorts nothing but still records the column.
    empty.headingClicked(1);
    EXPECT_TRUE(empty.rows().isEmpty());
    EXPECT_EQ(empty.sortState().column(), 1);

    ListTable one;
    one.rows() = {row("7", "x")};
    one.rows()[0].selected = true;
    const QList<ListRow> before = one.rows();
    one.headingClicked(2);
    one.headingClicked(2);
    // After two clicks (ascending, then descending) the single row must equal its earlier copy,
    // selection flag included.
    EXPECT_EQ(one.rows(), before);
}

TEST(ListTable, CellStylesMoveWithTheirRowInTheOrdersList) {
    // Plus2 compares the numbers by value, giving "9", "10", "100".
    ListTable table(Variant::Plus2);
    const ListCellStyle orange{QColor(255, 100, 0), QFont()};
    QFont struck;
    struck.setStrikeOut(true);
    const ListCellStyle cancelled{QColor(Qt::black), struck};
    table.rows() = {row("10", "open"), row("9", "cancelled"), row("100", "done")};
    table.rows()[0].cellStyles = {orange, orange, orange};
    table.rows()[1].cellStyles = {cancelled, cancelled, cancelled};

    table.sort(1, true);
    EXPECT_EQ(column(table, 1), list({"9", "10", "100"}));
    // value(2) returns a default style when the list is shorter. Here it reads the third cell's
    // style, which must have moved with row "9".
    EXPECT_EQ(table.rows().at(0).cellStyles.value(2), cancelled);
    EXPECT_EQ(table.rows().at(1).cellStyles.value(2), orange);
    // The row without styles keeps an empty list after moving.
    EXPECT_TRUE(table.rows().at(2).cellStyles.isEmpty());
}

}  // namespace
