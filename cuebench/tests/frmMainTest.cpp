// The runner's main window driven headless: the list, Make & Play with a
// fake compiler, Just Play MID with a fake player, and closing.
#include "cuebench/core/DrumFileList.h"
#include "cuebench/DrumFileListView.h"
#include "support/IniFile.h"
#include "cuebench/core/MakeAndPlay.h"
#include "support/NativePath.h"
#include "cuebench/core/ResultsTail.h"
#include "cuebench/tests/RunnerFixture.h"
#include "cuebench/core/RunnerStartup.h"
#include "support/testkit/ScriptedDesktop.h"
#include "cuebench/frmMain.h"

#include <QAction>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

namespace {
// Option passed to the player after its quoted path in the ini line. playerCall expects it as the
// first argument, ahead of the .mid path, so the tests confirm that the player line is split into
// program, option and file.
const QString kPlayerOption = "--quiet";

// Fixture around the main window, built on RunnerWindowTest. It takes a compiler folder name and a
// drums folder name, so the parameterised suite below can rerun Make & Play with blanks in both
// names. Tests start from the ini written here unless they write their own.
class MainWindow : public RunnerWindowTest {
protected:
    // The defaults give folder names without blanks. The ini is written in the body, after the
    // base has set up the folders, because it needs folders.drumsFolder and the player path.
    explicit MainWindow(const QString& compilerName = "Beatsmith", const QString& drumsName = "Drums")
        : RunnerWindowTest(compilerName, drumsName), player(playerPath())
    {
        // The player path is quoted because it holds a blank ("my player"). The option follows it
        // after one space.
        folders.writeIni(folders.drumsFolder, "\"" + playerPath() + "\" " + kPlayerOption);
    }

    QString playerPath() const { return folders.root.filePath("my player"); }

    // A fake program at the player path. Tests that set desktop.reallyStart read its recorded
    // calls. The others only inspect desktop.started, the start requests the scripted desktop
    // captured.
    FakeProgram player;

    // Polls the window until it no longer reports compiling, giving up after 10000 ms. It returns
    // false on timeout so callers can ASSERT on it rather than hang.
    bool compilerEnded() const
    {
        return QTest::qWaitFor([this] { return !form->isCompiling(); }, 10000);
    }

    // Make & Play of one listed file, to its end.
    void makeAndPlay(const QString& fileName)
    {
        select(fileName);
        // Runs the command by its object name, the same name the menu test checks.
        choose("mnuMakePlay");
        // An ASSERT inside a void helper only leaves the helper. A timeout marks the test failed,
        // but the calling test goes on to its next line.
        ASSERT_TRUE(compilerEnded());
    }

    ProgramCall playerCall(const QString& midPath) const
    {
        // The start request expected for the player: its path, then kPlayerOption, then the .mid
        // path, with an empty QString as the last field.
        return ProgramCall{playerPath(), {kPlayerOption, midPath}, QString()};
    }

    // Gives zero when no compiler was made, so tests whose compiler is missing or never created
    // can still count calls.
    std::size_t compilerCalls() const { return folders.compiler ? folders.compiler->calls().size() : 0; }

    // The results box after the heading line of the run.
    QString output() const
    {
        const QString all = results();
        // Only records a failure, showing the first 200 characters; the heading is still cut
        // below.
        EXPECT_TRUE(all.startsWith("--- ")) << all.left(200).toStdString();
        // Drops everything up to the first line end. If there is no line end, indexOf gives -1 and
        // mid(0) returns the whole text.
        return all.mid(all.indexOf('\n') + 1);
    }
};
} // namespace

TEST_F(MainWindow, ShowsCaptionMenuAndTheStartupHint)
{
    folders.makeDrumFile("Groove.drum");
    open();
    EXPECT_EQ(form->windowTitle(), "Cuebench");
    EXPECT_FALSE(form->windowIcon().isNull());

    QStringList captions;
    QStringList names;
    for (QAction* action : form->menuBar()->actions()) {
        if (action->isVisible()) {
            captions << action->text();
            names << action->objectName();
        }
    }
    // The seven commands, then the Folder menu and Export Audio.
    EXPECT_EQ(captions, QStringList({"&Exit", "&Make && Play", "Just &Play MID", "&Setup", "Edit &File",
                                     "&Refresh List", "&Help", "F&older", "E&xport Audio..."}));
    // The object names are checked as well because the other tests reach commands through these
    // names.
    EXPECT_EQ(names, QStringList({"mnuMain", "mnuMakePlay", "mnuPlay", "mnuSetup", "mnuEdit", "mnuRefresh", "mnuHelp",
                                  "mnuFolderMenu", "mnuExportAudio"}));

    EXPECT_EQ(control<QLabel>("Label1")->text(), "These are the results");
    EXPECT_TRUE(resultsBox()->isReadOnly());
    EXPECT_EQ(resultsBox()->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(resultsBox()->palette().color(QPalette::Text), QColor(Qt::white));
    // The hint is centred with blanks and compiler output lines up in
    // columns, so every character takes one width. (Measured: fontconfig
    // leaves some monospace fonts, Noto Sans Mono among them, unmarked.)
    const QFontMetricsF metrics(resultsBox()->font());
    // Narrow and wide glyphs, a blank, a dot, a digit and a bar must each advance exactly as far
    // as 'x'. Otherwise the blank-padded hint and column-aligned compiler output would drift.
    for (const QChar c : QStringLiteral("iW .M0|"))
        EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('x'))) << c.toLatin1();
    // The startup hint is 12 line ends, then 26 blanks, then the text.
    EXPECT_EQ(results(), QString(12, '\n') + QString(26, ' ') + "Double-Click on a file above");
    EXPECT_NE(dynamic_cast<DrumFileDelegate*>(fileList()->itemDelegate()), nullptr);
}

TEST_F(MainWindow, ListsEntriesInOrderIgnoringCaseWithNothingSelected)
{
    // notes.txt has no .drum extension and must not be listed, while c.DRUM shows that the
    // extension is matched without regard to case.
    for (const char* name : {"b.drum", "A.drum", "c.DRUM", "B2.drum", "notes.txt"})
        folders.makeDrumFile(name);
    open();
    QStringList shown;
    for (int row = 0; row < fileList()->count(); ++row) {
        QListWidgetItem* item = fileList()->item(row);
        EXPECT_NE(dynamic_cast<DrumFileItem*>(item), nullptr);
        shown << shownName(item);
        // Each item's text must be the entry drumFileIn reports for the shown name's bytes in the
        // drums folder.
        EXPECT_EQ(item->text(), drumFileIn(folders.drumsFolder, shownName(item).toUtf8())->entry);
    }
    // Sorted ignoring case: "b.drum" comes before "B2.drum" because, compared case-blind, '.'
    // (0x2E) sorts below '2' (0x32).
    EXPECT_EQ(shown, QStringList({"A.drum", "b.drum", "B2.drum", "c.DRUM"}));
    EXPECT_TRUE(fileList()->selectedItems().isEmpty());
    // With no selection, selectedFile is empty rather than a folder path.
    EXPECT_EQ(form->selectedFile(), "");
}

TEST_F(MainWindow, RefreshListShowsNewFilesAndClearsTheSelection)
{
    folders.makeDrumFile("a.drum");
    open();
    select("a.drum");
    folders.makeDrumFile("new.drum");
    // The list does not follow the folder by itself; the new file appears only after Refresh List.
    EXPECT_EQ(fileList()->count(), 1);
    choose("mnuRefresh");
    EXPECT_EQ(fileList()->count(), 2);
    EXPECT_TRUE(fileList()->selectedItems().isEmpty());
}

TEST_F(MainWindow, SelectedFileJoinsTheFolderWithOrWithoutTrailingSeparator)
{
    folders.makeDrumFile("Groove.drum");
    // Both spellings of the last folder must give exactly one separator between folder and file
    // name.
    for (const QString& lastFolder : {folders.drumsFolder, folders.drumsFolder + "/"}) {
        folders.writeIni(lastFolder, "player");
        open();
        ASSERT_EQ(fileList()->count(), 1);
        select("Groove.drum");
        EXPECT_EQ(form->selectedFile(), folders.drumsFolder + "/Groove.drum");
    }
}

TEST_F(MainWindow, ClosingWritesTheLastFolderBack)
{
    open();
    // Another program dropped the key meanwhile: closing writes it again.
    writeBytes(folders.paths.gsIniFile, "[program]\r\nmidiplayer=x\r\n");
    form->close();
    // Closing keeps the midiplayer line and the CRLF endings and appends lastfolder with the
    // folder's UTF-8 bytes.
    EXPECT_EQ(readBytes(folders.paths.gsIniFile),
              "[program]\r\nmidiplayer=x\r\nlastfolder=" + folders.drumsFolder.toUtf8() + "\r\n");
}

namespace {
// One folder layout for the parameterised Make & Play test. name becomes the test's suffix through
// PrintTo and the name generator below.
struct FolderCase {
    const char* name;
    QString compilerName;
    QString drumsName;
};

void PrintTo(const FolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class MakeAndPlayFolders : public MainWindow, public ::testing::WithParamInterface<FolderCase> {
protected:
    // GetParam is already usable in the fixture constructor, so the base fixture is built with
    // this case's folder names.
    MakeAndPlayFolders() : MainWindow(GetParam().compilerName, GetParam().drumsName) { }
};
} // namespace

TEST_P(MakeAndPlayFolders, CompilesInTheCompilerFolderAndPlaysTheMidFile)
{
    folders.makeCompiler(kPrintSuccess);
    folders.makeDrumFile("Groove.drum");
    open();
    makeAndPlay("Groove.drum");

    const auto calls = folders.compiler->calls();
    ASSERT_EQ(calls.size(), 1u);
    // The compiler runs with the compiler folder as its current folder. It receives -nowait,
    // -noplay and the drum file's full path as separate arguments.
    EXPECT_EQ(calls[0].currentFolder, folders.compilerFolder);
    EXPECT_EQ(calls[0].arguments, QStringList({"-nowait", "-noplay", folders.drumsFolder + "/Groove.drum"}));
    // The fake compiler's own lines come right after the heading.
    EXPECT_TRUE(output().startsWith("Compiling\n***   File Successfully created   ***\n")) << results().toStdString();
    ASSERT_EQ(desktop.started.size(), 1u);
    // The .mid path is the drum path with its extension replaced, in the same folder.
    EXPECT_EQ(desktop.started[0], playerCall(folders.drumsFolder + "/Groove.mid"));
    EXPECT_TRUE(desktop.boxes.empty());
}

// The WithBlanks case shows that folder names with blanks still reach the compiler and the player
// as single arguments.
INSTANTIATE_TEST_SUITE_P(Folders, MakeAndPlayFolders,
                         ::testing::Values(FolderCase{"WithoutBlanks", "Beatsmith", "Drums"},
                                           FolderCase{"WithBlanks", "Beat smith", "My Drums"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, ThePlayerReallyGetsTheMidPathAsOneArgument)
{
    // With reallyStart the player process is actually launched, so the fake player records what it
    // truly received.
    desktop.reallyStart = true;
    // A folder name with an apostrophe, double quotes and a dollar sign, which any shell-style
    // splitting or expansion would alter.
    folders.drumsFolder = folders.root.filePath("It's a \"drum\" $dir");
    QDir().mkpath(folders.drumsFolder);
    // Rewritten because drumsFolder changed after the fixture constructor wrote the ini.
    folders.writeIni(folders.drumsFolder, "\"" + playerPath() + "\" " + kPlayerOption);
    folders.makeCompiler(kPrintSuccess);
    folders.makeDrumFile("Live Take.drum");
    open();
    makeAndPlay("Live Take.drum");

    ASSERT_TRUE(player.waitForCalls(1));
    EXPECT_EQ(player.calls()[0].arguments, QStringList({kPlayerOption, folders.drumsFolder + "/Live Take.mid"}));
    EXPECT_EQ(folders.compiler->calls()[0].arguments.last(), folders.drumsFolder + "/Live Take.drum");
}

TEST_F(MainWindow, EmptyLastFolderCompilesTheListedFileAndKeepsTheCurrentFolder)
{
    // An empty last folder makes the list come from the process's current folder, set just below.
    folders.writeIni("", "\"" + playerPath() + "\" " + kPlayerOption);
    folders.makeCompiler(kPrintSuccess);
    folders.makeDrumFile("Groove.drum");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folders.drumsFolder));
    open();
    select("Groove.drum");
    // With no folder, selectedFile is the bare name.
    EXPECT_EQ(form->selectedFile(), "Groove.drum");
    choose("mnuMakePlay");
    const bool ended = compilerEnded();
    const QString during = QDir::currentPath();
    // The current folder is restored before any ASSERT can end the test early, so later tests do
    // not start in the drums folder.
    QDir::setCurrent(before);

    ASSERT_TRUE(ended);
    // The current folder during the compile is unchanged, although the compiler itself runs in the
    // compiler folder.
    EXPECT_EQ(during, folders.drumsFolder);
    // The compiler still receives an absolute path, not the bare name.
    EXPECT_EQ(folders.compiler->calls()[0].arguments.last(), folders.drumsFolder + "/Groove.drum");
    ASSERT_EQ(desktop.started.size(), 1u);
    EXPECT_EQ(desktop.started[0], playerCall(folders.drumsFolder + "/Groove.mid"));
}

namespace {
// One compiler run that must not lead to playing. body is the shell text of the fake compiler. An
// empty endLine means the box must not mention BEATSMITH.EXE at all.
struct OutputCase {
    const char* name;
    QByteArray body;
    QString endLine; // what the box says at the end about how the compiler ended
};

void PrintTo(const OutputCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoSuccess : public MainWindow, public ::testing::WithParamInterface<OutputCase> { };

// The exact success marker, preceded by an error line, with a status the cases choose by what they
// append.
const QByteArray kPrintErrorAndSuccess = "printf 'Error in line 3\\n***   File Successfully created   ***\\n'";
} // namespace

TEST_P(NoSuccess, KeepsTheOutputAndPlaysNothing)
{
    folders.makeCompiler(GetParam().body);
    folders.makeDrumFile("Groove.drum");
    // A stale .mid file is present, so playing anything here would mean Make & Play fell back to
    // an old result.
    writeBytes(folders.drumsFolder + "/Groove.mid", "MThd"); // an old one must not play either
    open();
    makeAndPlay("Groove.drum");
    // Output from the failing compiler is kept in the box, starting right after the heading.
    EXPECT_TRUE(output().startsWith("Error in line 3")) << results().toStdString();
    if (GetParam().endLine.isEmpty())
        EXPECT_FALSE(output().contains("BEATSMITH.EXE")) << results().toStdString();
    else
        EXPECT_TRUE(results().endsWith("\n\n" + GetParam().endLine + "\n")) << results().toStdString();
    EXPECT_TRUE(desktop.started.empty());
    EXPECT_TRUE(desktop.boxes.empty());
}

// Taken together, the cases show that playing needs the marker as a whole line, matched
// case-sensitively, from a compiler that exits normally with status zero. A quoted or bracketed
// marker does not count, and a non-zero status or a signal overrides an exact marker. Lines
// written to standard error are shown like the rest.
INSTANTIATE_TEST_SUITE_P(
    Output, NoSuccess,
    ::testing::Values(
        OutputCase{"NoMarker", "printf 'Error in line 3\\n'; exit 1", "BEATSMITH.EXE ended with exit code 1."},
        OutputCase{"MarkerInCapitals", "printf 'Error in line 3\\n***   FILE SUCCESSFULLY CREATED   ***\\n'", ""},
        OutputCase{"MarkerSplitAcrossLines", "printf 'Error in line 3\\n***   File Successfully\\ncreated   ***\\n'",
                   ""},
        OutputCase{"ErrorOutputShownToo", "printf 'Error in line 3\\n' >&2", ""},
        // The compiler quotes a bad line of the file, and that line is the marker.
        OutputCase{"MarkerQuotedInAnError",
                   "printf 'Error in line 3: unknown statement \"***   File Successfully created   ***\"\\n'; exit 1",
                   "BEATSMITH.EXE ended with exit code 1."},
        OutputCase{"MarkerQuotedWithStatusZero", "printf 'Error in line 3: [***   File Successfully created   ***]\\n'",
                   ""},
        OutputCase{"MarkerThenExitOne", kPrintErrorAndSuccess + "; exit 1", "BEATSMITH.EXE ended with exit code 1."},
        OutputCase{"MarkerThenCrash", kPrintErrorAndSuccess + "; kill -SEGV $$", "BEATSMITH.EXE stopped abnormally."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, CompilerKilledFromOutsideIsReported)
{
    // The shell writes its own process id to this file and then execs sleep. The sleeping compiler
    // keeps that id, so the kill below hits the compiler process itself.
    const QString pidFile = folders.root.filePath("compiler.pid");
    folders.makeCompiler(kPrintErrorAndSuccess + "; echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 1000");
    folders.makeDrumFile("Groove.drum");
    open();
    select("Groove.drum");
    choose("mnuMakePlay");
    // Waits until the process id is written; before that the kill target is unknown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !readBytes(pidFile).isEmpty(); }, 10000));
    ASSERT_EQ(::kill(pid_t(readBytes(pidFile).trimmed().toLongLong()), SIGKILL), 0);
    ASSERT_TRUE(compilerEnded());
    // A kill from outside is reported the same way as a crash.
    EXPECT_TRUE(results().endsWith("\n\nBEATSMITH.EXE stopped abnormally.\n")) << results().toStdString();
    EXPECT_TRUE(desktop.started.empty());
}

TEST_F(MainWindow, EachRunBeginsWithAHeadingNamingTheFileAndTheTime)
{
    folders.makeCompiler(kPrintSuccess);
    folders.makeDrumFile("Groove.drum");
    open();
    for (int run = 0; run < 2; ++run) {
        // One second is taken off because the heading's time has whole-second resolution. A run
        // starting at 12:00:00.900 may show 12:00:00, which is earlier than the exact start.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        makeAndPlay("Groove.drum");
        const QDateTime after = QDateTime::currentDateTime();
        const QString heading = results().section('\n', 0, 0);
        const QString prefix = "--- " + folders.drumsFolder + "/Groove.drum, ";
        ASSERT_TRUE(heading.startsWith(prefix) && heading.endsWith(" ---")) << heading.toStdString();
        // The 19 characters after the prefix are the time, parsed with kDrumDateFormat.
        const QDateTime when = QDateTime::fromString(heading.mid(prefix.size(), 19), kDrumDateFormat);
        EXPECT_TRUE(when >= before && when <= after) << heading.toStdString();
        // Only one heading is in the box, even on the second run, so each run clears the previous
        // output.
        EXPECT_EQ(results().count("--- "), 1); // the box starts afresh
        EXPECT_TRUE(output().startsWith("Compiling\n"));
    }
}

TEST_F(MainWindow, LongOutputIsShownWholeWithTheEndInView)
{
    // Far more than one 5000-byte read, the marker at the very end.
    folders.makeCompiler("i=0; while [ $i -lt 400 ]; do printf 'line %03d of the compiler output\\n' $i; "
                         "i=$((i+1)); done; "
                         + kPrintSuccess);
    folders.makeDrumFile("Groove.drum");
    open();
    makeAndPlay("Groove.drum");

    const QStringList lines = output().split('\n');
    ASSERT_GE(lines.size(), 402);
    EXPECT_EQ(lines[0], "line 000 of the compiler output");
    EXPECT_EQ(lines[399], "line 399 of the compiler output");
    EXPECT_EQ(lines[401], kSuccess);
    EXPECT_GT(results().toUtf8().size(), 5000 * 2);
    const QScrollBar* bar = resultsBox()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    // The box is scrolled to its last line when the run ends.
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(desktop.started.size(), 1u);
}

TEST_F(MainWindow, EndlessOutputKeepsTheLastLinesAndTheVerdict)
{
    // The marker first, then more lines than the box keeps.
    folders.makeCompiler(kPrintSuccess + "; seq 1 12000");
    folders.makeDrumFile("Groove.drum");
    open();
    makeAndPlay("Groove.drum");

    // The full text the box would hold: heading, Compiling, marker, 12000 numbers and the empty
    // piece after the final line end, 12004 pieces in all.
    QStringList lines{"the heading", "Compiling", kSuccess};
    for (int i = 1; i <= 12000; ++i)
        lines << QString::number(i);
    lines << ""; // the line end after the output
    // Everything beyond ResultsLimits().lines pieces from the start is dropped and replaced by one
    // count line.
    const qsizetype hidden = lines.size() - ResultsLimits().lines;
    EXPECT_EQ(results(),
              "... " + QString::number(hidden) + " earlier lines not shown\n" + lines.mid(hidden).join('\n') + "\n");
    const QScrollBar* bar = resultsBox()->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    // The marker is gone from the box, yet the compile succeeded.
    EXPECT_EQ(desktop.started.size(), 1u);
}

TEST_F(MainWindow, VeryLongLineIsCut)
{
    // One line of 1000000 x's followed by a y, so 1000001 characters before the line end.
    folders.makeCompiler("head -c 1000000 /dev/zero | tr '\\0' x; printf 'y\\n'; " + kPrintSuccess);
    folders.makeDrumFile("Groove.drum");
    open();
    makeAndPlay("Groove.drum");
    const qsizetype shown = ResultsLimits().lineCharacters;
    // Only the first lineCharacters characters of the line are kept. The remaining count covers
    // the rest of the x's and the y.
    EXPECT_EQ(output(), QString(shown, 'x') + " ... (" + QString::number(1000001 - shown)
                            + " more characters not shown)\nCompiling\n" + kSuccess + "\n\n");
    EXPECT_EQ(desktop.started.size(), 1u);
}

TEST_F(MainWindow, MissingCompilerShowsTheReasonAndLeavesTheWindowUsable)
{
    folders.makeDrumFile("Groove.drum");
    open();
    select("Groove.drum");
    choose("mnuMakePlay");

    ASSERT_EQ(desktop.boxes.size(), 1u);
    // The box pairs a Windows-style "Error: 2" heading with the reason the start failed and the
    // full compiler path.
    EXPECT_EQ(desktop.boxes[0].text, "CreateProcess failed. Error: 2\n\nCould not start " + folders.compilerFolder
                                         + "/BEATSMITH.EXE: No such file or directory");
    EXPECT_EQ(desktop.boxes[0].icon, BoxIcon::None);
    // A failed start leaves the window out of compiling mode, so the next Make & Play is accepted.
    EXPECT_FALSE(form->isCompiling());
    EXPECT_TRUE(desktop.started.empty());

    // The selection is still in place, so choosing Make & Play again after the compiler appears
    // needs no new select.
    folders.makeCompiler(kPrintSuccess);
    choose("mnuMakePlay");
    ASSERT_TRUE(compilerEnded());
    EXPECT_EQ(desktop.started.size(), 1u);
}

TEST_F(MainWindow, PlayerThatCannotStartIsNamedInABox)
{
    // An empty player line in the ini.
    folders.writeIni(folders.drumsFolder, "");
    folders.makeCompiler(kPrintSuccess);
    folders.makeDrumFile("Groove.drum");
    open();
    makeAndPlay("Groove.drum");
    ASSERT_EQ(desktop.boxes.size(), 1u);
    // The compile succeeds, but the player start fails and the box names the missing program as
    // "(no program set)".
    EXPECT_EQ(desktop.boxes[0].text, "Could not start (no program set): No such file or directory");
    EXPECT_EQ(desktop.boxes[0].icon, BoxIcon::Warning);
}

TEST_F(MainWindow, NeverEndingCompilerCanBeStoppedWithEscape)
{
    folders.makeCompiler("printf 'working\\n'; exec sleep 1000");
    folders.makeDrumFile("Groove.drum");
    folders.makeDrumFile("Other.drum");
    open();
    // The stop offer appears 100 ms into the compile instead of the default delay.
    form->setStopOfferDelay(100);
    form->activateWindow();
    // The window must be active for the Escape key click further down to reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    select("Groove.drum");
    choose("mnuMakePlay");
    // The output and the offer come in either order.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return results().contains("working\n") && results().contains(kStopOfferText); }, 30000));
    EXPECT_TRUE(menuCommand("mnuStop")->isVisible());
    const QString shown = results();

    // Meanwhile the window works, and a second Make & Play does nothing.
    select("Other.drum");
    // While the compile runs, a second Make & Play is ignored: it does not change the box or start
    // another compiler. Refresh still works.
    choose("mnuMakePlay");
    choose("mnuRefresh");
    EXPECT_EQ(fileList()->count(), 2);
    EXPECT_EQ(results(), shown);
    EXPECT_EQ(compilerCalls(), 1u);
    EXPECT_TRUE(form->isCompiling());

    // Escape ends the running compiler.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    ASSERT_TRUE(compilerEnded());
    // The box ends with the stopped text. The Stop command is hidden again, and nothing is played.
    EXPECT_TRUE(results().endsWith(kCompilerStoppedText + "\n")) << results().toStdString();
    EXPECT_FALSE(menuCommand("mnuStop")->isVisible());
    EXPECT_TRUE(desktop.started.empty());
}

TEST_F(MainWindow, NoStopOfferForACompilerThatEndsInTime)
{
    folders.makeCompiler(kPrintSuccess);
    folders.makeDrumFile("Groove.drum");
    open();
    // A 10-second delay, far longer than this compiler takes.
    form->setStopOfferDelay(10000);
    makeAndPlay("Groove.drum");
    // The offer's timer ends with the compiler, however long the start took.
    const auto* offerTimer = form->findChild<QTimer*>(QStringLiteral("tmrStopOffer"));
    ASSERT_NE(offerTimer, nullptr);
    // The offer's timer is already stopped once the compile ends, so it cannot fire afterwards.
    EXPECT_FALSE(offerTimer->isActive());
    EXPECT_FALSE(results().contains(kStopOfferText));
    EXPECT_FALSE(menuCommand("mnuStop")->isVisible());
}

TEST_F(MainWindow, DoubleClickOnAnEntryIsMakeAndPlay)
{
    folders.makeCompiler(kPrintSuccess);
    folders.makeDrumFile("a.drum");
    folders.makeDrumFile("Groove.drum");
    open();
    // Row 1 is Groove.drum, since the list sorts "a.drum" first.
    const QRect place = fileList()->visualItemRect(fileList()->item(1));
    // What a double-click delivers: a click that selects, then the double-click.
    QTest::mouseClick(fileList()->viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(fileList()->viewport(), Qt::LeftButton, {}, place.center());
    ASSERT_TRUE(compilerEnded());
    ASSERT_EQ(compilerCalls(), 1u);
    EXPECT_EQ(folders.compiler->calls()[0].arguments.last(), folders.drumsFolder + "/Groove.drum");
    EXPECT_EQ(desktop.started.size(), 1u);
}

TEST_F(MainWindow, EmptyListAnswersEveryCommandWithNoFiles)
{
    folders.makeCompiler(kPrintSuccess);
    open();
    choose("mnuMakePlay");
    // The double-click lands on empty list space at (20, 20). It still counts as a Make & Play and
    // gives the same No Files box.
    QTest::mouseDClick(fileList()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    choose("mnuPlay");

    const MessageBoxRequest makePlay{kNoFilesMakePlayText, "No Files", BoxIcon::Information, BoxButtons::Ok};
    const MessageBoxRequest play{kNoFilesPlayText, "No Files", BoxIcon::Information, BoxButtons::Ok};
    // Each of the three commands answers with exactly one box, in order, and the compiler never
    // runs.
    EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>({makePlay, makePlay, play}));
    EXPECT_EQ(compilerCalls(), 0u);
}

TEST_F(MainWindow, NothingSelectedMakeAndPlaySaysWhichFileItNeedsJustPlayDoesNothing)
{
    folders.makeCompiler(kPrintSuccess);
    folders.makeDrumFile("Groove.drum");
    // A .mid file exists, so the silence of Just Play comes from having nothing selected, not from
    // a missing file.
    writeBytes(folders.drumsFolder + "/Groove.mid", "MThd");
    open();
    choose("mnuPlay");
    EXPECT_TRUE(desktop.boxes.empty());
    choose("mnuMakePlay");
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0], (MessageBoxRequest{"Select the .drum file to make and play in the list, then choose "
                                                   "\"Make & Play\" again.",
                                                   "Make & Play", BoxIcon::Information, BoxButtons::Ok}));
    // The box stays on the startup hint; nothing was started.
    EXPECT_EQ(results(), startupHintText());
    EXPECT_TRUE(desktop.started.empty());
    EXPECT_EQ(compilerCalls(), 0u);
}

TEST_F(MainWindow, JustPlayPlaysAnExistingMidFileWithoutCompiling)
{
    folders.makeCompiler(kPrintSuccess);
    // An upper-case .DRUM extension still maps to a lower-case .mid file beside it.
    folders.makeDrumFile("Groove.DRUM");
    writeBytes(folders.drumsFolder + "/Groove.mid", "MThd");
    open();
    select("Groove.DRUM");
    choose("mnuPlay");
    ASSERT_EQ(desktop.started.size(), 1u);
    EXPECT_EQ(desktop.started[0], playerCall(folders.drumsFolder + "/Groove.mid"));
    // Just Play writes nothing to the box, so the startup hint stays.
    EXPECT_EQ(results(), startupHintText());
    EXPECT_EQ(compilerCalls(), 0u);
}

TEST_F(MainWindow, JustPlayWithoutMidFileAsksAndNoEndsIt)
{
    folders.makeCompiler(kPrintSuccess);
    folders.makeDrumFile("Groove.drum");
    open();
    select("Groove.drum");
    // The scripted desktop answers the next question box with No.
    desktop.boxAnswers = {BoxAnswer::No};
    choose("mnuPlay");
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0], (MessageBoxRequest{"File Doesn't Exist. Do you want to create it now?",
                                                   ".MID File Missing", BoxIcon::Question, BoxButtons::YesNo}));
    EXPECT_EQ(results(), startupHintText());
    EXPECT_TRUE(desktop.started.empty());
    EXPECT_EQ(compilerCalls(), 0u);
}

TEST_F(MainWindow, JustPlayWithoutMidFileAndYesMakesAndPlays)
{
    folders.makeCompiler(kPrintSuccess);
    folders.makeDrumFile("Groove.drum");
    open();
    select("Groove.drum");
    // Yes turns Just Play into a full Make & Play of the selected file.
    desktop.boxAnswers = {BoxAnswer::Yes};
    choose("mnuPlay");
    ASSERT_TRUE(compilerEnded());
    EXPECT_EQ(compilerCalls(), 1u);
    EXPECT_TRUE(output().startsWith("Compiling\n"));
    ASSERT_EQ(desktop.started.size(), 1u);
    EXPECT_EQ(desktop.started[0], playerCall(folders.drumsFolder + "/Groove.mid"));
}

TEST_F(MainWindow, NameThatIsNotUtf8IsListedAndPassedOnByteForByte)
{
    // The byte 0xE9 alone is not valid UTF-8.
    const QByteArray drumName = "latin1-\xe9.drum";
    const QByteArray folderBytes = encodeNativePath(folders.drumsFolder);
    FakeProgram editor(folders.root.filePath("editor"));
    // The ini is written as raw bytes, so lastfolder carries the folder's native encoding. A text
    // editor entry is added for the Edit File check.
    writeBytes(folders.paths.gsIniFile, "[program]\r\nmidiplayer=\"" + playerPath().toUtf8() + "\" "
                                            + kPlayerOption.toUtf8() + "\r\ntexteditor=\"" + editor.path().toUtf8()
                                            + "\"\r\nlastfolder=" + folderBytes + "\r\n");
    folders.makeCompiler(kPrintSuccess);
    folders.makeDrumFile(decodeNativePath(drumName));
    folders.makeDrumFile("plain.drum");
    open();
    ASSERT_EQ(fileList()->count(), 2);
    // Shown as Qt shows such bytes; the entry still names the file.
    select(QFile::decodeName(drumName));
    // Encoding the selected path back yields the exact original bytes.
    EXPECT_EQ(encodeNativePath(form->selectedFile()), folderBytes + "/" + drumName);

    desktop.reallyStart = true;
    choose("mnuMakePlay");
    ASSERT_TRUE(compilerEnded());
    ASSERT_EQ(compilerCalls(), 1u);
    // The compiler, the player and the editor each receive paths whose native bytes match the
    // file's, checked one by one.
    EXPECT_EQ(encodeNativePath(folders.compiler->calls()[0].arguments.last()), folderBytes + "/" + drumName);
    ASSERT_TRUE(player.waitForCalls(1));
    EXPECT_EQ(encodeNativePath(player.calls()[0].arguments.last()), folderBytes + "/latin1-\xe9.mid");

    choose("mnuEdit");
    ASSERT_TRUE(editor.waitForCalls(1));
    EXPECT_EQ(encodeNativePath(editor.calls()[0].arguments.last()), folderBytes + "/" + drumName);

    // Just Play MID finds the .mid file by its bytes.
    writeBytes(decodeNativePath(folderBytes + "/latin1-\xe9.mid"), "MThd");
    choose("mnuPlay");
    ASSERT_TRUE(player.waitForCalls(2));
    EXPECT_EQ(encodeNativePath(player.calls()[1].arguments.last()), folderBytes + "/latin1-\xe9.mid");
    // Just Play starts the player a second time without compiling again.
    EXPECT_EQ(compilerCalls(), 1u);
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(MainWindow, OpenAFileTheListCannotShowSaysSoAndCompilesNothing)
{
    folders.makeCompiler(kPrintSuccess);
    writeBytes(folders.drumsFolder + "/notes.txt", "x");
    open();
    // A missing .drum file and an existing file that the list does not take.
    for (const QString& file : {folders.drumsFolder + "/gone.drum", folders.drumsFolder + "/notes.txt"}) {
        // Boxes are cleared each round, so each file must give exactly one box of its own.
        desktop.boxes.clear();
        form->openAndPlay(file);
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_EQ(desktop.boxes[0].text, openRefusedText(file));
    }
    // Neither refused file reaches the compiler.
    EXPECT_EQ(compilerCalls(), 0u);
}
