// TEST of the builder window: the test file in the compiler folder, the
// compiler started on it and the user's player on its .mid, with a fake
// compiler and player that record their calls; failures shown in a box.
#include "gridcraft/tests/CommandWindowFixture.h"
#include "gridcraft/core/RawLine.h"
#include "support/testkit/TestFiles.h"
#include "support/TestHeader.h"
#include "gridcraft/core/TestRun.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The window is opened before every test. The compiler, the test file and the `.mid` are all
// expected inside the fixture's `folder`.
class TestButton : public CommandWindow {
protected:
    void SetUp() override { open(); }
    QString compilerPath() const { return folder.filePath(QStringLiteral("BEATSMITH.EXE")); }
    QString testFile() const { return folder.filePath(QStringLiteral("RawBuilder.drum")); }
    void clickTest() { QTest::mouseClick(button("cmdTest"), Qt::LeftButton); }
    // Clicks TEST and waits for its compile to end.
    bool testToEnd()
    {
        // Returns false when the window has no `TestRun`. The spy exists before the click, so an
        // end that comes quickly is still caught. It gives up after 10 s.
        auto* run = w().findChild<TestRun*>();
        if (!run)
            return false;
        QSignalSpy ended(run, &TestRun::compilerEnded);
        clickTest();
        return ended.wait(10000);
    }
    void setPlayer(const QString& command)
    {
        // The whole INI file is replaced, so it holds only the `midiplayer` key.
        writeBytes(globals.paths.gsIniFile, "[program]\r\nmidiplayer=" + command.toUtf8() + "\r\n");
    }
    QString midiFile() const { return folder.filePath(QStringLiteral("RawBuilder.mid")); }
};

// This shell body prints the line a compile must print to count as a success. Because `echo`
// succeeds, the fake also exits with status 0.
const QByteArray kCompilerPrintsSuccess = "echo '***   File Successfully created   ***'";

TEST_F(TestButton, WritesTheLineUnderTheHeaderAndStartsTheCompilerOnIt)
{
    FakeProgram compiler(compilerPath(), kCompilerPrintsSuccess);
    FakeProgram player(folder.filePath(QStringLiteral("player")));
    setPlayer(player.path() + QStringLiteral(" -q"));
    w().ReadRawText(QString()); // an empty line is written and compiled all the same
    ASSERT_TRUE(testToEnd());
    // A second TEST writes the file again and starts the compiler a second time with the same
    // arguments.
    ASSERT_TRUE(testToEnd());
    ASSERT_EQ(compiler.calls().size(), 2u);
    for (const FakeProgram::Call& call : compiler.calls()) {
        EXPECT_EQ(QDir(call.currentFolder).canonicalPath(), QDir(folder.path()).canonicalPath());
        EXPECT_EQ(call.arguments, (QStringList{QStringLiteral("-notimesig"), QStringLiteral("-nowait"),
                                               QStringLiteral("-noplay"), testFile()}));
    }
    const QByteArray header = defaultTestHeader().toLatin1();
    EXPECT_EQ(readBytes(testFile()), header + "\r\nRAW [new-rud]=\r\n[new-rud]\r\n");
    // Each success plays the .mid with the user's player, watched.
    const ProgramCall played{player.path(), {QStringLiteral("-q"), midiFile()}, folder.path()};
    EXPECT_EQ(desktop.started, (std::vector<ProgramCall>{played, played}));
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(TestButton, APlayerThatFailsAtOnceOrCannotStartIsShownInABox)
{
    FakeProgram compiler(compilerPath(), kCompilerPrintsSuccess);
    // Here the desktop really starts the player, watched for 30 s, so a player that fails at once
    // is seen ending within that time.
    desktop.reallyStart = true;
    desktop.watcher.setWatchMilliseconds(30000);
    FakeProgram player(folder.filePath(QStringLiteral("player")), "echo 'no sound device' >&2; exit 1");
    setPlayer(player.path());
    ASSERT_TRUE(testToEnd());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !desktop.boxes.empty(); }, 30000));
    ASSERT_EQ(player.calls().size(), 1u);
    EXPECT_EQ(player.calls()[0].arguments, QStringList{midiFile()});
    // The box names the player and its exit code, followed by its last error output indented by
    // four spaces.
    const MessageBoxRequest failed{
        QStringLiteral("The MIDI player (%1) ended with exit code 1. Its last error output:\n    no sound device")
            .arg(player.path()),
        QStringLiteral("TEST"), BoxIcon::Warning, BoxButtons::Ok};
    EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{failed});

    const QString missing = folder.filePath(QStringLiteral("no-such-player"));
    setPlayer(missing);
    ASSERT_TRUE(testToEnd());
    // A player that cannot be started at all gives a second box, also titled TEST.
    ASSERT_EQ(desktop.boxes.size(), 2u);
    EXPECT_EQ(desktop.boxes[1].text,
              QStringLiteral("The MIDI player (%1) could not be started: No such file or directory.").arg(missing));
    EXPECT_EQ(desktop.boxes[1].title, QStringLiteral("TEST"));
    // After both failures, the line is unchanged and the window is enabled again.
    EXPECT_EQ(rawLine(), kDefaultRawLine);
    EXPECT_TRUE(w().isEnabled());
}

TEST_F(TestButton, ALineOpenedFromASongIsTestedWithTheSongsSettings)
{
    FakeProgram compiler(compilerPath(), kCompilerPrintsSuccess);
    const QString song = folder.filePath(QStringLiteral("Rock.drum"));
    writeBytes(song, "' Rock\r\nSET TEMPO=112\r\nSET TRACKVOICES(1)=40,36,42,46,50,45\r\n"
                     "RAW [groove]=48X,45,45,48X\r\n[groove]\r\n");
    // The scripted answers pick the song in the file dialog and its first definition in the list.
    desktop.fileAnswers.push_back(song);
    desktop.listAnswers.push_back(0);
    menu("mnuOpen")->trigger();
    ASSERT_EQ(rawLine(), QStringLiteral("48X,45,45,48X"));
    ASSERT_TRUE(testToEnd());
    // The song's SET statements replace the test header, and INTRO and TRANSITION are cleared. The
    // song's comment line and its own play line are not copied.
    EXPECT_EQ(readBytes(testFile()), "SET TEMPO=112\r\nSET TRACKVOICES(1)=40,36,42,46,50,45\r\n"
                                     "SET INTRO=;SET TRANSITION=\r\n"
                                     "RAW [new-rud]=48X,45,45,48X\r\n[new-rud]\r\n");
}

TEST_F(TestButton, AFailingCompileShowsWhatTheCompilerPrinted)
{
    FakeProgram compiler(compilerPath(), "echo 'Line 11: no such rudiment'; exit 2");
    // The compile runs asynchronously, so its end can only come once `wait` runs the event loop;
    // the spy made after the click still catches it.
    clickTest();
    auto* run = w().findChild<TestRun*>();
    ASSERT_NE(run, nullptr);
    QSignalSpy ended(run, &TestRun::compilerEnded);
    ASSERT_TRUE(ended.wait(10000));
    // The box holds the compiler's name and exit code, a blank line, then what it printed.
    const MessageBoxRequest expected{
        QStringLiteral("BEATSMITH.EXE ended with exit code 2.\n\nLine 11: no such rudiment"), QStringLiteral("TEST"),
        BoxIcon::Warning, BoxButtons::Ok};
    EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{expected});
    EXPECT_EQ(rawLine(), kDefaultRawLine);
}

TEST_F(TestButton, NoCompilerOrNoFolderIsReportedAndTheLineStays)
{
    // The fixture's folder holds no `BEATSMITH.EXE`, so the start fails with a Critical box naming
    // the path.
    clickTest(); // no BEATSMITH.EXE in the folder
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].title, QStringLiteral("TEST"));
    EXPECT_EQ(desktop.boxes[0].icon, BoxIcon::Critical);
    EXPECT_EQ(desktop.boxes[0].text,
              QStringLiteral("Could not start %1: No such file or directory").arg(compilerPath()));

    // The folder is gone: the test file cannot be written and nothing starts.
    globals.paths.gsCompilerFolder = folder.filePath(QStringLiteral("gone"));
    clickTest();
    ASSERT_EQ(desktop.boxes.size(), 2u);
    EXPECT_EQ(desktop.boxes[1].text,
              QStringLiteral("The test file %1 could not be written, so the test was not started.")
                  .arg(folder.filePath(QStringLiteral("gone/RawBuilder.drum"))));
    // Neither failure changes the line, and the window ends enabled.
    EXPECT_EQ(rawLine(), kDefaultRawLine);
    EXPECT_TRUE(w().isEnabled());
}

} // namespace
