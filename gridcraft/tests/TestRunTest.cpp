/*
 * Exercises how the builder's TEST is put together and run, without the window. The test file is
 * written as a header, a RAW definition of the line and a line that plays it. The header is either
 * the given test header or the SET statements of the song the line was opened from.
 * `TestRun::start` writes that file and starts the compiler from the compiler folder without
 * waiting for it. It then reports through `compilerFailed` or `playerReady`, and `compilerEnded`.
 * A fake `BEATSMITH.EXE` stands in for the compiler so the tests can choose its output, exit
 * status and timing.
 */
#include "gridcraft/core/RawDefinitionFile.h"
#include "gridcraft/core/RawLine.h"
#include "support/testkit/TestFiles.h"
#include "support/TestHeader.h"
#include "gridcraft/core/TestRun.h"

#include "support/CompileRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// `dir` is declared first, so it is built before the other members, which take their paths from
// it. `testFile` and `compilerPath` are where `TestRun` is expected to write and to look inside
// the compiler folder.
class TestRunFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    CompilerPaths paths{dir.path(), dir.filePath(QStringLiteral("BEATSMITH.INI"))};
    QString testFile = dir.filePath(QStringLiteral("RawBuilder.drum"));
    QString compilerPath = dir.filePath(QStringLiteral("BEATSMITH.EXE"));
};

// The compiles a TestRun started that still run (each is a child of it).
int runningCompiles(const TestRun& run)
{
    int count = 0;
    for (const CompileRun* compile : run.findChildren<CompileRun*>(QString(), Qt::FindDirectChildrenOnly))
        count += compile->isRunning() ? 1 : 0;
    return count;
}

// Each test file line ends in CRLF. The header is written as given and followed by one more CRLF.
// For example, the header `' one` with the line `45` gives `' one`, then `RAW [new-rud]=45`, then
// `[new-rud]`.
TEST_F(TestRunFixture, TestFileHoldsHeaderRawDefinitionAndPlayLineEachEndedCrLf)
{
    struct Case {
        QString header;
        QString rawLine;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QStringLiteral("' one\r\nSET TEMPO=100"), QStringLiteral("48X,45"),
         "' one\r\nSET TEMPO=100\r\nRAW [new-rud]=48X,45\r\n[new-rud]\r\n"},
        // A header that ends in a line break leaves an empty line before the RAW line.
        {QStringLiteral("' one\r\n"), QStringLiteral("45"), "' one\r\n\r\nRAW [new-rud]=45\r\n[new-rud]\r\n"},
        {QStringLiteral("' one"), QString(), "' one\r\nRAW [new-rud]=\r\n[new-rud]\r\n"},
    };
    for (const Case& c : cases) {
        // Written twice: if the second write appended instead of replacing, the bytes below would
        // hold the content twice.
        ASSERT_TRUE(writeTestFile(testFile, c.header, c.rawLine));
        // Each write replaces the file: the second one gives the same bytes.
        ASSERT_TRUE(writeTestFile(testFile, c.header, c.rawLine));
        EXPECT_EQ(readBytes(testFile), c.bytes);
    }
}

TEST_F(TestRunFixture, ALinkPlantedAsTheTestFileIsReplacedNotWrittenThrough)
{
    // A symbolic link under the test file's name must be replaced by a regular file, so the file
    // it points to keeps its bytes.
    const QString victim = dir.filePath(QStringLiteral("important.txt"));
    writeBytes(victim, "keep me\n");
    ASSERT_TRUE(QFile::link(victim, testFile));

    ASSERT_TRUE(writeTestFile(testFile, QStringLiteral("' one"), QStringLiteral("45")));

    EXPECT_EQ(readBytes(victim), "keep me\n");
    EXPECT_FALSE(QFileInfo(testFile).isSymLink());
    EXPECT_EQ(readBytes(testFile), "' one\r\nRAW [new-rud]=45\r\n[new-rud]\r\n");
}

TEST_F(TestRunFixture, DefaultHeaderGivesTwelveLines)
{
    ASSERT_TRUE(writeTestFile(testFile, defaultTestHeader(), kDefaultRawLine));
    // The default header is ten lines, plus the RAW line and the play line, for twelve in all.
    // Splitting on `'\n'` leaves each line with its `'\r'` and adds one empty piece after the last
    // line end.
    const QList<QByteArray> lines = readBytes(testFile).split('\n');
    ASSERT_EQ(lines.size(), 13); // twelve lines and the empty rest after the last line end
    EXPECT_EQ(lines[0], "' Instrument set to GM Drums\r");
    EXPECT_EQ(lines[9], "SET DTICKS=120;SET ETICKS=120;SET FTICKS=120\r");
    EXPECT_EQ(lines[10], "RAW [new-rud]=" + kDefaultRawLine.toLatin1() + "\r");
    EXPECT_EQ(lines[11], "[new-rud]\r");
    EXPECT_EQ(lines[12], "");
}

TEST_F(TestRunFixture, UnwritableOrUndeletableTestFileIsReported)
{
    // The parent folder does not exist, so nothing can be written.
    EXPECT_FALSE(
        writeTestFile(dir.filePath(QStringLiteral("gone/RawBuilder.drum")), QStringLiteral("h"), QStringLiteral("45")));
    // Something that will not go away under the test file's name must not
    // be appended to and then compiled.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("RawBuilder.drum/inside")));
    EXPECT_FALSE(writeTestFile(testFile, QStringLiteral("h"), QStringLiteral("45")));
}

TEST(SongSettingsHeader, TakesTheFilesSetStatementsAndClearsIntroAndTransition)
{
    struct Case {
        const char* what;
        QByteArray file;
        QString header;
    };
    const Case cases[] = {
        {"a song at 112 bpm with its kick on 36",
         "' Rock at 112\r\nSET TEMPO=112\r\nSET TRACKVOICES(1)=40,36,42,46,50,45\r\nRAW [groove]=48X,45\r\n"
         "[groove]\r\n",
         "SET TEMPO=112\r\nSET TRACKVOICES(1)=40,36,42,46,50,45\r\nSET INTRO=;SET TRANSITION="},
        // Statements keep their own writing, and their lines; other statements go.
        {"SET among other statements, LF line ends",
         "  set Tempo = 90 ; RAW [x]=45;SET REPEATS=2\n[x]\n'SET TEMPO=1\nSet PLAYBEAT=YES",
         "set Tempo = 90;SET REPEATS=2\r\nSet PLAYBEAT=YES\r\nSET INTRO=;SET TRANSITION="},
        // The intro and transition name patterns the test file does not hold.
        {"an intro and a transition", "SET INTRO=[fill];SET TEMPO=80\r\nSET transition = [fill]\r\nRAW [fill]=45\r\n",
         "SET TEMPO=80\r\nSET INTRO=;SET TRANSITION="},
        {"no SET at all", "RAW [x]=45\r\n[x]\r\n", "SET INTRO=;SET TRANSITION="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(songSettingsHeader(c.file), c.header) << c.what;
}

TEST_F(TestRunFixture, ALineFromAFileIsTestedWithThatFilesSettingsAsTheyAreNow)
{
    const QString song = dir.filePath(QStringLiteral("Rock.drum"));
    const QByteArray opened = "SET TEMPO=112\r\nSET TRACKVOICES(1)=40,36,42,46,50,45\r\nRAW [groove]=48X,45\r\n";
    // The digest is taken from the bytes first opened. The later rewrite with TEMPO=120 shows that
    // the file's current bytes are read even though they no longer match that digest.
    const OpenedDefinition definition{song, "groove", fileDigest(opened), QStringLiteral("48X,45")};
    const QString testHeader = QStringLiteral("' the test header\r\nSET TEMPO=100");

    // With no opened definition, or one whose file cannot be read, the given test header is used
    // unchanged.
    EXPECT_EQ(testFileHeader(testHeader, nullptr), testHeader);
    // A song that cannot be read is tested with the test header...
    EXPECT_EQ(testFileHeader(testHeader, &definition), testHeader);
    // ...one that can with its settings as they are now.
    writeBytes(song, opened);
    EXPECT_EQ(testFileHeader(testHeader, &definition), songSettingsHeader(opened));
    writeBytes(song, "SET TEMPO=120\r\nRAW [groove]=48X,45\r\n");
    EXPECT_EQ(testFileHeader(testHeader, &definition), QStringLiteral("SET TEMPO=120\r\nSET INTRO=;SET TRANSITION="));

    ASSERT_TRUE(writeTestFile(testFile, testFileHeader(testHeader, nullptr), QStringLiteral("45")));
    EXPECT_EQ(readBytes(testFile), "' the test header\r\nSET TEMPO=100\r\nRAW [new-rud]=45\r\n[new-rud]\r\n");
}

TEST_F(TestRunFixture, ThePlayerIsTheUsersCommandOnTheTestFilesMidiFile)
{
    struct Case {
        QByteArray ini;
        ProgramCall call;
    };
    const QString mid = dir.filePath(QStringLiteral("RawBuilder.mid"));
    const Case cases[] = {
        {"[program]\r\nmidiplayer=fluidsynth -i \"/my sounds/gm.sf2\"\r\n",
         {QStringLiteral("fluidsynth"), {QStringLiteral("-i"), QStringLiteral("/my sounds/gm.sf2"), mid}, dir.path()}},
        // No player set: a call without a program, which cannot start and says so.
        {"[program]\r\n", {QString(), {mid}, dir.path()}},
    };
    for (const Case& c : cases) {
        writeBytes(paths.gsIniFile, c.ini);
        EXPECT_EQ(testPlayerCall(paths), c.call) << c.ini.constData();
    }
}

TEST(CompilerCommand, ProgramInTheFolderOnTheDrumFileAsOneArgument)
{
    const QString drum = QStringLiteral("/home/me/Beat smith/RawBuilder.drum");
    // A folder stored with its trailing separator doubles it.
    for (const QString& folder : {QStringLiteral("/home/me/Beat smith"), QStringLiteral("/home/me/Beat smith/")}) {
        const ProgramCall call = compilerCall(folder, drum);
        EXPECT_EQ(call.program, folder + QStringLiteral("/BEATSMITH.EXE"));
        // Its output is read back, and the builder plays the .mid itself.
        EXPECT_EQ(call.arguments, (QStringList{QStringLiteral("-notimesig"), QStringLiteral("-nowait"),
                                               QStringLiteral("-noplay"), drum}));
        EXPECT_EQ(call.workingDirectory, folder);
    }
}

TEST_F(TestRunFixture, StartsTheCompilerInItsFolderOnTheTestFileWithoutWaiting)
{
    // The fake compiler sleeps 10 s, so a `start` that waited would not return while it is still
    // running.
    FakeProgram compiler(compilerPath, "sleep 10");
    TestRun run;
    const TestRun::Result result = run.start(paths, QStringLiteral("' h"), QStringLiteral("45"));
    EXPECT_EQ(result.outcome, TestRun::Outcome::Started);
    EXPECT_EQ(runningCompiles(run), 1); // back while the compiler still runs
    // The fake records its call only once it has run, so the test waits for that call before
    // reading it.
    ASSERT_TRUE(compiler.waitForCalls(1));
    const FakeProgram::Call call = compiler.calls().front();
    EXPECT_EQ(QDir(call.currentFolder).canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(call.arguments, (QStringList{QStringLiteral("-notimesig"), QStringLiteral("-nowait"),
                                           QStringLiteral("-noplay"), testFile}));
    EXPECT_EQ(readBytes(testFile), "' h\r\nRAW [new-rud]=45\r\n[new-rud]\r\n");
}

TEST_F(TestRunFixture, ReportsWhatAFailingCompilerPrintedAndPlaysOnlyASuccess)
{
    writeBytes(paths.gsIniFile, "[program]\r\nmidiplayer=aplaymidi --port \"14:0\"\r\n");
    const ProgramCall player{QStringLiteral("aplaymidi"),
                             {QStringLiteral("--port"), QStringLiteral("14:0"),
                              dir.filePath(QStringLiteral("RawBuilder.mid"))},
                             dir.path()};
    struct Case {
        QByteArray body;
        QString failure; // empty: a success, the player follows
    };
    const Case cases[] = {
        {"echo 'Line 11: unknown note'; exit 3",
         QStringLiteral("BEATSMITH.EXE ended with exit code 3.\n\nLine 11: unknown note")},
        {"echo '***   File Successfully created   ***'; exit 0", QString()},
        {"kill -9 $$", QStringLiteral("BEATSMITH.EXE stopped abnormally.")},
        // The exit status alone is no success: the success line must be there too.
        {"echo 'Playing'; exit 0",
         QStringLiteral("BEATSMITH.EXE ended without the line \"***   File Successfully created   ***\".\n\nPlaying")},
        {"echo '***   File Successfully created   ***'; exit 1",
         QStringLiteral("BEATSMITH.EXE ended with exit code 1.\n\n***   File Successfully created   ***")},
    };
    for (const Case& c : cases) {
        FakeProgram compiler(compilerPath, c.body);
        TestRun run;
        // The spies and the `playerReady` handler are set up before `start`, so no signal sent
        // during or after it is missed. The handler's context is `&run`, so it goes away with
        // `run` at the end of each case.
        QSignalSpy failed(&run, &TestRun::compilerFailed);
        std::vector<ProgramCall> players;
        QObject::connect(&run, &TestRun::playerReady, &run,
                         [&players](const ProgramCall& call) { players.push_back(call); });
        QSignalSpy ended(&run, &TestRun::compilerEnded);
        ASSERT_EQ(run.start(paths, QStringLiteral("' h"), QStringLiteral("45")).outcome, TestRun::Outcome::Started);
        ASSERT_TRUE(ended.wait(10000)) << c.body.constData();
        // `playerReady` comes only after a success, exactly once, and `compilerFailed` never comes
        // with it.
        if (c.failure.isEmpty()) {
            EXPECT_EQ(failed.count(), 0) << c.body.constData();
            EXPECT_EQ(players, std::vector<ProgramCall>{player});
        } else {
            ASSERT_EQ(failed.count(), 1) << c.body.constData();
            EXPECT_EQ(failed.front().front().toString(), c.failure);
            EXPECT_TRUE(players.empty()) << c.body.constData();
        }
    }
}

TEST(CompilerFailureText, KeepsTheLastLinesOfALongOutput)
{
    QString output;
    for (int i = 1; i <= 100; ++i)
        output += QStringLiteral("line %1\r\n").arg(i);
    const QString text = compilerFailureText(1, false, output);
    EXPECT_TRUE(text.startsWith(QStringLiteral("BEATSMITH.EXE ended with exit code 1.\n\n...\nline 71\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nline 100")));
}

TEST_F(TestRunFixture, NoCompilerOrNoTestFileMeansNoStartAndAMessage)
{
    TestRun run;
    TestRun::Result result = run.start(paths, QStringLiteral("' h"), QStringLiteral("45"));
    EXPECT_EQ(result.outcome, TestRun::Outcome::CompilerNotStarted);
    EXPECT_TRUE(result.message.contains(compilerPath)) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("No such file"))) << result.message.toStdString();

    // With a folder that is gone, the test file cannot be written, so no compiler is started. The
    // empty INI path plays no part.
    CompilerPaths gone{dir.filePath(QStringLiteral("gone")), QString()};
    result = run.start(gone, QStringLiteral("' h"), QStringLiteral("45"));
    EXPECT_EQ(result.outcome, TestRun::Outcome::FileNotWritten);
    EXPECT_TRUE(result.message.contains(dir.filePath(QStringLiteral("gone/RawBuilder.drum"))));
    EXPECT_EQ(runningCompiles(run), 0);
}
} // namespace
