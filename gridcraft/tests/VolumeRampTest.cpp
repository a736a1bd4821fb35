/*
 * Checks the pure volume helpers behind "Range...". crescendoVolumes is checked against a table of
 * start and end volumes with the list expected per note. constantVolumes gives one volume over an
 * inclusive span. rangeIndexFromText turns the 1-based note number typed by the user into a
 * 0-based column index. An empty list is what both ramp helpers return for a span they cannot
 * fill, and the window's range code relies on that to leave the notes alone.
 */
#include "gridcraft/core/VolumeRamp.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {
// One row of the table: the volumes of the two end notes and what every note from the first to the
// last should get. The size of the list also sets how many columns the ramp spans.
struct RampCase {
    qint16 firstVolume;
    qint16 lastVolume;
    QList<qint16> expected; // volumes from the first to the last note
};

// Lets a failing row print its volumes and length instead of raw bytes.
void PrintTo(const RampCase& c, std::ostream* out)
{
    *out << "volumes " << c.firstVolume << " to " << c.lastVolume << " over " << c.expected.size() << " notes";
}

class CrescendoTable : public ::testing::TestWithParam<RampCase> { };

TEST_P(CrescendoTable, FollowsTheLineRoundingTheBarValueHalfToEven)
{
    const RampCase& c = GetParam();
    // Somewhere inside a row, not at column 0, so the index offset matters.
    const qint16 first = 3;
    // The span runs from column 3 to 3 + size - 1. A four-volume row covers columns 3 to 6.
    const qint16 last = static_cast<qint16>(first + c.expected.size() - 1);
    EXPECT_EQ(crescendoVolumes(first, last, c.firstVolume, c.lastVolume), c.expected);
}

// The rows match rounding the bar value, which is 9 minus the volume, half to even. From 0 to 1
// over three notes, the middle bar value is 8.5, which rounds to 8, so volume 1. From 1 to 2 the
// middle is 7.5, which rounds to 8, so volume 1. Two notes take just their ends.
INSTANTIATE_TEST_SUITE_P(Ramps, CrescendoTable,
                         ::testing::Values(RampCase{2, 5, {2, 3, 4, 5}}, RampCase{0, 1, {0, 1, 1}},
                                           RampCase{1, 2, {1, 1, 2}}, RampCase{9, 1, {9, 8, 7, 6, 5, 4, 3, 2, 1}},
                                           RampCase{1, 9, {1, 2, 3, 4, 5, 5, 6, 7, 8, 9}},
                                           RampCase{8, 2, {8, 7, 6, 5, 5, 4, 3, 2}}, RampCase{4, 4, {4, 4, 4, 4, 4}},
                                           RampCase{3, 7, {3, 7}}),
                         [](const ::testing::TestParamInfo<RampCase>& info) {
                             // Builds a test name such as From2To5Over4. Every row differs in at
                             // least one of the three numbers, so no two names clash.
                             return "From" + std::to_string(info.param.firstVolume) + "To"
                                    + std::to_string(info.param.lastVolume) + "Over"
                                    + std::to_string(info.param.expected.size());
                         });

TEST(CrescendoVolumes, NoRangeGivesNoChange)
{
    // An end before the start gives no volumes rather than a backwards ramp.
    EXPECT_TRUE(crescendoVolumes(5, 2, 8, 1).isEmpty()); // start above end
    EXPECT_TRUE(crescendoVolumes(4, 4, 8, 1).isEmpty()); // one note: nothing to divide by
}

TEST(ConstantVolumes, GivesEveryNoteTheVolumeAndNothingForAnInvertedRange)
{
    // Both ends count: columns 0 to 3 are four notes.
    EXPECT_EQ(constantVolumes(0, 3, 7), (QList<qint16>{7, 7, 7, 7}));
    EXPECT_EQ(constantVolumes(6, 6, 1), (QList<qint16>{1}));
    // Unlike a crescendo, a single note (6 to 6) is a valid span here. Only an end before the
    // start gives nothing.
    EXPECT_TRUE(constantVolumes(7, 6, 5).isEmpty());
}

TEST(RangeIndexFromText, ReadsTheNoteNumberAsAColumnIndex)
{
    // Note 1 is column 0 and note 22 is column 21.
    EXPECT_EQ(rangeIndexFromText(QStringLiteral("1")), 0);
    EXPECT_EQ(rangeIndexFromText(QStringLiteral("22")), 21);
    // 2.5 rounds to 2, so column 1.
    EXPECT_EQ(rangeIndexFromText(QStringLiteral("2.5")), 1); // half to even
    // Empty text reads as note 0, so index -1, which is still a value. A number as large as 1e9
    // gives no value at all.
    EXPECT_EQ(rangeIndexFromText(QString()), -1);
    EXPECT_EQ(rangeIndexFromText(QStringLiteral("1e9")), std::nullopt);
}
} // namespace
