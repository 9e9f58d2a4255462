/*
 * Checks NumberText against tables of inputs. format rounds a double to a fixed number of
 * decimals, and read and readInt take the number at the start of a text, giving 0 when there is
 * none. isOutOfRange flags text whose number is read as 0 only because it is too large.
 */
#include <gtest/gtest.h>

#include "common/NumberText.h"

namespace {

TEST(NumberText, FormatAddsTheNudgeBeforeRounding) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {2.675, 2, "2.68"},   {0.0005, 3, "0.001"}, {12.0, 2, "12.00"},  {-10.0, 2, "-10.00"},
        {-2.675, 2, "-2.67"}, {0.0, 2, "0.00"},     {1234.5, 0, "1235"}, {1.23456, 4, "1.2346"},
        {20.0, 1, "20.0"},    {5.0, 5, ""},         {5.0, -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberText::format(c.value, c.decimals), QString::fromLatin1(c.expected))
            << c.value << " with " << c.decimals;
    }
}

TEST(NumberText, ReadTakesTheLeadingNumber) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"12.50", 12.5}, {"  7", 7.0},   {"-", 0.0},     {"", 0.0},     {"abc", 0.0},
        {"12,50", 12.0}, {"3 Stk", 3.0}, {"-4.5", -4.5}, {".5", 0.5},   {"1e3", 1000.0},
        {"+2", 2.0},     {"inf", 0.0},   {"nan", 0.0},   {"0x1A", 0.0}, {"-.", 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(NumberText::read(QString::fromLatin1(c.text)), c.expected) << c.text;
    }
    // A number no document can hold counts as none, and is recognised as such.
    const struct {
        const char* text;
        double read;
        bool outOfRange;
    } limits[] = {{"1e12", 1e12, false}, {"-1e12", -1e12, false}, {"1.5e12", 0.0, true},
                  {"1e308", 0.0, true},  {"1e400", 0.0, true},    {"-1e999 Stk", 0.0, true},
                  {"abc", 0.0, false}};
    for (const auto& l : limits) {
        EXPECT_DOUBLE_EQ(NumberText::read(QString::fromLatin1(l.text)), l.read) << l.text;
        EXPECT_EQ(NumberText::isOutOfRange(QString::fromLatin1(l.text)), l.outOfRange) << l.text;
    }
    EXPECT_EQ(NumberText::readInt(QStringLiteral("12/3/T")), 12);
    EXPECT_EQ(NumberText::readInt(QStringLiteral(" -7x")), -7);
    EXPECT_EQ(NumberText::readInt(QStringLiteral("x7")), 0);
    // readInt stops at the dot, so "3.9" gives 3 rather than 4.
    EXPECT_EQ(NumberText::readInt(QStringLiteral("3.9")), 3);
}

}  // namespace
