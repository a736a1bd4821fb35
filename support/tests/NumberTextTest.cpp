/*
 * Checks readNumber, which takes the number a text begins with and gives 0 when there is none.
 * Also checks toInt16HalfEven, which rounds halves to even and gives no value once the result
 * leaves the qint16 range.
 */
#include "support/NumberText.h"

#include <QString>
#include <gtest/gtest.h>

TEST(NumberText, ReadsTheNumberTheTextBeginsWith)
{
    // Blanks inside the digits are skipped, so "1 2" gives 12. "&H" and "&O" mark hex and octal,
    // while "0x10" stops at the x and gives 0.
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"40.5", 40.5}, {"41.5", 41.5},   {"48 notes", 48}, {"12abc", 12}, {"2.5", 2.5},  {"abc", 0},
        {"", 0},        {"&H20", 32},     {"&h1f", 31},     {"&O17", 15},  {"&Z1", 0},    {"-3", -3},
        {"+7", 7},      {" \t\n 64", 64}, {"1 2", 12},      {".5", 0.5},   {"1e3", 1000}, {"2.5E-1x", 0.25},
        {"12e", 12},    {"-", 0},         {"3.", 3},        {"0x10", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(readNumber(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(NumberText, RoundsHalvesToEvenAndReportsOverflow)
{
    // 32767.5 rounds up to 32768 and overflows, while -32768.5 rounds to the even -32768 and still
    // fits.
    const struct {
        double value;
        std::optional<qint16> expected;
    } cases[] = {
        {40.5, 40},
        {41.5, 42},
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {12.4, 12},
        {12.6, 13},
        {0, 0},
        {32767.4, 32767},
        {32767.5, std::nullopt},
        {-32768.5, -32768},
        {-32769, std::nullopt},
        {1e10, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toInt16HalfEven(c.value), c.expected) << c.value;
}
