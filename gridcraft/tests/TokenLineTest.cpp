// The window-free pieces of the RAW line: replace-all, the line body and
// its tokens.
#include "gridcraft/core/RawLine.h"
#include "support/TextUtils.h"

#include <gtest/gtest.h>

namespace {

// The cases pin down three rules. "aa" with "a" replaced by "aa" gives "aaaa", so inserted text is
// never searched again. "<br>" survives a search for "<BR>", so the match is case-sensitive. An
// empty search leaves the text as it is.
TEST(ReplaceAll, ReplacesEveryOccurrenceWithoutSearchingInsertedText)
{
    struct Case {
        QString text, search, replacement, expected;
    };
    const Case cases[] = {
        {"x<BR>y<BR>", "<BR>", "\r\n", "x\r\ny\r\n"},
        {"no marker here", "<BR>", "\r\n", "no marker here"},
        {"aa", "a", "aa", "aaaa"},
        {"<br><BR>", "<BR>", "-", "<br>-"},
        {"abab", "ab", "", ""},
        {"", "a", "b", ""},
        {"text", "", "x", "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.search.toStdString());
        EXPECT_EQ(gfnReplaceAll(c.text, c.search, c.replacement), c.expected);
    }
}

TEST(RawLineText, TokenReplacementNeedsATokenAtThatPosition)
{
    // Token positions count from 0. The empty token between two commas is still a position that
    // can be replaced.
    EXPECT_EQ(replaceRawToken("48X,45,45", 2, "47"), QString("48X,45,47"));
    EXPECT_EQ(replaceRawToken("48X,,45", 1, "11"), QString("48X,11,45"));
    // A position past the last token, any position in an empty line, and a negative position all
    // give no line at all.
    EXPECT_EQ(replaceRawToken("48X,45,45", 3, "47"), std::nullopt);
    EXPECT_EQ(replaceRawToken("", 0, "47"), std::nullopt);
    EXPECT_EQ(replaceRawToken("48X", -1, "47"), std::nullopt);
    // A lone comma is two empty tokens.
    EXPECT_EQ(splitRawLine(",").size(), 2);
    // The spaces at both ends are cut, but the tab is kept.
    EXPECT_EQ(rawLineBody(" \t48 "), QString("\t48"));
}

} // namespace
