// The builder's start-up against a temporary compiler folder: the INI file
// check, the note limit with its default written back, and the refusals.
#include "gridcraft/core/GridcraftArguments.h"
#include "gridcraft/GridcraftStartup.h"
#include "support/IniFile.h"
#include "gridcraft/core/RestartState.h"
#include "support/testkit/ScriptedDesktop.h"
#include "support/ui/Startup.h"
#include "support/testkit/TestFiles.h"
#include "gridcraft/frmGridcraft.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The whole request is compared in each test: text, title, information icon and OK button. A
// refused stored maximum must give exactly this one box.
const MessageBoxRequest kInvalidBox{kInvalidMaxNotesText, kInvalidMaxNotesTitle, BoxIcon::Information, BoxButtons::Ok};

// Each test gets a fresh temporary folder, set as the configured compiler folder. SetUp only works
// out the INI path and does not create the file, so each test writes the INI it needs, and the
// missing-file test relies on there being none.
class GridcraftStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the temporary folder could not be made, the test stops here, before any start is run
        // against it.
        ASSERT_TRUE(folder.isValid());
        ini = folder.filePath(QStringLiteral("BEATSMITH.INI"));
        // TearDown clears this setting again with an empty QVariant. Otherwise later tests would
        // see a folder that is deleted along with the QTemporaryDir.
        setCompilerFolderValue(folder.path());
    }
    void TearDown() override { setCompilerFolderValue(QVariant()); }

    // The program's own folder passed here does not exist, so only the configured folder can
    // supply the INI file.
    bool start() { return gridcraftStartup(globals, desktop, QStringLiteral("/nonexistent-own-folder")); }

    QTemporaryDir folder;
    QString ini;
    GridcraftGlobals globals;
    // Each message box the start asks for is recorded in `desktop.boxes` instead of being shown.
    ScriptedDesktop desktop;
};

TEST_F(GridcraftStartupTest, StoredMaximumIsReadRoundedAndChecked)
{
    struct Case {
        const char* stored; // nullptr: key missing
        int expected;       // 0: refused
    };
    // The accepted range is 32 to 64 inclusive, so 31 and 65 are refused. Halves go to the even
    // neighbour: 40.5 gives 40, 41.5 gives 42, 31.5 gives 32 and 64.5 gives 64, while 64.6 rounds
    // to 65 and is refused. A leading number is read past leading spaces and trailing text ("48
    // notes" gives 48), and `&H30` is read in hexadecimal as 48. An empty value counts as present
    // and is refused, not defaulted.
    const Case cases[] = {
        {nullptr, 32},    {"32", 32},   {"64", 64},   {"48", 48},  {"40.5", 40},  {"41.5", 42},
        {"48 notes", 48}, {"  50", 50}, {"&H30", 48}, {"31", 0},   {"65", 0},     {"", 0},
        {"many", 0},      {"31.5", 32}, {"64.5", 64}, {"64.6", 0}, {"100000", 0}, {"-40", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        // The extra key and the CRLF line ends show that the rest of the file is left byte for
        // byte.
        QByteArray content = "[program]\r\nlastfolder=/x\r\n";
        if (c.stored)
            content += "MaxGridcraftNotes=" + QByteArray(c.stored) + "\r\n";
        writeBytes(ini, content);
        // Globals and boxes are reset for every case, so a value or box left by an earlier case
        // cannot make this one pass.
        globals = GridcraftGlobals();
        desktop.boxes.clear();

        const bool started = start();
        EXPECT_EQ(started, c.expected != 0);
        if (c.expected) {
            EXPECT_TRUE(desktop.boxes.empty());
            EXPECT_EQ(globals.giMaxNotes, c.expected);
            // The folders are compared as QDir, not as strings, so a difference in spelling alone
            // does not fail the check.
            EXPECT_EQ(QDir(globals.paths.gsCompilerFolder), QDir(folder.path()));
            EXPECT_EQ(globals.paths.gsIniFile, gfnAddBackslash(globals.paths.gsCompilerFolder) + "BEATSMITH.INI");
        } else {
            EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{kInvalidBox});
        }
        // Only a missing key is written, with its default.
        const QByteArray expected = c.stored ? content : content + "MaxGridcraftNotes=32\r\n";
        EXPECT_EQ(readBytes(ini), expected);
    }
}

TEST_F(GridcraftStartupTest, MissingIniFileIsRefusedWithoutWritingIt)
{
    const MessageBoxRequest notInitialized{kNotInitializedText, kNotInitializedTitle, BoxIcon::Warning, BoxButtons::Ok};
    // With no INI file in the configured folder, start gives a single warning box and returns
    // false without creating the file.
    EXPECT_FALSE(start());
    EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{notInitialized});
    EXPECT_FALSE(QFile::exists(ini));

    // Without a configured folder the program's own folder is looked in.
    setCompilerFolderValue(QVariant());
    desktop.boxes.clear();
    // With the folder setting cleared, the temporary folder is passed as the program's own folder
    // and searched there; it still holds no INI file.
    EXPECT_FALSE(gridcraftStartup(globals, desktop, folder.path()));
    EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{notInitialized});
    // Once the file exists in the own folder, start succeeds and reads 33 from it. No `lastfolder`
    // key is needed.
    writeBytes(ini, "[program]\r\nMaxGridcraftNotes=33\r\n");
    desktop.boxes.clear();
    EXPECT_TRUE(gridcraftStartup(globals, desktop, folder.path()));
    EXPECT_EQ(globals.giMaxNotes, 33);
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(GridcraftStartupTest, WindowIsShownForTheStoredMaximumOrNotAtAll)
{
    writeBytes(ini, "[program]\r\nMaxGridcraftNotes=48\r\n");
    // With 48 stored, the window is built for 48 notes and shown.
    const std::unique_ptr<frmGridcraft> window = startGridcraft(globals, desktop, QString());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    // The anchored pattern counts only scroll bars named `VertRes_` followed by digits. There is
    // one per note, so 48 are expected.
    EXPECT_EQ(window->findChildren<QScrollBar*>(QRegularExpression(QStringLiteral("^VertRes_\\d+$"))).size(), 48);
    EXPECT_EQ(window->findChild<QScrollBar*>(QStringLiteral("HVolFrom"))->maximum(), 48);
    // The window works with the globals and the desktop it was given.
    EXPECT_FALSE(globals.gsTestHeader.isEmpty());
    // Copy goes through the given desktop, so the recorded clipboard text must be the window's RAW
    // line.
    window->findChild<QAction*>(QStringLiteral("mnuCopy"))->trigger();
    EXPECT_EQ(desktop.clipboardTexts, std::vector<QString>{window->rawLine()});

    writeBytes(ini, "[program]\r\nMaxGridcraftNotes=65\r\n");
    // The same desktop is reused. Expecting exactly one box also shows that the start with 48
    // showed none.
    EXPECT_EQ(startGridcraft(globals, desktop, QString()), nullptr);
    EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{kInvalidBox});
}

TEST(GridcraftArguments, CommandLineWordsAreReadOrRefused)
{
    struct Case {
        QStringList words;
        GridcraftArguments expected;
    };
    const Case cases[] = {
        {{}, {}},
        {{QStringLiteral("a.drum")}, {QString(), QStringLiteral("a.drum"), QString(), QString()}},
        {{QStringLiteral("a.drum"), QStringLiteral("FILL")},
         {QString(), QStringLiteral("a.drum"), QStringLiteral("FILL"), QString()}},
        {{QStringLiteral("--"), QStringLiteral("-x.drum")},
         {QString(), QStringLiteral("-x.drum"), QString(), QString()}},
        {{QStringLiteral("--restore"), QStringLiteral("/run/s")},
         {QStringLiteral("/run/s"), QString(), QString(), QString()}},
        {{QStringLiteral("--restore")},
         {QString(), QString(), QString(), QStringLiteral("--restore needs the name of a file")}},
        {{QStringLiteral("--restore"), QStringLiteral("/run/s"), QStringLiteral("a.drum")},
         {QString(), QString(), QString(), QStringLiteral("--restore takes no .drum file")}},
        {{QStringLiteral("-x")}, {QString(), QString(), QString(), QStringLiteral("unknown option: -x")}},
        {{QStringLiteral("a.drum"), QStringLiteral("FILL"), QStringLiteral("more")},
         {QString(), QString(), QString(), QStringLiteral("too many arguments: more")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.join(QLatin1Char(' ')).toStdString());
        const GridcraftArguments read = readGridcraftArguments(c.words);
        EXPECT_EQ(read.restoreFile, c.expected.restoreFile);
        EXPECT_EQ(read.drumFile, c.expected.drumFile);
        EXPECT_EQ(read.definitionName, c.expected.definitionName);
        EXPECT_EQ(read.error, c.expected.error);
    }
}

TEST_F(GridcraftStartupTest, TheCommandLineOpensADefinitionOrTakesOverAHandedOverLine)
{
    writeBytes(ini, "[program]\r\nMaxGridcraftNotes=32\r\n");
    const QString drum = folder.filePath(QStringLiteral("mine.drum"));
    // The file holds two definitions. Asking for `FILL` opens `[fill]`, so names are matched
    // regardless of case, and the window takes the text after `=`.
    writeBytes(drum, "RAW [intro]=48X\r\nRAW [fill]=C7>B+D,45\r\n");

    GridcraftArguments arguments;
    arguments.drumFile = drum;
    arguments.definitionName = QStringLiteral("FILL");
    std::unique_ptr<frmGridcraft> window = startGridcraft(globals, desktop, QString(), arguments);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->rawLine(), QStringLiteral("C7>B+D,45"));
    ASSERT_TRUE(window->openedDefinition());
    EXPECT_EQ(window->openedDefinition()->path, drum);
    EXPECT_TRUE(desktop.boxes.empty());
    // The first window is destroyed before the next start reuses the same globals and desktop.
    window.reset();

    // A name the file does not hold: the window says so and stays, as started.
    arguments.definitionName = QStringLiteral("outro");
    window = startGridcraft(globals, desktop, QString(), arguments);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->openedDefinition(), nullptr);
    // The unknown name gives one box, but the window still starts and is shown, with no definition
    // opened.
    EXPECT_EQ(desktop.boxes.size(), 1u);
    window.reset();

    // A restart state holds a RAW line, a test header and no opened definition. The line has four
    // entries, so the window is expected to show four notes.
    const RestartState state{QStringLiteral("48X,45,45,45"), QStringLiteral("' handed"), std::nullopt};
    GridcraftArguments restore;
    restore.restoreFile = writeRestartFile(state, restartFolder());
    ASSERT_FALSE(restore.restoreFile.isEmpty());
    window = startGridcraft(globals, desktop, QString(), restore);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->rawLine(), state.rawLine);
    EXPECT_EQ(window->noteCount(), 4);
    EXPECT_EQ(globals.gsTestHeader, state.testHeader);
    // The restore file is removed once it has been read.
    EXPECT_FALSE(QFile::exists(restore.restoreFile));
}

} // namespace

// --help, --version and words the builder cannot read answer on the
// terminal before any window or box: with no compiler folder at all, a
// start that went on would show its refusal box and never end.
TEST(GridcraftProgram, HelpVersionAndWrongWordsAnswerOnTheTerminalWithoutAWindow)
{
    // The program is expected next to `readyCompilerFolder()`. If it is missing, the test stops
    // and says to build it first.
    const QString program = readyCompilerFolder() + QStringLiteral("/gridcraft");
    ASSERT_TRUE(QFile::exists(program)) << "build the gridcraft program first: " << program.toStdString();
    QTemporaryDir empty;
    const struct {
        QStringList arguments;
        int status;
        QByteArray output; // the start of the standard output, or of the error output when status != 0
    } cases[] = {
        {{QStringLiteral("--help")}, 0, "Usage: gridcraft [options] [FILE.drum [NAME]]\n"},
        {{QStringLiteral("-h")}, 0, "Usage: gridcraft [options] [FILE.drum [NAME]]\n"},
        {{QStringLiteral("--version")}, 0, "Gridcraft "},
        {{QStringLiteral("a.drum"), QStringLiteral("FILL"), QStringLiteral("more")},
         2,
         "gridcraft: too many arguments: more\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QProcess gridcraft;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An empty `XDG_CONFIG_HOME` and working folder leave the program with no configuration to
        // find. The offscreen platform lets it run without a display.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), empty.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        gridcraft.setProcessEnvironment(environment);
        gridcraft.setWorkingDirectory(empty.path());
        gridcraft.start(program, c.arguments);
        // The 20 s limit bounds a run that goes on to a refusal box, which would otherwise never
        // end.
        ASSERT_TRUE(gridcraft.waitForFinished(20000));
        EXPECT_EQ(gridcraft.exitCode(), c.status);
        // Only the start of the output is checked, so `--version` can print any version after
        // `Gridcraft `.
        const QByteArray output = c.status == 0 ? gridcraft.readAllStandardOutput() : gridcraft.readAllStandardError();
        EXPECT_TRUE(output.startsWith(c.output)) << output.toStdString();
    }
}
