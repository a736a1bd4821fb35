/*
 * Checks that note tokens are read leniently and written back in one canonical form, using
 * readNoteToken, writeNoteToken and makeNoteTokenParts. Each table case is read once as bytes and
 * once as a QString, and both readings must give the same error. Only cases without an error go on
 * to compare the value read and the token written back from it.
 */
#include "support/NoteToken.h"

#include <gtest/gtest.h>

namespace {
struct TokenCase {
    const char* token;
    TokenError error;
    NoteValue value;     // when read
    const char* written; // the canonical token of that value
};

// Voice letters A to F stand for the bits 1, 2, 4, 8, 16 and 32, and they add up: A+C gives 5, B+D
// gives 10 and D+E+F gives 56. A repeated letter counts once. A voice set of 0 is written as
// volume 0 with no voice part, so "48>" comes back as "40". A set of only 1 is written with no
// voice part at all.
const TokenCase kCases[] = {
    {"48X", TokenError::None, {4, 8, true, 1}, "48X"},
    {"45", TokenError::None, {4, 5, false, 1}, "45"},
    {"65", TokenError::None, {6, 5, false, 1}, "65"},
    {"38", TokenError::None, {3, 8, false, 1}, "38"},
    {"73", TokenError::None, {7, 3, false, 1}, "73"},
    {"C7>B+D", TokenError::None, {12, 7, false, 10}, "C7>B+D"},
    {"48x>a+c", TokenError::None, {4, 8, true, 5}, "48X>A+C"},
    {"48X>A", TokenError::None, {4, 8, true, 1}, "48X"},
    {"48X>B", TokenError::None, {4, 8, true, 2}, "48X>B"},
    {"48>A+A", TokenError::None, {4, 8, false, 1}, "48"},
    {"48>", TokenError::None, {4, 8, false, 0}, "40"},
    {"4", TokenError::None, {4, 0, false, 1}, "40"},
    {"480", TokenError::None, {4, 8, false, 1}, "48"},
    {"481", TokenError::None, {4, 8, true, 1}, "48X"},
    {"48 ", TokenError::None, {4, 8, true, 1}, "48X"},
    {"48XX", TokenError::None, {4, 8, false, 1}, "48"},
    {"48>AB", TokenError::None, {4, 8, false, 1}, "48"},
    {"F0", TokenError::None, {15, 0, false, 1}, "F0"},
    {"a5", TokenError::None, {10, 5, false, 1}, "A5"},
    {"9a>F+e+D", TokenError::None, {9, 0, false, 56}, "90>D+E+F"},
    {"48>B+G", TokenError::InvalidVoice, {}, nullptr},
    {"48>+B", TokenError::InvalidVoice, {}, nullptr},
    {"48>F1", TokenError::InvalidVoice, {}, nullptr},
    {"48>A+ B", TokenError::InvalidVoice, {}, nullptr},
    {"48>A+", TokenError::InvalidVoice, {}, nullptr},
    {"G>B+G", TokenError::InvalidVoice, {}, nullptr}, // voices are read first
    {"", TokenError::InvalidNoteType, {}, nullptr},
    {"0", TokenError::InvalidNoteType, {}, nullptr},
    {" 48", TokenError::InvalidNoteType, {}, nullptr},
    {"G5", TokenError::InvalidNoteType, {}, nullptr},
    {">B", TokenError::InvalidNoteType, {}, nullptr},
};
} // namespace

TEST(NoteToken, ReadsLenientlyAndWritesCanonically)
{
    for (const TokenCase& c : kCases) {
        const TokenRead read = readNoteToken(std::string_view(c.token));
        ASSERT_EQ(read.error, c.error) << c.token;
        EXPECT_EQ(readNoteToken(QString::fromLatin1(c.token)).error, c.error) << c.token;
        if (c.error != TokenError::None)
            continue;
        EXPECT_EQ(read.value, c.value) << c.token;
        EXPECT_EQ(writeNoteToken(read.value), QString::fromLatin1(c.written)) << c.token;
    }
}

// With voice set 0 the volume digit becomes 0 but the X stays. The parts turn type 12 into 'C' and
// voices 10 into ">B+D".
TEST(NoteToken, NoVoiceWritesASilentNoteWithTheFlamKept)
{
    EXPECT_EQ(writeNoteToken({4, 8, true, 0}), QStringLiteral("40X"));
    const NoteTokenParts parts = makeNoteTokenParts({12, 7, false, 10});
    EXPECT_EQ(parts.typeChar, 'C');
    EXPECT_EQ(parts.volume, 7);
    EXPECT_EQ(parts.voicePart, ">B+D");
}

// A letter beyond ASCII must be refused, both as the type and among the voices. It must not be
// narrowed to some ASCII byte that might then be accepted.
TEST(NoteToken, NonAsciiIsRefusedNotMisread)
{
    // clang-format off
    EXPECT_EQ(readNoteToken(QStringView(u"\u00c4" "5")).error, TokenError::InvalidNoteType);
    // clang-format on
    EXPECT_EQ(readNoteToken(QStringView(u"45>\u00c4")).error, TokenError::InvalidVoice);
}
