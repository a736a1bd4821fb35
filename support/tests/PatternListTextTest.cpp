// The one patterns.lst reader: comments, blank lines, fields and encodings.
#include "support/base/PatternListText.h"

#include <gtest/gtest.h>

namespace {
using Fields = std::vector<std::string>;

std::vector<std::pair<int, Fields>> linesOf(std::string_view bytes)
{
    std::vector<std::pair<int, Fields>> lines;
    for (const PatternLine& line : readPatternList(bytes))
        lines.emplace_back(line.line, line.fields);
    return lines;
}
} // namespace

TEST(PatternListText, CommentsBlankLinesAndFieldsAsWritten)
{
    // clang-format off
    const std::string_view file = "; name\xC2\xA6raw\xC2\xA6intro\xC2\xA6transition\r\n"
                                  "Rock \xC2\xA6" "48,45\xC2\xA6 yes\xC2\xA6no\xC2\xA6" "49,36\r\n"
                                  "\r\n"
                                  " \t\n"
                                  " ; not a comment\xC2\xA6\xC2\xA6\xC2\xA6\n"
                                  "one field only\n"
                                  "last\xC2\xA6\xC2\xA6\xC2\xA6";
    // clang-format on
    const std::vector<std::pair<int, Fields>> expected = {
        {2, {"Rock ", "48,45", " yes", "no", "49,36"}},
        {5, {" ; not a comment", "", "", ""}},
        {6, {"one field only"}},
        {7, {"last", "", "", ""}},
    };
    EXPECT_EQ(linesOf(file), expected);
    EXPECT_TRUE(readPatternList("").empty());
}

TEST(PatternListText, Windows1252AndUtf8ReadAlike)
{
    // The broken bar is the byte 0xA6 in Windows-1252; "\xE9" is an e with an accent.
    const std::vector<std::pair<int, Fields>> expected = {{1, {"Caf\xC3\xA9", "48", "True", "False"}}};
    // clang-format off
    EXPECT_EQ(linesOf("Caf\xE9\xA6" "48\xA6True\xA6" "False\r\n"), expected);
    EXPECT_EQ(linesOf("Caf\xC3\xA9\xC2\xA6" "48\xC2\xA6True\xC2\xA6" "False\r\n"), expected);
    EXPECT_EQ(linesOf("\xEF\xBB\xBF" "Caf\xC3\xA9\xC2\xA6" "48\xC2\xA6True\xC2\xA6" "False\r\n"), expected);
    // clang-format on
}
