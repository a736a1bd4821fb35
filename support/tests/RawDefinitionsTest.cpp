// Finding and rewriting the RAW definitions of a .drum file, on its bytes:
// the compiler's statement rules, the spans, and every other byte kept.
#include "support/base/RawDefinitions.h"

#include <gtest/gtest.h>

namespace {

// Holds one found definition in a form that can be compared: its name, token count, line number
// and the text of its notes span. With it, whole case tables compare in one EXPECT_EQ.
struct Found {
    std::string name;
    std::size_t tokens;
    int line;
    std::string notes; // the bytes of the notes' span
    bool operator==(const Found&) const = default;
};

// gtest calls this to print a Found in failure messages.
void PrintTo(const Found& found, std::ostream* out)
{
    *out << "{" << found.name << ", " << found.tokens << " tokens, line " << found.line << ", \"" << found.notes
         << "\"}";
}

// Besides converting, checks the order every definition's offsets must keep: the notes begin no
// later than they end, they end by the line end, and the line end lies within the text.
std::vector<Found> found(std::string_view text)
{
    std::vector<Found> result;
    for (const RawDefinition& definition : findRawDefinitions(text)) {
        EXPECT_LE(definition.notesBegin, definition.notesEnd);
        EXPECT_LE(definition.notesEnd, definition.lineEnd);
        EXPECT_LE(definition.lineEnd, text.size());
        result.push_back(
            {definition.name, definition.tokenCount, definition.lineNumber,
             std::string(text.substr(definition.notesBegin, definition.notesEnd - definition.notesBegin))});
    }
    return result;
}

TEST(RawDefinitions, FoundByTheCompilersStatementRules)
{
    struct Case {
        const char* what;
        std::string_view text;
        std::vector<Found> expected;
    };
    // Names are trimmed, so "[ a b ]" gives "a b", and the notes lose blanks at both ends but keep
    // the inner ones. Tokens are the comma-separated pieces, so ",," counts 3 empty ones and empty
    // notes count 0. A line is a comment only when its first non-blank is a quote; a quote later
    // in the line belongs to the notes.
    const Case cases[] = {
        {"plain lines, CR LF",
         "' comment\r\nRAW [one]=48X,45\r\nRAW [two]=11\r\n[one]\r\n",
         {{"one", 2, 2, "48X,45"}, {"two", 1, 3, "11"}}},
        {"keyword in any case, blanks and tabs around everything, LF",
         "\traw [ a b ]  =  45 , 46\t\nRaw[c]=1\n",
         {{"a b", 2, 1, "45 , 46"}, {"c", 1, 2, "1"}}},
        {"several statements on one line",
         "SET TEMPO=90; RAW [x]=45,45 ;[x]; RAW [y]=48X\n",
         {{"x", 2, 1, "45,45"}, {"y", 1, 1, "48X"}}},
        {"a comment line hides a definition; a quote later in a line does not",
         "'RAW [hidden]=45\n  ' RAW [hidden2]=45\nRAW [q]=45 ' not a comment\n",
         {{"q", 1, 3, "45 ' not a comment"}}},
        {"no notes: the span sits right after the =", "RAW [empty]=   ;[empty]\n", {{"empty", 0, 1, ""}}},
        {"empty tokens count as the paste counts them", "RAW [e]=,,\n", {{"e", 3, 1, ",,"}}},
        {"what the compiler refuses is no definition",
         "RAW [nothing]\nRAW []=45\nRAW [   ]=45\nRAW x=45\nRAW [open=45\nRAWS [s]=45\nRAW=45\nSET RAW [n]=4\n",
         {}},
        {"the name ends at the first ]; the notes at the first ;",
         "RAW [a=b]=1]2\nRAW [c]=4;5\n",
         {{"a=b", 1, 1, "1]2"}, {"c", 1, 2, "4"}}},
        {"a lone CR is part of the line; the last line needs no line end",
         "RAW [cr]=45\r\r\nRAW [last]=46",
         {{"cr", 1, 1, "45\r"}, {"last", 1, 2, "46"}}},
        {"bytes that are not ASCII stay as they are", "RAW [caf\xE9]=45\n", {{"caf\xE9", 1, 1, "45"}}},
        {"duplicates are all listed", "RAW [d]=1\nRAW [D]=2\n", {{"d", 1, 1, "1"}, {"D", 1, 2, "2"}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(found(c.text), c.expected);
    }
}

TEST(RawDefinitions, LookupIgnoresLetterCaseAndTakesTheFirst)
{
    const std::string text = "RAW [Groove]=1\nRAW [GROOVE]=2\nRAW [fill]=3\n";
    const std::vector<RawDefinition> definitions = findRawDefinitions(text);
    ASSERT_NE(findRawDefinition(definitions, "groove"), nullptr);
    EXPECT_EQ(findRawDefinition(definitions, "groove")->lineNumber, 1);
    EXPECT_EQ(findRawDefinition(definitions, "FILL")->lineNumber, 3);
    EXPECT_EQ(findRawDefinition(definitions, "fil"), nullptr);
}

TEST(RawDefinitions, ReplacingNotesKeepsEveryOtherByte)
{
    struct Case {
        const char* what;
        std::string_view text;
        const char* name;
        std::string_view expected;
    };
    // Only the bytes between notesBegin and notesEnd change. Where there were no notes, the span
    // is empty right after the '=', so the blanks that stood before the ';' end up after the new
    // notes.
    const Case cases[] = {
        {"CR LF file, second of three", "' x\r\nRAW [a]=1\r\nRAW [b]=45,45\r\nRAW [c]=3\r\n[b]\r\n", "b",
         "' x\r\nRAW [a]=1\r\nRAW [b]=48X,11>A+C\r\nRAW [c]=3\r\n[b]\r\n"},
        {"LF file", "RAW [a]=1\nRAW [b]=2\n", "a", "RAW [a]=48X,11>A+C\nRAW [b]=2\n"},
        {"the writing of the name and the blanks around the notes stay", "  raw [ B ] =  45 ; [b]\n", "b",
         "  raw [ B ] =  48X,11>A+C ; [b]\n"},
        {"shared line: only the definition's notes change", "SET TEMPO=90;RAW [b]=45;RAW [c]=46;[b]\r\n", "b",
         "SET TEMPO=90;RAW [b]=48X,11>A+C;RAW [c]=46;[b]\r\n"},
        {"no notes before", "RAW [b]=  ;[b]", "b", "RAW [b]=48X,11>A+C  ;[b]"},
        {"last line without a line end", "RAW [b]=1", "b", "RAW [b]=48X,11>A+C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<RawDefinition> definitions = findRawDefinitions(c.text);
        const RawDefinition* definition = findRawDefinition(definitions, c.name);
        ASSERT_NE(definition, nullptr);
        const std::string replaced = replaceRawNotes(c.text, *definition, "48X,11>A+C");
        EXPECT_EQ(replaced, c.expected);
        // Read again, the definition holds the new notes.
        const std::vector<RawDefinition> again = findRawDefinitions(replaced);
        const RawDefinition* read = findRawDefinition(again, c.name);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(replaced.substr(read->notesBegin, read->notesEnd - read->notesBegin), "48X,11>A+C");
        // Rewriting must not add, lose or merge definitions, so a second read finds as many as the
        // first.
        EXPECT_EQ(again.size(), definitions.size());
    }
}

TEST(RawDefinitions, AddedAfterTheLastDefinitionInTheFilesLineEnd)
{
    struct Case {
        const char* what;
        std::string_view text;
        std::string_view expected;
    };
    // The new line goes right after the line of the last definition, even a line shared with other
    // statements, and it uses the line end lineEndOf finds. If that last line has no line end, it
    // gets one first, so "' c" then LF then "RAW [a]=1" takes LF, while a lone "RAW [a]=1" takes
    // CR LF. With no definition at all, the line goes at the end of the file.
    const Case cases[] = {
        {"after the last RAW line, CR LF", "' x\r\nRAW [a]=1\r\nSET TEMPO=9;RAW [b]=2\r\n[a]\r\n[b]\r\n",
         "' x\r\nRAW [a]=1\r\nSET TEMPO=9;RAW [b]=2\r\nRAW [new]=45,46\r\n[a]\r\n[b]\r\n"},
        {"LF", "RAW [a]=1\n[a]\n", "RAW [a]=1\nRAW [new]=45,46\n[a]\n"},
        {"the last RAW line has no line end", "RAW [a]=1", "RAW [a]=1\r\nRAW [new]=45,46"},
        {"LF file whose last RAW line has no line end", "' c\nRAW [a]=1", "' c\nRAW [a]=1\nRAW [new]=45,46"},
        {"no definition: at the end", "' only\r\n[x]\r\n", "' only\r\n[x]\r\nRAW [new]=45,46\r\n"},
        {"no definition, no line end at the end", "' only", "' only\r\nRAW [new]=45,46"},
        {"a commented definition does not count", "RAW [a]=1\n'RAW [z]=2\n",
         "RAW [a]=1\nRAW [new]=45,46\n'RAW [z]=2\n"},
        {"empty file", "", "RAW [new]=45,46\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(addRawDefinition(c.text, "new", "45,46"), c.expected);
    }
}

TEST(RawDefinitions, LineEndOfTheFirstLine)
{
    // Only the first line decides, so a file that mixes both kinds reports the first. With no line
    // end at all, CR LF is the default.
    EXPECT_EQ(lineEndOf("a\r\nb\nc"), "\r\n");
    EXPECT_EQ(lineEndOf("a\nb\r\n"), "\n");
    EXPECT_EQ(lineEndOf("\n"), "\n");
    EXPECT_EQ(lineEndOf("no line end"), "\r\n");
    EXPECT_EQ(lineEndOf(""), "\r\n");
}

TEST(RawDefinitions, NewFileHasTheHeaderTheDefinitionAndItsPlayLine)
{
    // After the header come a line end, the definition and a line that plays it by its bracketed
    // name, here all with the CR LF of the header's first line.
    EXPECT_EQ(newDrumFile("' h\r\nSET TEMPO=90", "groove", "48X,45"),
              "' h\r\nSET TEMPO=90\r\nRAW [groove]=48X,45\r\n[groove]\r\n");
    const std::string file = newDrumFile("' h", "g", "1");
    ASSERT_EQ(findRawDefinitions(file).size(), 1u);
    EXPECT_EQ(findRawDefinitions(file)[0].name, "g");
}

TEST(RawDefinitions, NamesTheCompilerCouldNotTakeAreRefused)
{
    struct Case {
        std::string_view name;
        RudimentNameProblem problem;
    };
    // Names with '=', ',' or '[' pass, because a name only ends at the first ']'. A ';' would end
    // the statement. A tab inside passes, but blanks at either edge are refused, since reading
    // would trim them away.
    const Case cases[] = {
        {"groove", RudimentNameProblem::None},
        {"new-rud 2", RudimentNameProblem::None},
        {"a=b,[c", RudimentNameProblem::None},
        {"caf\xC3\xA9", RudimentNameProblem::None},
        {"tab\tinside", RudimentNameProblem::None},
        {"", RudimentNameProblem::Empty},
        {" \t ", RudimentNameProblem::Empty},
        {"a]b", RudimentNameProblem::Bracket},
        {"a;b", RudimentNameProblem::Semicolon},
        {"a\nb", RudimentNameProblem::LineBreak},
        {"a\rb", RudimentNameProblem::LineBreak},
        {std::string_view("a\0b", 3), RudimentNameProblem::ControlCharacter},
        {"a\x7f", RudimentNameProblem::ControlCharacter},
        {" lead", RudimentNameProblem::EdgeBlanks},
        {"trail\t", RudimentNameProblem::EdgeBlanks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(checkRudimentName(c.name), c.problem);
        // A name that passes is read back as written.
        if (c.problem == RudimentNameProblem::None) {
            const std::vector<RawDefinition> definitions = findRawDefinitions(addRawDefinition("", c.name, "45"));
            ASSERT_EQ(definitions.size(), 1u);
            EXPECT_EQ(definitions[0].name, c.name);
        }
    }
}

} // namespace
