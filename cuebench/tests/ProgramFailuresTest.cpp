// Failures the user can see: a player, an editor or the help viewer that
// fails at once is reported in the results box; one that runs on is not.
#include "cuebench/core/EditAndHelp.h"
#include "support/ProgramReports.h"
#include "cuebench/tests/RunnerFixture.h"

#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Body for a fake program that writes two lines to standard error and exits with status 3; the
// player test expects both lines in the report, each indented by four spaces.
const QByteArray kFailWithAMessage = "echo 'ALSA: cannot open device' >&2; echo 'giving up' >&2; exit 3";

// Each test gets fresh folders and two fake program paths under the temporary root, and sets a
// program's body by reassigning `player` or `editor` before `open()` reads the INI.
class ProgramFailures : public RunnerWindowTest {
protected:
    ProgramFailures() : player(folders.root.filePath("player")), editor(folders.root.filePath("editor"))
    {
        // Every test here waits on the exit codes, error output or process ID of programs that
        // must really run, so this is set in the constructor.
        desktop.reallyStart = true;
    }

    // Writes the INI with CRLF line ends; an empty value leaves that program unset. `lastfolder`
    // is the drums folder, so `open()` lists the drum files made there.
    void useIni(const QString& midiplayer, const QString& texteditor) const
    {
        writeBytes(folders.paths.gsIniFile, "[program]\r\nmidiplayer=" + midiplayer.toUtf8()
                                                + "\r\ntexteditor=" + texteditor.toUtf8()
                                                + "\r\nlastfolder=" + folders.drumsFolder.toUtf8() + "\r\n");
    }

    // Polls the results box for up to 30 seconds and returns false on timeout, so a failing
    // `EXPECT_TRUE` prints the box's text.
    bool shows(const QString& text) const
    {
        return QTest::qWaitFor([&] { return results().contains(text); }, 30000);
    }

    FakeProgram player;
    FakeProgram editor;
};

TEST_F(ProgramFailures, PlayerThatFailsAtOnceIsReportedWithItsErrorOutput)
{
    // Replaces the fake program at the same path with a failing body, before `useIni` names that
    // path.
    player = FakeProgram(player.path(), kFailWithAMessage);
    // The report below names only `player.path()`, so the `--quiet` argument is not part of the
    // program's name in the text.
    useIni(player.path() + " --quiet", "");
    folders.makeCompiler(kPrintSuccess);
    folders.makeDrumFile("Groove.drum");
    // The bytes give `Groove.mid` content, so Play has a MIDI file to hand to the player.
    writeBytes(folders.drumsFolder + "/Groove.mid", "MThd");
    open();
    select("Groove.drum");
    choose("mnuPlay");
    EXPECT_TRUE(shows("The MIDI player (" + player.path()
                      + ") ended with exit code 3. Its last error output:\n    ALSA: cannot open device\n"
                        "    giving up\n"))
        << results().toStdString();
    // A program that started and then failed is reported only in the results box; only the
    // cannot-start case below also shows a box.
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(ProgramFailures, EditorThatFailsAtOnceIsReported)
{
    editor = FakeProgram(editor.path(), "echo 'cannot open display' >&2; exit 1");
    // The INI holds the editor's path in quotes, but the report shows it without them.
    useIni("", "\"" + editor.path() + "\"");
    folders.makeDrumFile("Groove.drum");
    open();
    select("Groove.drum");
    choose("mnuEdit");
    EXPECT_TRUE(shows("The text editor (" + editor.path()
                      + ") ended with exit code 1. Its last error output:\n    cannot open display\n"))
        << results().toStdString();
}

TEST_F(ProgramFailures, PlayerThatKeepsPlayingIsNotReported)
{
    const QString pidFile = folders.root.filePath("player.pid");
    // `$$` writes the shell's PID; `exec` then makes `sleep` that same process, so the PID in the
    // file is the running player's.
    player = FakeProgram(player.path(), "echo $$ > '" + pidFile.toUtf8()
                                            + "'; echo 'playing Groove.mid' >&2;"
                                              " exec sleep 1000");
    useIni(player.path(), "");
    folders.makeCompiler(kPrintSuccess);
    folders.makeDrumFile("Groove.drum");
    open();
    // Shortens the watch on a started program, so `watchedCount()` reaches 0 while the player
    // still sleeps.
    desktop.watcher.setWatchMilliseconds(300);
    select("Groove.drum");
    choose("mnuMakePlay");
    // Waits for the line end, so the PID is read only once it is fully written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readBytes(pidFile).endsWith('\n'); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.watcher.watchedCount() == 0; }, 30000));
    const QString shown = results();
    // Stopped later (by the user, say): still not the runner's business.
    ASSERT_EQ(::kill(pid_t(readBytes(pidFile).trimmed().toLongLong()), SIGTERM), 0);
    // Waits until the watcher sees the killed player end; the results must still match the
    // snapshot taken before the kill.
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.watcher.runningCount() == 0; }, 30000));
    EXPECT_EQ(results(), shown);
    EXPECT_FALSE(results().contains("MIDI player"));
}

TEST_F(ProgramFailures, ProgramThatCannotStartIsReportedAndNamedInABox)
{
    // No file exists at this path, so starting fails with the system's "No such file or directory"
    // text.
    useIni(folders.root.filePath("no-player"), "");
    folders.makeDrumFile("Groove.drum");
    writeBytes(folders.drumsFolder + "/Groove.mid", "MThd");
    open();
    select("Groove.drum");
    choose("mnuPlay");
    // Exactly one box, and its text differs from the results line's wording.
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text,
              "Could not start " + folders.root.filePath("no-player") + ": No such file or directory");
    EXPECT_TRUE(results().endsWith("The MIDI player (" + folders.root.filePath("no-player")
                                   + ") could not be started: No such file or directory.\n"))
        << results().toStdString();
}

// xdg-open says 3 when it finds no program for HTML, and 4 when opening failed.
class HelpWithoutViewer : public ProgramFailures, public ::testing::WithParamInterface<int> { };

// `GetParam()` is the opener's exit status, 3 or 4; both give the same box, and the status appears
// only in the results line.
TEST_P(HelpWithoutViewer, SaysSoNamingTheFile)
{
    useIni("", "");
    FakeProgram opener(folders.root.filePath("opener"),
                       "echo 'xdg-open: no method available for opening' >&2; exit " + QByteArray::number(GetParam()));
    // Help goes through the opener named here instead of a real one.
    desktop.standIns[kDocumentOpener] = opener.path();
    open();
    choose("mnuHelp");
    const QString help = folders.compilerFolder + "/help.html";
    // The box appears only after the opener has exited, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.boxes.empty(); }, 30000));
    EXPECT_EQ(desktop.boxes[0],
              (MessageBoxRequest{noHelpViewerText(help), "Help", BoxIcon::Information, BoxButtons::Ok}));
    EXPECT_TRUE(desktop.boxes[0].text.endsWith("\n\n" + help));
    EXPECT_TRUE(results().contains("The help viewer (xdg-open) ended with exit code " + QString::number(GetParam())
                                   + ". Its last error output:\n    xdg-open: no method available for opening"));
}

INSTANTIATE_TEST_SUITE_P(Statuses, HelpWithoutViewer, ::testing::Values(3, 4));

TEST_F(ProgramFailures, HelpWithoutAnOpenerAtAllSaysSo)
{
    useIni("", "");
    // Nothing exists at this path, yet the report still names the opener "xdg-open".
    desktop.standIns[kDocumentOpener] = folders.root.filePath("no xdg-open here");
    open();
    choose("mnuHelp");
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, noHelpViewerText(folders.compilerFolder + "/help.html"));
    EXPECT_TRUE(results().contains("The help viewer (xdg-open) could not be started: No such file or directory."));
}

TEST_F(ProgramFailures, HelpViewerThatOpensTheFileIsNotReported)
{
    useIni("", "");
    FakeProgram opener(folders.root.filePath("opener"), "exit 0");
    desktop.standIns[kDocumentOpener] = opener.path();
    open();
    // Snapshot taken before Help, so any report it causes would show up as a difference.
    const QString shown = results();
    choose("mnuHelp");
    ASSERT_TRUE(opener.waitForCalls(1));
    // The opener gets exactly one argument: the help file's path.
    EXPECT_EQ(opener.calls()[0].arguments, QStringList{folders.compilerFolder + "/help.html"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.watcher.runningCount() == 0; }, 30000));
    EXPECT_EQ(results(), shown);
    EXPECT_TRUE(desktop.boxes.empty());
}

} // namespace
