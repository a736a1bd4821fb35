// Reading .drum files: statements, settings and the errors with their lines.
#include "beatsmith/tests/CompilerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {
// Keeps the line of each diagnostic in the order it was reported, so a test can compare a whole
// sequence, such as {1, 2, 3, 3, 4, 5}, in one check.
std::vector<int> errorLines(const std::vector<Diagnostic>& diagnostics)
{
    std::vector<int> lines;
    for (const Diagnostic& diagnostic : diagnostics)
        lines.push_back(diagnostic.line);
    return lines;
}
} // namespace

TEST(DrumProgram, ReadsTheBuildersTestFile)
{
    std::vector<Diagnostic> errors;
    const DrumProgram program = readText(kBuilderTestFile.toStdString(), errors);
    // Google Test evaluates the streamed message only when the assertion fails, so front() is
    // called only when the list is not empty.
    ASSERT_TRUE(errors.empty()) << formatDiagnostic(errors.front());
    const DrumSettings& settings = program.settings;
    EXPECT_EQ(settings.voices, (std::array<std::uint8_t, 6>{40, 35, 42, 46, 50, 45}));
    EXPECT_EQ(settings.tempo, 100);
    EXPECT_EQ(settings.repeats, 3);
    EXPECT_EQ(settings.tempoChange, 10);
    EXPECT_EQ(settings.timeSignature, (TimeSignature{4, 4}));
    EXPECT_FALSE(settings.playBeat);
    EXPECT_TRUE(settings.intro.empty());
    EXPECT_EQ(settings.oddTicks, (std::array<int, 6>{120, 120, 120, 120, 120, 120}));
    ASSERT_EQ(program.rudiments.size(), 1u);
    EXPECT_EQ(program.rudiments[0].notes.size(), 22u);
    // A NoteValue reads {type, volume, flam, voices}: "48X" is type 4 at volume 8 with a flam, and
    // a token without ">" plays voice A alone, the bit 1.
    EXPECT_EQ(program.rudiments[0].notes[0].value(), (NoteValue{4, 8, true, 1}));
    ASSERT_EQ(program.playList.size(), 1u);
    EXPECT_EQ(program.playList[0].line, 12);
    // The settings remember where the file gave them, so the INI leaves them alone.
    EXPECT_EQ(program.setOnLine[static_cast<int>(SettingId::TrackInstrument)], 2);
    // A zero in setOnLine marks a setting that no line of the file gives.
    EXPECT_EQ(program.setOnLine[static_cast<int>(SettingId::FTicks)], 10);
    EXPECT_EQ(program.setOnLine[static_cast<int>(SettingId::VoiceMain)], 0);
}

// Blanks before the comment mark, a blank line, ";" between statements, a trailing ";" and tab,
// and names in any case must all be accepted; "," and blanks separate played names as ";" does.
TEST(DrumProgram, StatementsIgnoreCaseAndBlanksAndMayShareALine)
{
    std::vector<Diagnostic> errors;
    const DrumProgram program = readText("   ' an indented comment\n"
                                         "\n"
                                         "set tempo = 90 ;  raw [Mixed Case]=C7>b+d,48x ;\t\n"
                                         "[mixed case],[MIXED CASE]  [Mixed Case];[later]\n"
                                         "Raw [Later] = 18\n",
                                         errors);
    ASSERT_TRUE(errors.empty()) << formatDiagnostic(errors.front());
    EXPECT_EQ(program.settings.tempo, 90);
    ASSERT_EQ(program.rudiments.size(), 2u);
    EXPECT_EQ(program.rudiments[0].name, "Mixed Case");
    // "C7>b+d" gives {12, 7, false, 10}: type C is 12, volume 7, no flam, and voices B and D are
    // the bits 2 + 8 = 10, read in lower case as well.
    EXPECT_EQ(program.rudiments[0].notes[0].value(), (NoteValue{12, 7, false, 10}));
    EXPECT_EQ(program.rudiments[0].notes[1].value(), (NoteValue{4, 8, true, 1}));
    // A rudiment may be played before the line that defines it.
    ASSERT_EQ(program.playList.size(), 4u);
    EXPECT_EQ(program.playList[3].rudiment, 1);
    EXPECT_EQ(program.findRudiment("LATER"), 1);
}

// The test expects any third character to flam a three-character token ("48 ", "481"); a
// four-character token without ">" such as "48XX" reads without a flam and without an error.
TEST(DrumProgram, TokensAreReadAsTheBuilderReadsThem)
{
    std::vector<Diagnostic> errors;
    // Not trimmed: "48 " is three characters, so a flam; "48XX" is not one.
    const DrumProgram program = readText("RAW [r]=48 ,48XX,48>,4,481\n[r]\n", errors);
    ASSERT_TRUE(errors.empty());
    const std::vector<PackedNote>& notes = program.rudiments[0].notes;
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_TRUE(notes[0].flammed());
    EXPECT_FALSE(notes[1].flammed());
    // "48>" lists nothing after ">", so the note has no voices at all rather than the default
    // voice A.
    EXPECT_EQ(notes[2].voices(), 0);
    // A one-character token has no volume digit and reads as volume 0, a rest.
    EXPECT_EQ(notes[3].volume(), 0);
    EXPECT_TRUE(notes[4].flammed());
}

// One bad statement, a piece its error text must contain, and the 1-based byte column the error
// points at; the column stays 0 for uses that do not check it.
struct BadInput {
    const char* text;
    const char* fragment;
    int column = 0; // of the offending text, on its line
};

// Google Test calls this to print a parameter; the text is shown with every character other than a
// letter or digit turned into "_", so "SET TEMPO" prints as "SET_TEMPO".
void PrintTo(const BadInput& input, std::ostream* out)
{
    *out << parameterName(input.text);
}

class DrumProgramErrors : public testing::TestWithParam<BadInput> { };

TEST_P(DrumProgramErrors, NamesTheLineColumnAndProblem)
{
    // The bad statement sits on line 3, after a good one on line 1.
    const std::string text = std::string("RAW [ok]=48\n[ok]\n") + GetParam().text + "\n";
    std::vector<Diagnostic> errors;
    readText(text, errors);
    ASSERT_EQ(errors.size(), 1u) << text;
    EXPECT_EQ(errors[0].line, 3);
    EXPECT_FALSE(errors[0].warning);
    EXPECT_NE(errors[0].text.find(GetParam().fragment), std::string::npos) << errors[0].text;
    // formatDiagnostic must start with "file:line:column: error: ", and rfind(place, 0) == 0 tests
    // exactly that prefix; for "SET TEMPO=fast", "SET TEMPO=" is 10 bytes, so "fast" starts at
    // column 11.
    const std::string place = "test.drum:3:" + std::to_string(GetParam().column) + ": error: ";
    EXPECT_EQ(formatDiagnostic(errors[0]).rfind(place, 0), 0u) << formatDiagnostic(errors[0]);
}

// Each column points at the offending text: 1 for an unknown statement, 5 for the setting name
// after "SET ", and the first byte after "=" for a bad value, as in "SET REPEATS=0" → 13; a
// duplicate name is found in any case ("[OK]" against "[ok]") and points inside the brackets, at
// 6.
INSTANTIATE_TEST_SUITE_P(
    Statements, DrumProgramErrors,
    testing::Values(
        BadInput{"PLAY [ok]", "unknown statement \"PLAY [ok]\"", 1}, BadInput{"SETTEMPO=100", "unknown statement", 1},
        BadInput{"SET TEMPO", "SET needs name=value", 5}, BadInput{"SET SPEED=5", "unknown setting \"SPEED\"", 5},
        BadInput{"SET TRACKVOICES(2)=40", "only track 1 exists", 5},
        BadInput{"SET TEMPO=fast", "\"fast\" is not a whole number from 4 to 999", 11},
        BadInput{"SET TEMPO=1000", "from 4 to 999", 11}, BadInput{"SET REPEATS=0", "from 1 to 99", 13},
        BadInput{"SET TIMESIG=4/3", "not a time signature", 13},
        BadInput{"SET TIMESIG=0/4", "not a time signature", 13},
        BadInput{"SET PLAYBEAT=maybe", "neither YES nor NO", 14}, BadInput{"SET PLAYBAR=", "neither YES nor NO", 13},
        BadInput{"SET TRACKVOICES(1)=40,35,200", "drum 3: \"200\" is not a MIDI note number", 20},
        BadInput{"SET TRACKVOICES(1)=1,2,3,4,5,6,7", "at most six drums", 20},
        BadInput{"SET TRACKINSTRUMENT(1)=128", "from 0 to 127", 24}, BadInput{"SET ATICKS=0", "from 1 to 30720", 12},
        BadInput{"RAW new=48", "RAW needs a name in brackets", 5},
        BadInput{"RAW []=48", "RAW needs a name in brackets", 5}, BadInput{"RAW [x]48", "needs \"=\"", 6},
        BadInput{"RAW [x]=", "holds no notes", 8}, BadInput{"RAW [OK]=48", "already defined on line 1", 6},
        BadInput{"RAW [x]=48,G5", "note 2: bad note token \"G5\": the note type", 12},
        BadInput{"RAW [x]=48, 45", "bad note token \" 45\"", 12},
        BadInput{"RAW [x]=48,,45", "note 2: bad note token \"\"", 12},
        BadInput{"RAW [x]=48>B+G", "voices are the letters A to F", 9},
        BadInput{"[nope]", "unknown rudiment [nope]", 2},
        BadInput{"[ok] and more", "only rudiment names in brackets", 6},
        BadInput{"[ok] []", "empty rudiment name", 6}));

TEST(DrumProgram, ReportsEveryErrorOfTheFileInLineOrder)
{
    std::vector<Diagnostic> errors;
    const DrumProgram program = readText("[nowhere] [later]\r\n"
                                         "SET TEMPO=x;SET REPEATS=2\r\n"
                                         "RAW [later]=48,Z1,48>Q\r\n"
                                         "BOGUS\r\n"
                                         "[missing]\r\n",
                                         errors);
    // Line 3 holds two bad tokens; the good SET after the bad one still counts.
    EXPECT_EQ(errorLines(errors), (std::vector<int>{1, 2, 3, 3, 4, 5}));
    EXPECT_EQ(program.settings.repeats, 2);
    EXPECT_NE(errors[0].text.find("unknown rudiment [nowhere]"), std::string::npos);
}

// Columns count bytes from the start of the line, as GCC's do: through
// leading blanks and tabs, earlier statements of the line and characters of
// more than one byte; line ends are not part of a line.
TEST(DrumProgram, ColumnsCountBytesFromTheLineStart)
{
    std::vector<Diagnostic> errors;
    // Each line tests one part of the byte count: a leading tab, an earlier statement on the same
    // line, a two-byte character, and a last line with no line end.
    readText("\t[nowhere] [later]\r\n"
             "SET REPEATS=2 ;  SET TEMPO=x\r\n"
             "RAW [later]=48,Z1,48>Q\r\n"
             "RAW [\xC3\xA9]=Q\r\n"
             "  [missing]",
             errors);
    std::vector<std::pair<int, int>> places;
    for (const Diagnostic& error : errors)
        places.emplace_back(error.line, error.column);
    // Worked columns: "\t[" puts the name at 3; "SET REPEATS=2 ;  " is 17 bytes and "SET TEMPO="
    // 10 more, so "x" is at 28; "Z1" starts at 16 and "48>Q" at 19; the two bytes of the accented
    // letter push "Q" to 10; "  [" puts "missing" at 4.
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{1, 3}, {2, 28}, {3, 16}, {3, 19}, {4, 10}, {5, 4}}));
}

// A refused RAW line is reported once: playing its rudiment, before or after
// the line, adds no "unknown rudiment" error.
class RefusedDefinitions : public testing::TestWithParam<BadInput> { };

TEST_P(RefusedDefinitions, AreReportedOnce)
{
    std::vector<Diagnostic> errors;
    const DrumProgram program = readText(std::string("[x] [ok]\nRAW [ok]=48\n") + GetParam().text + "\n[X]\n", errors);
    ASSERT_EQ(errors.size(), 1u) << formatDiagnostic(errors.back());
    EXPECT_EQ(errors[0].line, 3);
    EXPECT_NE(errors[0].text.find(GetParam().fragment), std::string::npos) << errors[0].text;
    // Both plays of the refused [x] are dropped, leaving only [ok], rudiment 0.
    ASSERT_EQ(program.playList.size(), 1u) << "only the good rudiment is played";
    EXPECT_EQ(program.playList[0].rudiment, 0);
}

INSTANTIATE_TEST_SUITE_P(Definitions, RefusedDefinitions,
                         testing::Values(BadInput{"RAW [x]=48,Q1", "bad note token \"Q1\""},
                                         BadInput{"RAW [x]=48>G", "voices are the letters A to F"},
                                         BadInput{"RAW [x]=", "holds no notes"},
                                         BadInput{"RAW [x] 48", "needs \"=\""}));

TEST(DrumProgram, ARudimentRefusedThenDefinedAgainPlays)
{
    std::vector<Diagnostic> errors;
    const DrumProgram program = readText("RAW [x]=Q\nRAW [x]=48\n[x]\n", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 1);
    ASSERT_EQ(program.playList.size(), 1u);
    EXPECT_EQ(program.rudiments[static_cast<std::size_t>(program.playList[0].rudiment)].line, 2);
}

TEST(DrumProgram, AFileThatPlaysNothingIsAnError)
{
    std::vector<Diagnostic> errors;
    readText("' only a definition\nRAW [a]=48\n", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 0);
    EXPECT_EQ(formatDiagnostic(errors[0]).rfind("test.drum: error: nothing to play", 0), 0u);
}

// patternNameOf drops surrounding blanks and brackets, and "{None}" yields no name; parseInteger
// accepts blanks and a sign, and returns nullopt for a fraction or empty text; applySetting
// returns an empty string on success.
TEST(DrumSettings, PatternNamesAndNumbers)
{
    EXPECT_EQ(patternNameOf(" [Crash In] "), "Crash In");
    EXPECT_EQ(patternNameOf("{None}"), "");
    EXPECT_EQ(patternNameOf(""), "");
    EXPECT_EQ(parseInteger(" -10 "), -10);
    EXPECT_EQ(parseInteger("+7"), 7);
    EXPECT_EQ(parseInteger("7.5"), std::nullopt);
    EXPECT_EQ(parseInteger(""), std::nullopt);
    DrumSettings settings;
    // Only the first two voices are listed, so only A and B change.
    EXPECT_EQ(applySetting(settings, SettingId::TrackVoices, "36, 38"), "");
    EXPECT_EQ(settings.voices, (std::array<std::uint8_t, 6>{36, 38, 42, 46, 50, 45}))
        << "voices not listed keep their drums";
    EXPECT_EQ(applySetting(settings, SettingId::TimeSig, ""), "");
    EXPECT_FALSE(settings.timeSignature) << "an empty TIMESIG writes none";
    EXPECT_EQ(applySetting(settings, SettingId::TimeSig, "6/8"), "");
    EXPECT_EQ(settings.timeSignature, (TimeSignature{6, 8}));
    EXPECT_EQ(applySetting(settings, SettingId::PlayBar, " oui "), "");
    EXPECT_TRUE(settings.playBar);
}

// However many errors a file holds, only the first ones are kept, in line
// order with the late ones (rudiments that no line defines), and the rest
// are counted.
TEST(DrumProgram, KeepsTheFirstErrorsAndCountsTheRest)
{
    std::string text = "[early]\n";
    for (int i = 0; i < 300; ++i)
        text += i % 100 == 50 ? "[nowhere]\n" : "BOGUS\n";
    for (int i = 0; i < 1000; ++i)
        text += i == 0 ? "RAW [x]=Q" : ",Q";
    text += ",48\n[x]\n";
    std::vector<Diagnostic> all;
    readText(text, all);
    ASSERT_EQ(all.size(), 1301u);
    // The limits lie around the edges: none kept, one, two, and just below, at and above the 1301
    // errors; every error is still counted, and the kept ones must equal the first ones of the
    // full list, unknown rudiments in their line order.
    for (const std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{100}, std::size_t{1300},
                                    std::size_t{1301}, std::size_t{2000}}) {
        DiagnosticList kept(limit);
        readDrumProgram(text, "test.drum", kept);
        EXPECT_EQ(kept.errorCount(), all.size()) << limit;
        const std::size_t shown = std::min(limit, all.size());
        ASSERT_EQ(kept.items().size(), shown) << limit;
        EXPECT_EQ(kept.unkeptErrors(), all.size() - shown);
        for (std::size_t i = 0; i < shown; ++i)
            EXPECT_EQ(formatDiagnostic(kept.items()[i]), formatDiagnostic(all[i])) << limit << ", error " << i;
    }
    // Errors of the run after the file's share what is left of the limit.
    DiagnosticList list(100);
    list.add({"BEATSMITH.INI", 0, "a warning", true});
    list.add({"other.drum", 0, "an error", false});
    readDrumProgram(text, "test.drum", list);
    EXPECT_EQ(list.items().size(), 101u);
    EXPECT_EQ(list.errorCount(), 1302u);
    EXPECT_EQ(list.items()[2].line, 1);
}

TEST(Diagnostics, ShowAColumnOnlyWhereALineIsShown)
{
    const struct {
        Diagnostic diagnostic;
        const char* shown;
    } cases[] = {
        {{"a.drum", 3, "bad", false, 7}, "a.drum:3:7: error: bad"},
        {{"a.drum", 3, "odd", true, 12}, "a.drum:3:12: warning: odd"},
        {{"a.drum", 3, "bad", false, 0}, "a.drum:3: error: bad"},
        {{"a.drum", 0, "bad", false, 7}, "a.drum: error: bad"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDiagnostic(c.diagnostic), c.shown);
}
