// One run of the compiler in this process: switches, first-run INI,
// compiling with the INI's settings, errors, playing, log and wait.
#include "beatsmith/core/BeatsmithRun.h"
#include "beatsmith/tests/CompilerTestSupport.h"
#include "support/IniFile.h"
#include "beatsmith/tests/MidiCheck.h"
#include "beatsmith/core/PatternList.h"
#include "beatsmith/core/SongCompiler.h"
#include "support/testkit/TestFiles.h"
#include "support/TextUtils.h"
#include "support/base/UserSettings.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Console double that keeps every written byte in one string, lets a test decide whether a person
// is at the terminal, and counts waits instead of blocking, so tests can check the exact output
// and the wait count.
class RecordingConsole : public Console {
public:
    // Appends without clearing; the fixture's run() clears output before each run, so output holds
    // one run's text only.
    void write(std::string_view text) override { output += text; }
    bool isInteractive() const override { return interactive; }
    // Never reset by the fixture, so waits is a running total across runs of one test;
    // WaitAtEndOnlyForAPersonAndWithoutNoWait relies on it staying at 1 after a later -nowait run.
    void waitForEnter() override { ++waits; }

    std::string output;
    bool interactive = false;
    int waits = 0;
};

// Fixture for whole runs of the compiler in this process: a fresh temporary folder stands in as
// the program's own folder, and probing and starting programs are fakes the test controls and
// inspects.
class BeatsmithRunTest : public testing::Test {
protected:
    BeatsmithRunTest()
    {
        // Setting this as the program's own folder makes BEATSMITH.INI, the .mid, .log and
        // patterns.lst all resolve inside the temporary folder, which iniFile() and path() point
        // at.
        m_services.ownFolder = m_folder.path().toStdString();
        // The user's folders come from the environment here; InstalledItWorksInTheUsersFolder
        // swaps in a temporary home and owns a fake install tree instead.
        m_services.user = UserFolders::fromEnvironment();
        m_services.console = &m_console;
        // The first lambda answers whether a program is on the search path, the second whether a
        // file exists, each by looking in m_onPath or m_files. The real system is never asked, so
        // first-run defaults depend only on what the test lists.
        m_services.probe = {[this](const std::string& program) {
                                return m_onPath.contains(QString::fromStdString(program));
                            },
                            [this](const std::string& path) { return m_files.contains(QString::fromStdString(path)); }};
        // No real player is started: each call is recorded for comparison with the expected
        // program and arguments, and the canned m_startResult is returned as the outcome.
        m_services.startProgram = [this](const spawn::Call& start) {
            m_started.push_back(start);
            return m_startResult;
        };
        // Starting succeeds by default; a test sets {false, ENOENT} to see how a failed start is
        // reported.
        m_startResult.started = true;
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }
    QString iniFile() const { return path(QStringLiteral("BEATSMITH.INI")); }

    // Only the console text is cleared; m_started and the wait count carry over from earlier runs
    // in the same test.
    int run(const QStringList& arguments)
    {
        m_console.output.clear();
        std::vector<std::string> words;
        for (const QString& argument : arguments)
            words.push_back(argument.toStdString());
        return runBeatsmith(words, m_services);
    }

    // An INI that exists already, so nothing is initialised, with these keys.
    void writeIni(const QByteArray& content)
    {
        // The INI always opens with a [program] section naming the player "player -x", so keys
        // passed without a section header, such as "waitatend=True", land in [program], and an INI
        // already exists so no first-run setup happens.
        writeBytes(iniFile(), "[program]\r\nmidiplayer=player -x\r\n" + content);
    }

    // Returns the full path, and tests reuse it after rewriting the same file name with new
    // content.
    QString writeDrum(const QString& name, const QByteArray& content)
    {
        writeBytes(path(name), content);
        return path(name);
    }

    // Splits the run's output at each newline; a final newline adds no empty element, while an
    // empty line in the middle does. For example, "a\nb\n" gives {"a","b"} and "a\n\nb" gives
    // {"a","","b"}.
    std::vector<std::string> outputLines() const
    {
        std::vector<std::string> lines;
        std::string_view rest = m_console.output;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            lines.emplace_back(rest.substr(0, end));
            // When no newline is left, end is npos: substr took the whole rest, and dropping
            // rest.size() characters ends the loop.
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
        return lines;
    }

    // The folder and everything the runs write in it are removed when the fixture is destroyed.
    QTemporaryDir m_folder;
    RecordingConsole m_console;
    // Shared with every run; tests change fields such as maxSongBytes, ownFolder or user between
    // runs.
    RunServices m_services;
    QStringList m_onPath;
    QStringList m_files;
    std::vector<spawn::Call> m_started;
    spawn::Started m_startResult;
};

// A std::string copy of the success line, so it can be joined with + and compared directly with
// the elements of outputLines().
const std::string kSuccess(kSuccessLine);

// The text of every <pre class="example"> block of the manual, as a reader
// sees it (its few character entities decoded).
QStringList manualExamples()
{
    // BEATSMITH_DATA is a compile-time path to the data folder that holds the manual and the
    // shipped patterns.lst.
    const QString html = QString::fromUtf8(readBytes(QStringLiteral(BEATSMITH_DATA "/help.html")));
    // The lazy .*? with DotMatchesEverythingOption lets one match span many lines yet stop at the
    // first </pre>, so two examples never merge into one; static, so it is built once.
    static const QRegularExpression block(QStringLiteral("<pre class=\"example\">(.*?)</pre>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QStringList examples;
    for (const QRegularExpressionMatch& match : block.globalMatch(html)) {
        QString text = match.captured(1);
        // A '<' still present means markup inside an example, which the entity decoding below
        // would leave in the text given to the compiler.
        EXPECT_FALSE(text.contains(QLatin1Char('<'))) << "no markup in an example: " << text.toStdString();
        // &amp; is replaced last, so a written "&amp;lt;" ends as the literal "&lt;" and not as
        // "<".
        for (const auto& [entity, character] :
             {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&brvbar;", "\u00A6"}, std::pair{"&amp;", "&"}})
            text.replace(QLatin1String(entity), QString::fromUtf8(character));
        // A final newline makes the example's last line end like a line of a saved file.
        examples.push_back(text + QLatin1Char('\n'));
    }
    return examples;
}
} // namespace

// With no INI present, a run without arguments prints the usage and creates the INI; every setting
// must hold what firstRunValue derives from the same folder and probe.
TEST_F(BeatsmithRunTest, FirstRunCreatesTheIniWithEverySetting)
{
    // Only these programs and this sound font appear to exist, which fixes the player and editor
    // the first run picks.
    m_onPath = {QStringLiteral("fluidsynth"), QStringLiteral("mousepad"), QStringLiteral("geany")};
    m_files = {QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2")};
    EXPECT_EQ(run({}), 0);
    EXPECT_NE(m_console.output.find("Usage: BEATSMITH.EXE"), std::string::npos);
    for (const IniSetting& setting : kIniSettings) {
        EXPECT_EQ(gfnINIgetNoDefault(utf8Text(setting.section), utf8Text(setting.key), iniFile()).toStdString(),
                  firstRunValue(setting, {m_services.ownFolder, m_services.probe}))
            << setting.section << "/" << setting.key;
    }
    auto value = [&](const char* section, const char* key) {
        return gfnINIgetNoDefault(QString::fromLatin1(section), QString::fromLatin1(key), iniFile());
    };
    EXPECT_EQ(value("program", "midiplayer"), QStringLiteral("fluidsynth -q -n -i"));
    EXPECT_EQ(value("program", "texteditor"), QStringLiteral("mousepad"));
    // The first run also creates the MyMidi folder beside the INI and records it as the last
    // folder.
    EXPECT_EQ(value("program", "lastfolder"), path(QStringLiteral("MyMidi")));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("MyMidi"))).isDir());
    EXPECT_EQ(value("program", "waitatend"), QStringLiteral("False"));
    EXPECT_EQ(value("midi", "timesig"), QStringLiteral("4/4"));
    EXPECT_EQ(value("midi", "intro"), QStringLiteral("{none}"));
    EXPECT_EQ(value("midi", "transition"), QStringLiteral("{none}"));
    for (const char* voice : {"voicemain", "voicebar", "voicebeat"}) {
        const int note = value("midi", voice).toInt();
        // The General MIDI percussion notes run from 35 to 81, so each default voice must be a
        // drum sound.
        EXPECT_TRUE(note >= 35 && note <= 81) << voice;
    }
}

// Neither a run without arguments nor a compile rewrites an INI that exists: its bytes, comment
// and CRLF line ends included, stay as written.
TEST_F(BeatsmithRunTest, AnExistingIniIsNeverChanged)
{
    const QByteArray content = "; my own settings\r\n[program]\r\nmidiplayer=myplayer\r\n";
    writeBytes(iniFile(), content);
    const QString drum = writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n");
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 0);
    EXPECT_EQ(readBytes(iniFile()), content);
}

TEST_F(BeatsmithRunTest, CompilesWritesTheSuccessLineAndPlays)
{
    // An INI with only the player set, so a plain run compiles and then starts "player -x".
    writeIni("");
    const QString drum = writeDrum(QStringLiteral("my song.drum"), kBuilderTestFile);
    EXPECT_EQ(run({drum}), 0);
    // A successful compile prints just the success line and nothing else.
    EXPECT_EQ(outputLines(), std::vector<std::string>{kSuccess});
    const QString mid = path(QStringLiteral("my song.mid"));
    const MidiFileRead read = readMidiFile(mid);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    // Three repeats of the builder file's 22 notes, two of them flams that each add a note, give 3
    // × 24 = 72 notes.
    EXPECT_EQ(read.notes().size(), 3u * (22u + 2u)) << "three repeats of 22 notes, two of them flams";
    ASSERT_EQ(m_started.size(), 1u);
    // The player command is split at the blank into program and first argument, and the .mid's
    // absolute path is appended as the last argument.
    EXPECT_EQ(m_started[0],
              (spawn::Call{.program = "player", .arguments = {"-x", QFileInfo(mid).absoluteFilePath().toStdString()}}));
}

TEST_F(BeatsmithRunTest, NoPlayStartsNoPlayerInAnyCaseAndOrder)
{
    writeIni("");
    const QString drum = writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n");
    // Switches are matched in any case and may come after the file.
    EXPECT_EQ(run({QStringLiteral("-NOWAIT"), drum, QStringLiteral("-NoPlay")}), 0);
    EXPECT_TRUE(m_started.empty());
    EXPECT_EQ(outputLines(), std::vector<std::string>{kSuccess});
}

TEST_F(BeatsmithRunTest, APlayerThatCannotStartIsReportedAndTheFileStays)
{
    writeIni("");
    // Starting the player fails with ENOENT; the compile itself still counts as a success.
    m_startResult = {false, ENOENT};
    const QString drum = writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n");
    EXPECT_EQ(run({drum}), 0);
    // The failure is a second line after the success line, holding the system's text for the error
    // number.
    EXPECT_EQ(outputLines(),
              (std::vector<std::string>{kSuccess, "Not played: Could not start player: No such file or directory"}));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("a.mid"))));
}

TEST_F(BeatsmithRunTest, ErrorsAreListedAndLeaveTheOldMidiFileAlone)
{
    writeIni("");
    // CRLF line ends; the first line draws no error, while the second and third hold one bad value
    // each.
    const QString drum = writeDrum(QStringLiteral("bad.drum"), "' bad\r\nSET TEMPO=x\r\nRAW [a]=48,Q\r\n[a]\r\n");
    writeBytes(path(QStringLiteral("bad.mid")), "old");
    EXPECT_EQ(run({drum}), 1);
    const std::vector<std::string> lines = outputLines();
    ASSERT_EQ(lines.size(), 2u) << "playing the refused [a] is no second error";
    // rfind(x, 0) == 0 is a starts-with test. Column 11 is the first character after the ten
    // characters of "SET TEMPO=".
    EXPECT_EQ(lines[0].rfind(drum.toStdString() + ":2:11: error: SET TEMPO:", 0), 0u) << lines[0];
    // "RAW [a]=48," is eleven characters, so the bad token Q starts at column 12.
    EXPECT_EQ(lines[1].rfind(drum.toStdString() + ":3:12: error: RAW [a], note 2", 0), 0u) << lines[1];
    // On errors the old .mid keeps its bytes and no player starts.
    EXPECT_EQ(readBytes(path(QStringLiteral("bad.mid"))), QByteArray("old"));
    EXPECT_TRUE(m_started.empty());
    // Three files: bad.drum, bad.mid and BEATSMITH.INI; any temporary output file would make it
    // four.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files).size(), 3) << "no temporary file is left behind";
}

TEST_F(BeatsmithRunTest, AMissingFileOrAnUnwritableOutputIsAnError)
{
    writeIni("");
    const QString missing = path(QStringLiteral("missing.drum"));
    // A file that does not exist: the message names it with no line or column, and no .mid is
    // made.
    EXPECT_EQ(run({missing}), 1);
    EXPECT_EQ(outputLines(), std::vector<std::string>{missing.toStdString()
                                                      + ": error: cannot read the file: No such file or directory"});
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing.mid"))));

    const QString folder = path(QStringLiteral("folder.drum"));
    // A folder ending in .drum cannot be read as a file and gets its own message.
    QDir(m_folder.path()).mkdir(QStringLiteral("folder.drum"));
    EXPECT_EQ(run({folder}), 1);
    EXPECT_EQ(outputLines(),
              std::vector<std::string>{folder.toStdString() + ": error: cannot read the file: it is a folder"});

    // The .mid path is a folder: the rename over it fails.
    const QString drum = writeDrum(QStringLiteral("blocked.drum"), "RAW [a]=48\n[a]\n");
    // A folder named blocked.mid sits where the output must go, so the compile succeeds but
    // writing the result fails.
    QDir(m_folder.path()).mkdir(QStringLiteral("blocked.mid"));
    EXPECT_EQ(run({drum}), 1);
    ASSERT_EQ(outputLines().size(), 1u);
    EXPECT_NE(outputLines()[0].find(": error: cannot write " + path(QStringLiteral("blocked.mid")).toStdString()),
              std::string::npos);
    // After a failed write the success line never appears.
    EXPECT_EQ(m_console.output.find(kSuccess), std::string::npos);
}

TEST_F(BeatsmithRunTest, ASongPastTheLimitIsRefusedBeforeAnythingIsWritten)
{
    writeIni("");
    // [r] has three note tokens and is played twice, giving a pattern of 6 notes, which REPEATS=3
    // makes 18.
    const QByteArray text = "SET REPEATS=3\nRAW [r]=48,48X>A+B,18\n[r] [r]\n";
    const QString drum = writeDrum(QStringLiteral("a.drum"), text);
    std::vector<Diagnostic> errors;
    const DrumProgram program = readText(text.toStdString(), errors);
    // songSize gives the largest file this song can produce; the loop first allows exactly that
    // and then one byte less.
    const std::uint64_t most = songSize(program, program.settings, {}).maxBytes;
    // At the limit the compile passes; at one byte under it is refused with status 1.
    for (const auto& [limit, status] : {std::pair{most, 0}, std::pair{most - 1, 1}}) {
        // A stale a.mid is put back each time, so the refusal can be shown to leave it untouched.
        writeBytes(path(QStringLiteral("a.mid")), "old");
        m_services.maxSongBytes = limit;
        EXPECT_EQ(run({drum}), status) << m_console.output;
        if (status == 0) {
            EXPECT_EQ(outputLines(), std::vector<std::string>{kSuccess});
            // The file written never exceeds the limit it was allowed.
            EXPECT_LE(QFileInfo(path(QStringLiteral("a.mid"))).size(), static_cast<qint64>(limit));
            continue;
        }
        const std::string refusal = ": error: the song is too long: a pattern of 6 notes played 3 times (REPEATS) "
                                    "makes 18 notes, a MIDI file of up to "
                                    + std::to_string(most) + " bytes; the compiler writes at most "
                                    + std::to_string(most - 1) + " bytes";
        EXPECT_EQ(outputLines(), std::vector<std::string>{drum.toStdString() + refusal});
        EXPECT_EQ(readBytes(path(QStringLiteral("a.mid"))), QByteArray("old"));
        // Three files: a.drum, a.mid and the INI.
        EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files).size(), 3) << "no temporary file is left behind";
        // The first pass had no -noplay and played once; the refused pass started nothing more.
        EXPECT_EQ(m_started.size(), 1u) << "only the first run played";
    }
}

// The probe that once wrote 4.5 GB and called it success: 1,000 notes played
// 7,600 times, 99 times over. The real limit refuses it before the temporary
// file is tried: its name, 256 bytes, could not even be created.
TEST_F(BeatsmithRunTest, TheRealLimitRefusesAHugeSongWithoutWritingIt)
{
    writeIni("");
    // 1,000 notes in [r], played 7,600 times, make a pattern of 7,600,000 notes; REPEATS=99 makes
    // 752,400,000.
    QByteArray text = "SET REPEATS=99\nRAW [r]=48";
    for (int i = 1; i < 1000; ++i)
        text += ",48";
    text += "\n";
    for (int i = 0; i < 7600; ++i)
        text += "[r] ";
    // 245 letters plus ".drum" give a 250-character file name.
    const QString name = QString(245, QLatin1Char('x')) + QStringLiteral(".drum");
    const QString drum = writeDrum(name, text + "\n");
    EXPECT_EQ(run({drum}), 1);
    const std::vector<std::string> lines = outputLines();
    ASSERT_EQ(lines.size(), 1u) << m_console.output;
    EXPECT_EQ(lines[0].rfind(drum.toStdString()
                                 + ": error: the song is too long: a pattern of 7,600,000 notes played "
                                   "99 times (REPEATS) makes 752,400,000 notes, a MIDI file of up to ",
                             0),
              0u)
        << lines[0];
    EXPECT_TRUE(lines[0].ends_with(" MB; the compiler writes at most 256 MB")) << lines[0];
    // Only a.drum and the INI exist: the refusal comes before any output file is attempted.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(BeatsmithRunTest, OnlyTheFirstHundredErrorsAreShown)
{
    // A bad INI value adds a warning, which is printed after the shown errors and not counted
    // among them.
    writeIni("[midi]\r\nstarttempo=fast\r\n");
    QByteArray text = "[nowhere]\n";
    // One unknown rudiment on the first line and 149 unknown statements make 150 errors: 100 are
    // shown and 50 are counted.
    for (int i = 0; i < 149; ++i)
        text += "BOGUS\n";
    const QString drum = writeDrum(QStringLiteral("a.drum"), text);
    EXPECT_EQ(run({drum}), 1);
    const std::vector<std::string> lines = outputLines();
    // 100 errors, the INI warning and the summary line make 102 lines.
    ASSERT_EQ(lines.size(), 102u);
    // Column 2 is the rudiment's name just after the opening bracket.
    EXPECT_EQ(lines[0].rfind(drum.toStdString() + ":1:2: error: unknown rudiment [nowhere]", 0), 0u) << lines[0];
    // The hundredth error shown comes from the hundredth line of the file, the 99th BOGUS line.
    EXPECT_EQ(lines[99].rfind(drum.toStdString() + ":100:1: error: unknown statement", 0), 0u) << lines[99];
    EXPECT_NE(lines[100].find(": warning: key \"starttempo\""), std::string::npos) << lines[100];
    EXPECT_EQ(lines[101], drum.toStdString() + ": error: 50 more errors not shown");
}

// Input quoted in a message could otherwise break its line where the
// results box or a terminal breaks lines, and pass for a message of its own.
TEST_F(BeatsmithRunTest, ControlCharactersAndSeparatorsOfTheInputAreShownAsEscapes)
{
    writeIni("");
    // clang-format off
    const struct {
        // The bytes of the third line of the test file.
        QByteArray line;
        // The column expected in the message for this case.
        int column;
        std::string shown; // the message after "FILE:3:COLUMN: error: "
    } cases[] = {
        {"TEMPO\xE2\x80\xA9/home/u/notes.txt:7: error: x", 1,
         "unknown statement \"TEMPO\\u2029/home/u/notes.txt:7: error: x\": expected SET name=value, RAW "
         "[name]=notes or [name]"},
        {"SET TEMPO=1\xE2\x80\xA8" "2", 11, "SET TEMPO: \"1\\u20282\" is not a whole number from 4 to 999"},
        {"SET TEMPO=9\xC2\x85", 11, "SET TEMPO: \"9\\u0085\" is not a whole number from 4 to 999"},
        {"SET TEMPO=1\r2\x01\x7F", 11, "SET TEMPO: \"1\\x0d2\\x01\\x7f\" is not a whole number from 4 to 999"},
        {"SET TEMPO=\xFF\xFE", 11, "SET TEMPO: \"\\xff\\xfe\" is not a whole number from 4 to 999"},
        {"[x\x1B[31m]", 2, "unknown rudiment [x\\x1b[31m]: no RAW line defines it"},
        {"RAW [b\x0B]=48,Q\x0C", 13, "RAW [b\\x0b], note 2: bad note token \"Q\\x0c\": the note type (first character) "
                                  "is 1 to 9 or A to F"},
        // A long statement is cut before a character, not inside one.
        {"TEMPO" + QByteArray(32, '.') + "\xE2\x80\xA9" "x", 1,
         "unknown statement \"TEMPO" + std::string(32, '.') + "\\u2029...\": expected SET name=value, RAW "
         "[name]=notes or [name]"},
        {"TEMPO" + QByteArray(34, '.') + "\xE2\x80\xA9" "x", 1,
         "unknown statement \"TEMPO" + std::string(34, '.') + "...\": expected SET name=value, RAW [name]=notes "
         "or [name]"},
        // Well-formed text that breaks no line stays as it is.
        {"SET TEMPO=caf\xC3\xA9\tx", 11, "SET TEMPO: \"caf\xC3\xA9\\x09x\" is not a whole number from 4 to 999"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Labels every failure in this loop with the case's raw line.
        SCOPED_TRACE(c.line.toStdString());
        // A valid rudiment and its play come first, so the case is always the third line and the
        // only error.
        const QString drum = writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n" + c.line + "\n");
        EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 1);
        // Each message must arrive as exactly one output line with the expected escapes, whatever
        // the case's bytes hold.
        EXPECT_EQ(outputLines(), std::vector<std::string>{drum.toStdString() + ":3:" + std::to_string(c.column)
                                                          + ": error: " + c.shown});
    }

    // Other lines that name what the user's files hold: a file's name, the player command.
    const QString odd = writeDrum(QStringLiteral("odd\nname\u2029.drum"), "[b]\n");
    // The escapes apply to the file name in the message prefix too: the newline and separator of
    // the name are shown escaped.
    EXPECT_EQ(run({QStringLiteral("-noplay"), odd}), 1);
    EXPECT_EQ(outputLines(), std::vector<std::string>{path(QStringLiteral("odd")).toStdString()
                                                      + "\\x0aname\\u2029.drum:1:2: error: unknown rudiment [b]: no "
                                                        "RAW line defines it"});
    // The quoted player command holds the whole odd text as the program name, which reaches the
    // not-played message.
    writeBytes(iniFile(), "[program]\r\nmidiplayer=\"play\xE2\x80\xA9/home/u/notes.txt:7: error: x\"\r\n");
    m_startResult = {false, ENOENT};
    // The compile succeeds (status 0); only starting the player fails.
    EXPECT_EQ(run({writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n")}), 0);
    EXPECT_EQ(outputLines(), (std::vector<std::string>{kSuccess, "Not played: Could not start play\\u2029/home/u/"
                                                                 "notes.txt:7: error: x: No such file or directory"}));
}

TEST_F(BeatsmithRunTest, TheIniFillsWhatTheFileDoesNotSet)
{
    // INI settings with no matching SET in the file: start tempo 150, two repeats, a tempo change
    // of -10 per repeat, 3/4, voice A on 38 and beat clicks on.
    writeIni("[midi]\r\nstarttempo=150\r\nrepeatpattern=2\r\ndeltatempo=-10\r\ntimesig=3/4\r\n"
             "voicemain=38\r\nbeatindicator=yes\r\n");
    const QString drum = writeDrum(QStringLiteral("a.drum"), "RAW [a]=18,18,18\n[a]\n");
    EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 0);
    MidiFileRead read = readMidiFile(path(QStringLiteral("a.mid")));
    // The second repeat starts at tick 1440 with tempo 150 − 10 = 140.
    EXPECT_EQ(read.tempos(), (std::vector<std::pair<qint64, int>>{{0, 150}, {1440, 140}}));
    ASSERT_EQ(read.eventsOfType(QStringLiteral("time_signature")).size(), 1u);
    EXPECT_EQ(read.eventsOfType(QStringLiteral("time_signature"))[0].numerator, 3);
    std::vector<MidiNote> notes = read.notes();
    // Three notes plus three clicks per repeat, over two repeats, give 12.
    EXPECT_EQ(notes.size(), 12u) << "three notes and three beat clicks, twice";
    // At tick 0 the first note is 77, not the voice; voice A's drum, 38, is the second.
    EXPECT_EQ(notes[0].note, 77);
    EXPECT_EQ(notes[1].note, 38) << "voicemain is the drum of voice A";

    // The file's own settings win; -notimesig drops the INI's time signature.
    writeDrum(QStringLiteral("a.drum"), "SET TEMPO=90;SET TRACKVOICES(1)=36;SET PLAYBEAT=NO\nRAW [a]=18\n[a]\n");
    EXPECT_EQ(run({QStringLiteral("-noplay"), QStringLiteral("-notimesig"), drum}), 0);
    read = readMidiFile(path(QStringLiteral("a.mid")));
    // One note of 480 ticks per repeat: the second repeat starts at 480 with 90 − 10 = 80.
    EXPECT_EQ(read.tempos(), (std::vector<std::pair<qint64, int>>{{0, 90}, {480, 80}}));
    EXPECT_TRUE(read.eventsOfType(QStringLiteral("time_signature")).empty());
    notes = read.notes();
    // PLAYBEAT=NO drops the clicks, leaving the one note twice.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].note, 36);

    // A TIMESIG of the file is written even with -notimesig.
    writeDrum(QStringLiteral("a.drum"), "SET TIMESIG=6/8\nRAW [a]=18\n[a]\n");
    EXPECT_EQ(run({QStringLiteral("-notimesig"), QStringLiteral("-noplay"), drum}), 0);
    read = readMidiFile(path(QStringLiteral("a.mid")));
    ASSERT_EQ(read.eventsOfType(QStringLiteral("time_signature")).size(), 1u);
    // The 6/8 set by the file is kept despite -notimesig.
    EXPECT_EQ(read.eventsOfType(QStringLiteral("time_signature"))[0].denominator, 8);
}

TEST_F(BeatsmithRunTest, AnIniSavedWithAByteOrderMarkKeepsItsFirstSection)
{
    // The byte-order mark before [program] must not hide the section, or the player would not be
    // found.
    writeBytes(iniFile(), "\xEF\xBB\xBF[program]\r\nmidiplayer=player -x\r\n");
    EXPECT_EQ(run({writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n")}), 0);
    EXPECT_EQ(outputLines(), std::vector<std::string>{kSuccess});
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0].program, "player");
}

TEST_F(BeatsmithRunTest, ABadIniValueWarnsAndKeepsTheBuiltInValue)
{
    // "fast" is not a number, so the run warns and keeps the built-in start tempo.
    writeIni("[midi]\r\nstarttempo=fast\r\n");
    const QString drum = writeDrum(QStringLiteral("a.drum"), "RAW [a]=18\n[a]\n");
    EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 0);
    const std::vector<std::string> lines = outputLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], iniFile().toStdString()
                            + ": warning: key \"starttempo\" of section [midi]: \"fast\" is not a whole number from 4 "
                              "to 999; the built-in value is used");
    EXPECT_EQ(lines[1], kSuccess);
    // The single tempo event holds the built-in 100.
    EXPECT_EQ(readMidiFile(path(QStringLiteral("a.mid"))).tempos(), (std::vector<std::pair<qint64, int>>{{0, 100}}));
}

TEST_F(BeatsmithRunTest, IntroAndTransitionComeFromTheFileOrThePatternList)
{
    // clang-format off
    writeBytes(path(QStringLiteral("patterns.lst")),
               "; name\xC2\xA6notes\xC2\xA6intro\xC2\xA6transition\xC2\xA6" "drums\r\n"
               "Crash In\xC2\xA6" "18>A+B\xC2\xA6True\xC2\xA6" "False\xC2\xA6" "49,36\r\n"
               "Fill\xC2\xA6" "25,25\xC2\xA6" "False\xC2\xA6True\xC2\xA6\r\n");
    // clang-format on
    writeIni("[midi]\r\nintro=crash in\r\ntransition=Fill\r\nrepeatpattern=2\r\n");
    const QString drum = writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n");
    EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 0) << m_console.output;
    std::vector<std::pair<qint64, int>> played;
    for (const MidiNote& note : readMidiFile(path(QStringLiteral("a.mid"))).notes())
        played.emplace_back(note.tick, note.note);
    // The intro's two listed drums, 49 and 36, sound together at tick 0; the rudiment's note 40
    // follows from tick 480, with the transition and the second repeat after it.
    EXPECT_EQ(played,
              (std::vector<std::pair<qint64, int>>{{0, 49}, {0, 36}, {480, 40}, {600, 40}, {840, 40}, {1080, 40}}));

    // The file's rudiment of that name comes first; an unknown name in the file is an error.
    writeDrum(QStringLiteral("a.drum"), "SET INTRO=[Fill];SET TRANSITION=\nRAW [fill]=18>C\nRAW [a]=48\n[a]\n");
    EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 0);
    EXPECT_EQ(readMidiFile(path(QStringLiteral("a.mid"))).notes().front().note, 42);
    // An unknown intro given in the file is an error pointing at its value: third line, column 11,
    // after "SET INTRO=".
    writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\nSET INTRO=Nowhere\n");
    EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 1);
    EXPECT_EQ(m_console.output.rfind(drum.toStdString() + ":3:11: error: intro \"Nowhere\" is neither", 0), 0u)
        << m_console.output;
}

TEST_F(BeatsmithRunTest, APatternListInWindows1252Works)
{
    // The broken bar is the single byte 0xA6 there; "\xE9" is an e with an accent.
    // clang-format off
    writeBytes(path(QStringLiteral("patterns.lst")), "Caf\xE9 Crash\xA6" "19>B\xA6True\xA6" "False\xA6\r\n");
    // clang-format on
    writeIni("[midi]\r\nintro=Caf\xC3\xA9 Crash\r\n");
    const QString drum = writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n");
    EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 0) << m_console.output;
    const std::vector<MidiNote> notes = readMidiFile(path(QStringLiteral("a.mid"))).notes();
    ASSERT_EQ(notes.size(), 2u);
    // Two notes, the intro's and the rudiment's; 35 comes first.
    EXPECT_EQ(notes[0].note, 35) << "the intro's bass drum comes first";
}

TEST_F(BeatsmithRunTest, APatternListSavedWithAByteOrderMarkWorks)
{
    // Windows editors start a UTF-8 file with a byte-order mark; it is not
    // part of the first pattern's name (the runner never showed it either).
    // clang-format off
    writeBytes(path(QStringLiteral("patterns.lst")), "\xEF\xBB\xBFRock\xC2\xA6" "19>B\xC2\xA6True\xC2\xA6True\r\n");
    // clang-format on
    writeIni("[midi]\r\nintro=Rock\r\n");
    const QString drum = writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n");
    EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 0) << m_console.output;
    // The name after the byte-order mark matches "Rock", so intro plus rudiment give two notes.
    EXPECT_EQ(readMidiFile(path(QStringLiteral("a.mid"))).notes().size(), 2u) << "the intro and the rudiment";
}

TEST_F(BeatsmithRunTest, AnUnknownIniPatternIsAWarning)
{
    // An intro named only in the INI and found nowhere is a warning, not an error.
    writeIni("[midi]\r\nintro=Gone\r\n");
    const QString drum = writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n");
    EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 0);
    EXPECT_NE(m_console.output.find(": warning: key \"intro\" of section [midi]: intro \"Gone\""), std::string::npos);
    // The run continues without an intro: just the rudiment's note.
    EXPECT_EQ(readMidiFile(path(QStringLiteral("a.mid"))).notes().size(), 1u);
}

TEST_F(BeatsmithRunTest, BadNotesOfAListedPatternPointAtItsLine)
{
    // clang-format off
    writeBytes(path(QStringLiteral("patterns.lst")), "; patterns\r\nBroken\xC2\xA6" "18,Z9\xC2\xA6True\xC2\xA6True\r\n");
    // clang-format on
    writeIni("[midi]\r\nintro=Broken\r\n");
    const QString drum = writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n");
    EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 1);
    EXPECT_EQ(m_console.output.rfind(path(QStringLiteral("patterns.lst")).toStdString()
                                         + ":2:12: error: pattern \"Broken\", note 2: bad note token \"Z9\"",
                                     0),
              0u)
        << m_console.output;
}

// The column is that of the field's text after its leading blanks, in the
// file's bytes (the broken bar takes two).
TEST_F(BeatsmithRunTest, ErrorsOfAListedPatternPointAtTheirColumn)
{
    writeIni("[midi]\r\nintro=Broken\r\n");
    const QString drum = writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n");
    const std::string list = path(QStringLiteral("patterns.lst")).toStdString();
    // clang-format off
    const struct {
        QByteArray record;
        std::string message; // its start
    } cases[] = {
        {"Broken\xC2\xA6 18,Z9\xC2\xA6True", ":2:13: error: pattern \"Broken\", note 2: bad note token"},
        {"Broken\xC2\xA6" "18\xC2\xA6True\xC2\xA6True\xC2\xA6 49,999", ":2:26: error: pattern \"Broken\", drums of the fifth field: "},
        {"Broken\xC2\xA6  \xC2\xA6True", ":2:11: error: pattern \"Broken\" holds no notes in its second field"},
        {"Broken", ":2: error: pattern \"Broken\" holds no notes in its second field"},
    };
    // clang-format on
    for (const auto& c : cases) {
        writeBytes(path(QStringLiteral("patterns.lst")), "; patterns\r\n" + c.record + "\r\n");
        EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 1);
        EXPECT_EQ(m_console.output.rfind(list + c.message, 0), 0u) << m_console.output;
    }
}

// A listed pattern of many bad notes: its errors are bounded as the file's
// are, and they and their count name patterns.lst, not the .drum file.
TEST_F(BeatsmithRunTest, ErrorsOfAListedPatternAreBoundedAndNamePatternsLst)
{
    QByteArray notes = "48";
    // 150 bad tokens after "48", so the list pattern alone brings 150 errors.
    for (int i = 0; i < 150; ++i)
        notes += ",Z9";
    writeBytes(path(QStringLiteral("patterns.lst")),
               "; patterns\r\nBroken\xC2\xA6" + notes + "\xC2\xA6True\xC2\xA6True\r\n");
    const QString drum = writeDrum(QStringLiteral("a.drum"), "SET INTRO=Broken\nSET TEMPO=x\nRAW [a]=48\n[a]\n");
    writeIni("");
    EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 1);
    const std::string list = path(QStringLiteral("patterns.lst")).toStdString();
    const std::vector<std::string> lines = outputLines();
    // The file's one error plus 99 of the list's fill the 100 shown; the summary makes 101 lines.
    ASSERT_EQ(lines.size(), 101u) << m_console.output;
    // The .drum file's error comes first, ahead of the pattern's, even though INTRO is set on an
    // earlier line.
    EXPECT_EQ(lines[0].rfind(drum.toStdString() + ":2:11: error: SET TEMPO:", 0), 0u) << lines[0];
    for (std::size_t i = 1; i < 100; ++i) {
        // Each ",Z9" adds three bytes: note 2 at column 12, note 3 at 15, and so on.
        EXPECT_EQ(lines[i], list + ":2:" + std::to_string(12 + 3 * (i - 1)) + ": error: pattern \"Broken\", note "
                                + std::to_string(i + 1)
                                + ": bad note token \"Z9\": the note type (first character) is 1 to 9 or A to F");
    }
    // 151 errors minus the 100 shown leaves 51, and the summary names the pattern list, not the
    // .drum file.
    EXPECT_EQ(lines[100], list + ": error: 51 more errors not shown");
}

TEST_F(BeatsmithRunTest, DisplayPatternAndLogFiles)
{
    // Both keys land in [program] behind the header writeIni supplies.
    writeIni("displaypattern=True\r\nmakelogfiles=yes\r\n");
    const QString drum = writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n");
    EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 0);
    // The pattern display for one note, then a blank line and the success line.
    const std::string expected = "[a] 1 notes, 120 ticks\ntype     4\nflam     .\nA 40     8\n\n" + kSuccess + "\n";
    EXPECT_EQ(m_console.output, expected);
    // The log holds exactly what the console showed.
    EXPECT_EQ(readBytes(path(QStringLiteral("a.log"))).toStdString(), expected);

    // Failed runs are logged too.
    writeDrum(QStringLiteral("a.drum"), "[b]\n");
    EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 1);
    // A failed compile still writes a log with its error.
    EXPECT_NE(readBytes(path(QStringLiteral("a.log"))).indexOf("error: unknown rudiment [b]"), -1);
}

TEST_F(BeatsmithRunTest, EveryExampleOfTheManualCompilesAsPrinted)
{
    writeIni("");
    // The shipped pattern list is copied in, so examples that name its patterns resolve.
    ASSERT_TRUE(QFile::copy(QStringLiteral(BEATSMITH_DATA "/patterns.lst"), path(QStringLiteral("patterns.lst"))));
    const QStringList examples = manualExamples();
    // Fewer than three examples means the regular expression no longer finds the manual's blocks.
    ASSERT_GE(examples.size(), 3) << "help.html marks its examples <pre class=\"example\">";
    for (qsizetype i = 0; i < examples.size(); ++i) {
        // Each example gets its own file, numbered from 1.
        const QString drum = writeDrum(QStringLiteral("example %1.drum").arg(i + 1), examples[i].toUtf8());
        EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 0) << examples[i].toStdString();
        // An example must compile without errors or warnings, as printed.
        EXPECT_EQ(outputLines(), std::vector<std::string>{kSuccess}) << examples[i].toStdString();
    }
}

TEST_F(BeatsmithRunTest, WaitAtEndOnlyForAPersonAndWithoutNoWait)
{
    writeIni("waitatend=True\r\n");
    const QString drum = writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n");
    // waitatend is on, but with no interactive console there is no wait.
    EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 0);
    EXPECT_EQ(m_console.waits, 0) << "no terminal: nobody can press Enter";
    m_console.interactive = true;
    // With a person at the terminal the run prompts and waits once.
    EXPECT_EQ(run({QStringLiteral("-noplay"), drum}), 0);
    EXPECT_EQ(m_console.waits, 1);
    EXPECT_NE(m_console.output.find("Press Enter to end."), std::string::npos);
    // -nowait skips the wait, so the running total stays 1.
    EXPECT_EQ(run({QStringLiteral("-noplay"), QStringLiteral("-nowait"), drum}), 0);
    EXPECT_EQ(m_console.waits, 1);
}

// One command line with the switches and file parseSwitches must find, and whether it must report
// an error.
struct SwitchCase {
    std::vector<std::string> arguments;
    bool noWait, noPlay, noTimeSig;
    const char* file;
    bool error;
};

// Gives gtest a readable name for each case, built by parameterName from the joined arguments.
void PrintTo(const SwitchCase& item, std::ostream* out)
{
    std::string text;
    for (const std::string& argument : item.arguments)
        text += argument + " ";
    *out << parameterName(text);
}

class SwitchParsing : public testing::TestWithParam<SwitchCase> { };

TEST_P(SwitchParsing, ReadsSwitchesInAnyOrderAndCase)
{
    const SwitchCase& item = GetParam();
    // Only parsing is tested; nothing is run.
    const Switches switches = parseSwitches(item.arguments);
    EXPECT_EQ(switches.noWait, item.noWait);
    EXPECT_EQ(switches.noPlay, item.noPlay);
    EXPECT_EQ(switches.noTimeSig, item.noTimeSig);
    EXPECT_EQ(switches.drumFile, item.file);
    EXPECT_EQ(!switches.error.empty(), item.error) << switches.error;
}

// "--" ends the switches, so "-odd.drum" is taken as the file. An unknown switch or a second file
// sets an error while the first file is still kept.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, SwitchParsing,
    testing::Values(SwitchCase{{"-nowait", "-noplay", "a.drum"}, true, true, false, "a.drum", false},
                    SwitchCase{{"-NOTIMESIG", "C:/x y/a.drum"}, false, false, true, "C:/x y/a.drum", false},
                    SwitchCase{{"a.drum", "-NoPlay"}, false, true, false, "a.drum", false},
                    SwitchCase{{"--", "-odd.drum"}, false, false, false, "-odd.drum", false},
                    SwitchCase{{"-fast", "a.drum"}, false, false, false, "a.drum", true},
                    SwitchCase{{"a.drum", "b.drum"}, false, false, false, "a.drum", true}));

// --check, for an editor's check on saving: the compile's errors and
// warnings, and nothing written, played or waited for.
TEST_F(BeatsmithRunTest, CheckReportsWhatACompileWouldAndWritesNothing)
{
    // Interactive, so any wait in --check would show in the wait count.
    m_console.interactive = true;
    const QString drum = writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n");
    const auto filesNow = [&] { return QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); };

    // Without BEATSMITH.INI: it is not created.
    EXPECT_EQ(run({QStringLiteral("--check"), drum}), 0);
    // With no INI and a clean file, --check prints nothing and creates no INI.
    EXPECT_EQ(m_console.output, "");
    EXPECT_EQ(filesNow(), QStringList{QStringLiteral("a.drum")});

    // An INI with waiting, logs, display and a bad tempo: the warning shows in every case, while
    // the other keys must have no effect under --check.
    writeIni("waitatend=True\r\nmakelogfiles=True\r\ndisplaypattern=True\r\n[midi]\r\nstarttempo=fast\r\n");
    // A stale a.mid is part of the snapshot and must survive every check.
    writeBytes(path(QStringLiteral("a.mid")), "old");
    const QStringList before = filesNow();
    const std::string warning = iniFile().toStdString()
                                + ": warning: key \"starttempo\" of section [midi]: \"fast\" "
                                  "is not a whole number from 4 to 999; the built-in value is used";
    // Each case: file text, expected status, exact output lines.
    const struct {
        QByteArray text;
        int status;
        std::vector<std::string> lines;
    } cases[] = {
        {"RAW [a]=48\n[a]\n", 0, {warning}},
        {"SET TEMPO=x\nRAW [a]=48\n[b]\n",
         1,
         {drum.toStdString() + ":1:11: error: SET TEMPO: \"x\" is not a whole number from 4 to 999",
          drum.toStdString() + ":3:2: error: unknown rudiment [b]: no RAW line defines it", warning}},
        {"SET INTRO=Nowhere\nRAW [a]=48\n[a]\n",
         1,
         {warning, drum.toStdString()
                       + ":1:11: error: intro \"Nowhere\" is neither a rudiment of this file nor a "
                         "pattern of "
                       + path(QStringLiteral("patterns.lst")).toStdString() + " (No such file or directory)"}},
        // Found once the INI is applied: at the value of the SET that gave the setting.
        {"SET TEMPO=20; SET TEMPOCHANGE=-9; SET REPEATS=3\nRAW [a]=48\n[a]\n",
         1,
         {drum.toStdString()
          + ":1:31: error: the tempo reaches 2 at repeat 3 (TEMPO 20, TEMPOCHANGE -9); it has "
            "to stay from 4 to 999"}},
    };
    for (const auto& c : cases) {
        writeDrum(QStringLiteral("a.drum"), c.text);
        EXPECT_EQ(run({QStringLiteral("--check"), drum}), c.status) << c.text.toStdString();
        EXPECT_EQ(outputLines(), c.lines) << c.text.toStdString();
    }
    // A song past the bound is refused before anything would be written.
    writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n");
    // Any real song exceeds ten bytes, so --check must report the size error too.
    m_services.maxSongBytes = 10;
    EXPECT_EQ(run({QStringLiteral("--check"), drum}), 1);
    EXPECT_NE(m_console.output.find(": error: the song is too long"), std::string::npos) << m_console.output;

    // The folder holds exactly the snapshot taken after the INI and a.mid were written.
    EXPECT_EQ(filesNow(), before) << "no .mid, no .log, no temporary file";
    EXPECT_EQ(readBytes(path(QStringLiteral("a.mid"))), QByteArray("old"));
    EXPECT_TRUE(m_started.empty());
    EXPECT_EQ(m_console.waits, 0);

    // --check with no file is a usage error.
    EXPECT_EQ(run({QStringLiteral("--check")}), 1);
    EXPECT_EQ(outputLines().front(), "BEATSMITH.EXE: error: --check needs the file to check");
}

// --events: the song as lines, with the INI's settings and the compile's
// errors and warnings, and nothing written, played or waited for.
TEST_F(BeatsmithRunTest, EventsPrintsTheSongWithTheSettingsAndWritesNothing)
{
    m_console.interactive = true;
    const QString drum = writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n");
    const auto filesNow = [&] { return QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); };
    // The switch is matched in any case; with no INI the built-in settings give 4/4, tempo 100 and
    // voice 40.
    EXPECT_EQ(run({QStringLiteral("--EVENTS"), drum}), 0);
    EXPECT_EQ(m_console.output, "bar:beat:tick  seconds  event\n"
                                "1:1:000          0.000  time signature 4/4\n"
                                "1:1:000          0.000  tempo 100\n"
                                "1:1:000          0.000  instrument 0\n"
                                "1:1:000          0.000  Electric Snare (40)       velocity 113  length 120\n"
                                "1:1:120          0.150  end\n");
    // --events creates no INI, unlike a plain run.
    EXPECT_EQ(filesNow(), QStringList{QStringLiteral("a.drum")}) << "no BEATSMITH.INI is created";

    // The INI's 3/4 and voicemain=38 show in the listing; the bad tempo warns and leaves 100.
    writeIni("waitatend=True\r\nmakelogfiles=True\r\ndisplaypattern=True\r\n[midi]\r\nstarttempo=fast\r\n"
             "timesig=3/4\r\nvoicemain=38\r\n");
    const QStringList before = filesNow();
    EXPECT_EQ(run({QStringLiteral("--events"), drum}), 0);
    EXPECT_EQ(outputLines(), (std::vector<std::string>{
                                 iniFile().toStdString()
                                     + ": warning: key \"starttempo\" of section [midi]: \"fast\" is not a whole "
                                       "number from 4 to 999; the built-in value is used",
                                 "bar:beat:tick  seconds  event", "1:1:000          0.000  time signature 3/4",
                                 "1:1:000          0.000  tempo 100", "1:1:000          0.000  instrument 0",
                                 "1:1:000          0.000  Acoustic Snare (38)       velocity 113  length 120",
                                 "1:1:120          0.150  end"}));
    // -notimesig as a compile takes it: no time signature, bars counted in 4/4.
    EXPECT_EQ(run({QStringLiteral("--events"), QStringLiteral("-notimesig"), drum}), 0);
    EXPECT_EQ(m_console.output.find("time signature"), std::string::npos) << m_console.output;

    writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[b]\n");
    // An unknown rudiment fails the run and prints no listing at all.
    EXPECT_EQ(run({QStringLiteral("--events"), drum}), 1);
    EXPECT_EQ(outputLines().front(), drum.toStdString() + ":2:2: error: unknown rudiment [b]: no RAW line defines it");
    EXPECT_EQ(m_console.output.find("bar:beat:tick"), std::string::npos) << "no events after an error";

    writeDrum(QStringLiteral("a.drum"), "RAW [a]=48\n[a]\n");
    m_services.maxSongBytes = 10;
    // The size limit applies to --events as to a compile.
    EXPECT_EQ(run({QStringLiteral("--events"), drum}), 1);
    EXPECT_NE(m_console.output.find(": error: the song is too long"), std::string::npos) << m_console.output;

    EXPECT_EQ(filesNow(), before) << "no .mid, no .log, no temporary file";
    EXPECT_TRUE(m_started.empty());
    EXPECT_EQ(m_console.waits, 0);

    EXPECT_EQ(run({QStringLiteral("--events")}), 1);
    EXPECT_EQ(outputLines().front(), "BEATSMITH.EXE: error: --events needs the file to read");
    // Both modes together are refused before any file is read.
    EXPECT_EQ(run({QStringLiteral("--events"), QStringLiteral("--check"), drum}), 1);
    EXPECT_EQ(outputLines().front(), "BEATSMITH.EXE: error: --check and --events cannot be used together");
}

TEST_F(BeatsmithRunTest, HelpVersionAndBadSwitches)
{
    // The help text names the switches and the --events usage.
    EXPECT_EQ(run({QStringLiteral("--help")}), 0);
    EXPECT_NE(m_console.output.find("-notimesig"), std::string::npos);
    EXPECT_NE(m_console.output.find("--check"), std::string::npos);
    EXPECT_NE(m_console.output.find("BEATSMITH.EXE --events [-notimesig] FILE.drum"), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(iniFile())) << "--help initialises nothing";
    EXPECT_EQ(run({QStringLiteral("--version")}), 0);
    EXPECT_EQ(m_console.output.rfind("BEATSMITH.EXE 1.", 0), 0u);
    // An unknown switch fails with status 1 and is named in the message.
    EXPECT_EQ(run({QStringLiteral("-loud"), QStringLiteral("a.drum")}), 1);
    EXPECT_EQ(outputLines().front(), "BEATSMITH.EXE: error: unknown switch \"-loud\"");
}

// Installed, the compiler works in the user's folder, which its first start
// sets up and records as a tool would; --help and --version set up nothing.
TEST_F(BeatsmithRunTest, InstalledItWorksInTheUsersFolder)
{
    // Fake installed layout: the program's folder is in the install tree, and the user's folders
    // are in a temporary home.
    FakeInstallTree tree;
    QTemporaryDir home;
    m_services.ownFolder = tree.compilerFolder.toStdString();
    m_services.user = {home.path().toStdString(), home.filePath("data").toStdString(),
                       home.filePath("config").toStdString(), "/"};
    const QString folder = home.filePath("data/Beatsmith");
    // The per-user settings file where the compiler's working folder is recorded.
    const std::string settingsFile = m_services.user.settingsFile();

    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_EQ(run({"--check", writeDrum("c.drum", "RAW [a]=48\r\n[a]\r\n")}), 0);
    // Neither --version, --help nor --check creates the user's data folder.
    EXPECT_FALSE(QFileInfo::exists(home.filePath("data")));

    EXPECT_EQ(run({}), 0);
    // The first plain run creates data/Beatsmith with its INI, names it on the first line, and
    // records it in the settings file.
    EXPECT_EQ(outputLines().front(), "Initialized: created " + (folder + "/BEATSMITH.INI").toStdString());
    EXPECT_EQ(iniLookup(readBytes(folder + "/BEATSMITH.INI"), "program", "lastfolder"), folder + "/MyMidi");
    EXPECT_EQ(usersettings::compilerFolder(settingsFile), folder.toStdString());
    // Nothing is written beside the installed program.
    EXPECT_FALSE(QFileInfo::exists(iniFile())) << "nothing beside the program";

    // A compile takes that folder's settings.
    writeBytes(folder + "/BEATSMITH.INI", "[program]\r\nmidiplayer=users-player\r\n");
    // The compile reads the INI in the user's folder, so its player is the one started.
    EXPECT_EQ(run({writeDrum("a.drum", "RAW [a]=48\r\n[a]\r\n")}), 0);
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0].program, "users-player");

    // A folder the user names wins.
    QTemporaryDir mine;
    int errorNumber = 0;
    // A folder set in the settings file replaces data/Beatsmith, and the next run sets itself up
    // there.
    ASSERT_TRUE(usersettings::setCompilerFolder(settingsFile, mine.path().toStdString(), errorNumber));
    EXPECT_EQ(run({}), 0);
    EXPECT_TRUE(QFileInfo::exists(mine.filePath("BEATSMITH.INI")));

    // A user folder that cannot be made is an error.
    ASSERT_TRUE(usersettings::setCompilerFolder(settingsFile, "", errorNumber));
    QDir(folder).removeRecursively();
    // A plain file now sits at the data/Beatsmith path, so MyMidi cannot be created under it.
    writeBytes(folder, "a file where the folder should be");
    EXPECT_EQ(run({}), 1);
    // The error names the path that failed and the system's reason.
    EXPECT_EQ(outputLines().front(),
              "BEATSMITH.EXE: error: cannot create " + folder.toStdString() + "/MyMidi: Not a directory");
}
