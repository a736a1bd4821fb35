// The compiler's success line and the rule its callers judge a run by.
#include "support/base/CompilerContract.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// A std::string copy, so cases can build outputs with +.
const std::string kLine(kSuccessLine);

struct OutputCase {
    const char* name;
    std::string output;
    bool seen;
};

// The watch must not depend on how the pipe cut the output.
bool seenIn(const std::string& output, std::size_t piece)
{
    SuccessLineWatch watch;
    // Feeds the output in slices of piece bytes, the last one shorter: 10 bytes in pieces of 4 go
    // as 4, 4 and 2; an empty output feeds nothing.
    for (std::size_t at = 0; at < output.size(); at += piece)
        watch.feed(std::string_view(output).substr(at, piece));
    return watch.seen();
}
} // namespace

TEST(SuccessLineWatch, CountsTheLineOnlyWhenItStandsAlone)
{
    const OutputCase cases[] = {
        {"AfterOtherLines", "Compiling\n" + kLine + "\n", true},
        {"CrLf", "Compiling\r\n" + kLine + "\r\n", true},
        {"LastLineWithoutLineEnd", "Compiling\n" + kLine, true},
        {"BeforeMoreOutput", kLine + "\nplaying\n", true},
        {"AfterALongLine", std::string(100000, 'x') + "\n" + kLine + "\n", true},
        {"EchoedInAnErrorMessage", "Groove.drum:3: error: unknown statement [" + kLine + "]\n", false},
        {"InsideALine", "x" + kLine + "y\n", false},
        {"AtTheEndOfALongLine", std::string(100000, 'x') + kLine + "\n", false},
        {"TrailingBlank", kLine + " \n", false},
        {"LeadingBlank", " " + kLine + "\n", false},
        {"OtherCase", "***   FILE SUCCESSFULLY CREATED   ***\n", false},
        {"SplitAcrossLines", "***   File Successfully\ncreated   ***\n", false},
        {"TwoCarriageReturns", kLine + "\r\r\n", false},
        {"Nothing", "", false},
    };
    for (const OutputCase& c : cases) {
        // Single bytes, an odd size, a 4096-byte block and the whole output in one slice; the
        // 100000-byte lines span many slices, so the watch must carry line state across feeds.
        for (const std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(4096), c.output.size() + 1})
            EXPECT_EQ(seenIn(c.output, piece), c.seen) << c.name << " in pieces of " << piece;
    }
}

TEST(CompileSucceeded, NeedsStatusZeroNoCrashAndTheLine)
{
    SuccessLineWatch printed;
    // printed has seen the line with its line end; silent has seen nothing.
    printed.feed(kLine + "\n");
    const SuccessLineWatch silent;
    EXPECT_TRUE(compileSucceeded(0, false, printed));
    EXPECT_FALSE(compileSucceeded(1, false, printed)) << "the line, then an error status";
    EXPECT_FALSE(compileSucceeded(0, true, printed)) << "the line, then a crash";
    // Status 11 with the crash flag, as for a process killed by a signal: no success even though
    // the line was printed.
    EXPECT_FALSE(compileSucceeded(11, true, printed)) << "killed by a signal";
    EXPECT_FALSE(compileSucceeded(0, false, silent));
}

TEST(CompilerEndText, NamesTheStatusOrTheCrash)
{
    EXPECT_EQ(compilerEndText(1, false), "BEATSMITH.EXE ended with exit code 1.");
    EXPECT_EQ(compilerEndText(255, false), "BEATSMITH.EXE ended with exit code 255.");
    EXPECT_EQ(compilerEndText(11, true), "BEATSMITH.EXE stopped abnormally.");
}
