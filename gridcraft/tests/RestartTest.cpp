// A new number of columns: the builder still ends, but first starts the
// next one, which takes over the line, the header and the opened definition.
#include "gridcraft/tests/CommandWindowFixture.h"
#include "gridcraft/core/FileCommands.h"
#include "gridcraft/core/RawLine.h"
#include "gridcraft/core/RestartState.h"
#include "support/testkit/TestFiles.h"
#include "gridcraft/frmRAWsetup.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

namespace {

class Restart : public CommandWindow {
protected:
    // `MaxGridcraftNotes` starts at 32 in the INI file. `programFile` points at the fake program,
    // so a restart calls it.
    void SetUp() override
    {
        writeBytes(folder.filePath(QStringLiteral("BEATSMITH.INI")), "[program]\r\nMaxGridcraftNotes=32\r\n");
        globals.programFile = next.path();
    }
    // SETUP with a new maximum, answered Yes.
    void newMaximum(const QString& maximum)
    {
        // The Yes answers the question asked after SETUP. The dialog handler is registered before
        // the click that opens the dialog.
        desktop.boxAnswers.push_back(BoxAnswer::Yes);
        whenShown<frmRAWsetup>([maximum](frmRAWsetup& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("cboMaxNotes"))->setCurrentText(maximum);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        });
        QTest::mouseClick(button("cmdSetup"), Qt::LeftButton);
    }

    QTemporaryDir drums;
    FakeProgram next{folder.filePath(QStringLiteral("gridcraft"))};
};

TEST_F(Restart, TheNextBuilderStartsWithTheLineAndTheOpenedDefinition)
{
    const QString drum = drums.filePath(QStringLiteral("mine.drum"));
    writeBytes(drum, "RAW [groove]=48X,45,45\r\n[groove]\r\n");
    open();
    ASSERT_TRUE(w().openRawDefinition(drum, QStringLiteral("groove")));
    // Changes the line without saving, so the handed-over state must carry an unsaved edit.
    QTest::mouseClick(chkVoice('B', 1), Qt::LeftButton); // not saved
    globals.gsTestHeader = QStringLiteral("' mine\r\nSET TEMPO=80");
    const QString line = rawLine();

    // The desktop really starts the program here, so `next` receives the call.
    desktop.reallyStart = true;
    newMaximum(QStringLiteral("48"));
    // The program ends as it did, after starting the next one.
    EXPECT_EQ(desktop.exitRequests, 1);
    ASSERT_EQ(desktop.started.size(), 1u);
    const ProgramCall call = desktop.started[0];
    ASSERT_TRUE(next.waitForCalls(1));
    EXPECT_EQ(next.calls()[0].arguments, call.arguments);
    EXPECT_EQ(call.program, next.path());
    // Two arguments: `--restore`, then the path of the state file.
    ASSERT_EQ(call.arguments.size(), 2);
    EXPECT_EQ(call.arguments[0], QStringLiteral("--restore"));
    const QString stateFile = call.arguments[1];
    const std::optional<RestartState> handed = restartStateFromBytes(readBytes(stateFile));
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->rawLine, line);
    EXPECT_EQ(handed->testHeader, QStringLiteral("' mine\r\nSET TEMPO=80"));
    ASSERT_TRUE(handed->opened);
    EXPECT_EQ(handed->opened->path, drum);
    // `savedLine` holds the file's notes, not the edited line. Comparing the two is how the next
    // builder knows there is an unsaved change.
    EXPECT_EQ(handed->opened->savedLine, QStringLiteral("48X,45,45"));

    // The next builder, with 48 columns, takes it over and removes the file.
    globals = GridcraftGlobals();
    desktop.boxes.clear();
    open(48);
    ASSERT_TRUE(w().restoreHandedOver(stateFile));
    EXPECT_FALSE(QFile::exists(stateFile));
    EXPECT_EQ(columns(), 48);
    EXPECT_EQ(rawLine(), line);
    // The three notes fill three of the 48 columns.
    EXPECT_EQ(w().noteCount(), 3);
    EXPECT_EQ(enabledColumns(), 3);
    EXPECT_EQ(globals.gsTestHeader, QStringLiteral("' mine\r\nSET TEMPO=80"));
    // The `*` marks the change that came over unsaved.
    EXPECT_EQ(w().windowTitle(), QStringLiteral("Build RAW Patterns / Rudiments - *groove (mine.drum)"));
    // The restore leaves Undo disabled.
    EXPECT_FALSE(menu("mnuUndo")->isEnabled());
    // Its Save puts the unsaved change into the file.
    menu("mnuSave")->trigger();
    // The edit replaces the notes, and the line that uses `[groove]` stays as it was.
    EXPECT_EQ(readBytes(drum), "RAW [groove]=48X,45>A+B,45\r\n[groove]\r\n");
    // No question is asked, because the file has not changed on disk since it was opened.
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(Restart, ALineLongerThanTheNewMaximumIsRefusedAndStaysOnTheClipboard)
{
    open(40);
    // 40 notes, more than the 32 the next builder will allow.
    w().SetNumberOfNotes(40);
    const QString line = rawLine();
    newMaximum(QStringLiteral("32"));
    // The start is recorded; its second argument is the state file.
    ASSERT_EQ(desktop.started.size(), 1u);
    const QString stateFile = desktop.started[0].arguments[1];

    open(32);
    desktop.boxes.clear();
    EXPECT_FALSE(w().restoreHandedOver(stateFile));
    const MessageBoxRequest pasteLimit{
        QStringLiteral("Too many notes in that string.\n\nThis can only handle 32 notes at a time"),
        QStringLiteral("Too Many Notes!"), BoxIcon::Information, BoxButtons::Ok};
    EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{pasteLimit});
    // The refused line stays on the clipboard, so it can still be pasted.
    EXPECT_EQ(desktop.clipboardTexts.back(), line);
    EXPECT_EQ(rawLine(), kDefaultRawLine);
    EXPECT_EQ(w().openedDefinition(), nullptr);
}

TEST_F(Restart, WithoutTheAnswerYesNothingStarts)
{
    open();
    desktop.boxAnswers.push_back(BoxAnswer::No);
    whenShown<frmRAWsetup>([](frmRAWsetup& dialog) {
        dialog.findChild<QComboBox*>(QStringLiteral("cboMaxNotes"))->setCurrentText(QStringLiteral("40"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    QTest::mouseClick(button("cmdSetup"), Qt::LeftButton);
    EXPECT_TRUE(desktop.started.empty());
    EXPECT_EQ(desktop.exitRequests, 0);
}

TEST_F(Restart, ANextBuilderThatCannotStartIsReportedAndTheStateRemoved)
{
    // No program exists at this path, so the start fails.
    globals.programFile = folder.filePath(QStringLiteral("no-such-gridcraft"));
    open();
    newMaximum(QStringLiteral("40"));
    ASSERT_EQ(desktop.started.size(), 1u);
    // The state file is removed after the failed start.
    EXPECT_FALSE(QFile::exists(desktop.started[0].arguments[1]));
    ASSERT_EQ(desktop.boxes.size(), 2u); // the question, then the failure
    EXPECT_TRUE(desktop.boxes[1].text.startsWith(QStringLiteral("Could not start ")));
    // The builder still asks to exit after the failed start.
    EXPECT_EQ(desktop.exitRequests, 1);
}

TEST_F(Restart, AStateFileThatCannotBeReadIsSaid)
{
    open();
    const QString notState = folder.filePath(QStringLiteral("notes.txt"));
    writeBytes(notState, "just notes");
    EXPECT_FALSE(w().restoreHandedOver(notState));
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].title, QStringLiteral("gridcraft_tests"));
    // A file that could not be read as state is left where it is.
    EXPECT_TRUE(QFile::exists(notState));
    EXPECT_EQ(rawLine(), kDefaultRawLine);
}

// A Save of the restored line goes only into a .drum file: the state names
// the file, and anyone could have written it.
TEST_F(Restart, ARestoredDefinitionThatIsNoDrumFileKeepsOnlyTheLine)
{
    const QString notes = drums.filePath(QStringLiteral("notes.txt"));
    writeBytes(notes, "RAW [groove]=48X\r\n");
    // A state naming a `.txt` file, with a digest that matches its bytes.
    const RestartState state{QStringLiteral("48X,45"), QString(),
                             OpenedDefinition{notes, "groove", fileDigest("RAW [groove]=48X\r\n"),
                                              QStringLiteral("48X")}};
    open();
    ASSERT_TRUE(w().restoreHandedOver(writeRestartFile(state, restartFolder())));
    EXPECT_EQ(rawLine(), QStringLiteral("48X,45"));
    EXPECT_EQ(w().openedDefinition(), nullptr);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    // The box text is the one `FileCommands` gives for a file that is not a drum file, and the
    // file stays untouched.
    EXPECT_EQ(desktop.boxes[0].text, FileCommands::notADrumFileText(notes));
    EXPECT_EQ(readBytes(notes), "RAW [groove]=48X\r\n");
}

// The real program as a user starts it: a definition opened from the
// command line, SETUP with a new maximum, Yes; the builder it starts shows
// the line with the new number of columns. The user's part is played inside
// the programs by a preloaded test library (tests/driver).
TEST(GridcraftProgram, ANewMaximumRestartsTheRealProgramWithTheLine)
{
    const QString program = readyCompilerFolder() + QStringLiteral("/gridcraft");
    ASSERT_TRUE(QFile::exists(program)) << "build the gridcraft program first: " << program.toStdString();
    QTemporaryDir compiler, config, runtime, drums;
    // The compiler folder's INI file starts at 32; its value is checked again at the end.
    writeBytes(compiler.filePath(QStringLiteral("BEATSMITH.INI")), "[program]\r\nMaxGridcraftNotes=32\r\n");
    // The settings file under `XDG_CONFIG_HOME` points the program at the compiler folder.
    writeBytes(config.filePath(QStringLiteral("Stickwerks Beatsmith.conf")),
               "[General]\nExeIniLocn=" + compiler.path().toUtf8() + "\n");
    const QString drum = drums.filePath(QStringLiteral("mine.drum"));
    writeBytes(drum, "RAW [groove]=48X,45,C7>B\r\n");
    const QString report = drums.filePath(QStringLiteral("report.txt"));

    QProcess gridcraft;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // `offscreen` lets the program's windows run with no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    // The handed-over state is written under this folder, in `gridcraft-<euid>`, which is checked
    // empty at the end.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // The preloaded driver plays the user's part inside both programs. It writes the report and
    // types the maximum given below.
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(GRIDCRAFT_RESTART_DRIVER));
    environment.insert(QStringLiteral("GRIDCRAFT_DRIVER_REPORT"), report);
    environment.insert(QStringLiteral("GRIDCRAFT_DRIVER_MAXIMUM"), QStringLiteral("48"));
    gridcraft.setProcessEnvironment(environment);
    // `mine.drum` on the command line is resolved from here.
    gridcraft.setWorkingDirectory(drums.path());
    gridcraft.start(program, {QStringLiteral("mine.drum"), QStringLiteral("groove")});

    const QDeadlineTimer deadline(60000);
    // Only the second builder writes the report, so waiting for it means waiting for the restart.
    while (!QFile::exists(report) && !deadline.hasExpired())
        QTest::qWait(20);
    ASSERT_TRUE(QFile::exists(report)) << "no builder took over the line; the first one said:\n"
                                       << gridcraft.readAllStandardError().toStdString();
    // The first builder ended as it does after Yes.
    EXPECT_TRUE(gridcraft.state() == QProcess::NotRunning || gridcraft.waitForFinished(20000));
    EXPECT_EQ(gridcraft.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(gridcraft.exitCode(), 0);
    const QList<QByteArray> shown = readBytes(report).split('\n');
    // The report holds the line, the number of columns and the window title, one per line. The
    // title has no `*` because nothing was edited.
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown[0], "48X,45,C7>B");
    EXPECT_EQ(shown[1], "48");
    EXPECT_EQ(shown[2], "Build RAW Patterns / Rudiments - groove (mine.drum)");
    // The new maximum of 48 is saved into the compiler folder's INI file.
    EXPECT_EQ(iniLookup(readBytes(compiler.filePath(QStringLiteral("BEATSMITH.INI"))), QStringLiteral("program"),
                        QStringLiteral("MaxGridcraftNotes")),
              QStringLiteral("48"));
    // The handed-over state is gone with it.
    EXPECT_EQ(QDir(runtime.filePath(QStringLiteral("gridcraft-%1").arg(::geteuid())))
                  .entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList());
}

} // namespace
