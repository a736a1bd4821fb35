// A new number of columns: the builder still ends, but first starts the
// next one, which takes over the line, the header and the opened definition.
#include "CommandWindowFixture.h"
#include "RawLine.h"
#include "RestartState.h"
#include "TestFiles.h"
#include "frmRAWsetup.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

class Restart : public CommandWindow {
protected:
    void SetUp() override
    {
        writeBytes(folder.filePath(QStringLiteral("BEATSMITH.INI")), "[program]\r\nMaxGridcraftNotes=32\r\n");
        globals.programFile = next.path();
    }
    // SETUP with a new maximum, answered Yes.
    void newMaximum(const QString& maximum)
    {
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
    QTest::mouseClick(chkVoice('B', 1), Qt::LeftButton); // not saved
    globals.gsTestHeader = QStringLiteral("' mine\r\nSET TEMPO=80");
    const QString line = rawLine();

    desktop.reallyStart = true;
    newMaximum(QStringLiteral("48"));
    // The program ends as it did, after starting the next one.
    EXPECT_EQ(desktop.exitRequests, 1);
    ASSERT_EQ(desktop.started.size(), 1u);
    const ProgramCall call = desktop.started[0];
    ASSERT_TRUE(next.waitForCalls(1));
    EXPECT_EQ(next.calls()[0].arguments, call.arguments);
    EXPECT_EQ(call.program, next.path());
    ASSERT_EQ(call.arguments.size(), 2);
    EXPECT_EQ(call.arguments[0], QStringLiteral("--restore"));
    const QString stateFile = call.arguments[1];
    const std::optional<RestartState> handed = restartStateFromBytes(readBytes(stateFile));
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->rawLine, line);
    EXPECT_EQ(handed->testHeader, QStringLiteral("' mine\r\nSET TEMPO=80"));
    ASSERT_TRUE(handed->opened);
    EXPECT_EQ(handed->opened->path, drum);
    EXPECT_EQ(handed->opened->savedLine, QStringLiteral("48X,45,45"));

    // The next builder, with 48 columns, takes it over and removes the file.
    globals = GridcraftGlobals();
    desktop.boxes.clear();
    open(48);
    ASSERT_TRUE(w().restoreHandedOver(stateFile));
    EXPECT_FALSE(QFile::exists(stateFile));
    EXPECT_EQ(columns(), 48);
    EXPECT_EQ(rawLine(), line);
    EXPECT_EQ(w().noteCount(), 3);
    EXPECT_EQ(enabledColumns(), 3);
    EXPECT_EQ(globals.gsTestHeader, QStringLiteral("' mine\r\nSET TEMPO=80"));
    EXPECT_EQ(w().windowTitle(), QStringLiteral("Build RAW Patterns / Rudiments - *groove (mine.drum)"));
    EXPECT_FALSE(menu("mnuUndo")->isEnabled());
    // Its Save puts the unsaved change into the file.
    menu("mnuSave")->trigger();
    EXPECT_EQ(readBytes(drum), "RAW [groove]=48X,45>A+B,45\r\n[groove]\r\n");
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(Restart, ALineLongerThanTheNewMaximumIsRefusedAndStaysOnTheClipboard)
{
    open(40);
    w().SetNumberOfNotes(40);
    const QString line = rawLine();
    newMaximum(QStringLiteral("32"));
    ASSERT_EQ(desktop.started.size(), 1u);
    const QString stateFile = desktop.started[0].arguments[1];

    open(32);
    desktop.boxes.clear();
    EXPECT_FALSE(w().restoreHandedOver(stateFile));
    const MessageBoxRequest pasteLimit{
        QStringLiteral("Too many notes in that string.\n\nThis can only handle 32 notes at a time"),
        QStringLiteral("Too Many Notes!"), BoxIcon::Information, BoxButtons::Ok};
    EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{pasteLimit});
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
    globals.programFile = folder.filePath(QStringLiteral("no-such-gridcraft"));
    open();
    newMaximum(QStringLiteral("40"));
    ASSERT_EQ(desktop.started.size(), 1u);
    EXPECT_FALSE(QFile::exists(desktop.started[0].arguments[1]));
    ASSERT_EQ(desktop.boxes.size(), 2u); // the question, then the failure
    EXPECT_TRUE(desktop.boxes[1].text.startsWith(QStringLiteral("Could not start ")));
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
    EXPECT_TRUE(QFile::exists(notState));
    EXPECT_EQ(rawLine(), kDefaultRawLine);
}

} // namespace
