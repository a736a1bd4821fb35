// The setup dialog: the test file's header for the rest of the run and the
// maximum number of notes stored for the next start.
#include "gridcraft/tests/CommandWindowFixture.h"
#include "support/IniFile.h"
#include "gridcraft/core/MaxNotesSetting.h"
#include "gridcraft/core/RawLine.h"
#include "support/testkit/TestFiles.h"
#include "support/TestHeader.h"
#include "gridcraft/frmRAWsetup.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Settings file with CRLF line ends; its maximum of 32 matches giMaxNotes, and the [midi] key lets
// the tests check that saving a new maximum keeps the other keys.
const QByteArray kIni = "[program]\r\nMaxGridcraftNotes=32\r\n[midi]\r\ntempo=100\r\n";
// Stored with CRLF; the dialog shows it with LF, as the first test expects.
const QString kSetupHeader = QStringLiteral("' first\r\nSET TEMPO=90");

class SetupDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the folder and the settings file sit in a temporary folder of their own for each
        // test, so no test sees another's files.
        globals.paths = {folder.path(), folder.filePath(QStringLiteral("BEATSMITH.INI"))};
        globals.giMaxNotes = 32;
        globals.gsTestHeader = kSetupHeader;
        // Written before the dialog is built, so the settings file already exists when it starts.
        writeBytes(globals.paths.gsIniFile, kIni);
        // The dialog reads the header from globals when it is built; the reopened dialog in the
        // cancel test relies on this to show the stored text.
        dialog = std::make_unique<frmRAWsetup>(globals, desktop);
        dialog->show();
    }
    QPlainTextEdit* header() { return dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtHeader")); }
    QComboBox* maxNotes() { return dialog->findChild<QComboBox*>(QStringLiteral("cboMaxNotes")); }
    // Buttons are found by object name; a wrong name gives a null widget to the click.
    void click(const char* name)
    {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    }

    QTemporaryDir folder;
    GridcraftGlobals globals;
    // Records each message box in boxes, answers them in order from boxAnswers, and counts
    // exitRequests; the tests check all three.
    ScriptedDesktop desktop;
    std::unique_ptr<frmRAWsetup> dialog;
};

// The restart question must match word for word, with its title, icon and Yes/No buttons.
const MessageBoxRequest kRestartQuestion{
    QStringLiteral("This program has to be restarted when the Maximum number of notes is changed.\n\n"
                   "Are you sure you want to do this?"),
    QStringLiteral("Confirm restart"), BoxIcon::Question, BoxButtons::YesNo};

TEST_F(SetupDialog, ShowsTheHeaderTheFixedTailAndTheMaximum)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Setup"));
    EXPECT_EQ(header()->toPlainText(), QStringLiteral("' first\nSET TEMPO=90"));
    EXPECT_EQ(dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtTail"))->toPlainText(),
              QStringLiteral("RAW [new-rud]={{what you've created}}\n[new-rud]\n"));
    EXPECT_TRUE(dialog->findChild<QPlainTextEdit*>(QStringLiteral("txtTail"))->isReadOnly());
    EXPECT_EQ(maxNotes()->currentText(), QStringLiteral("32"));
    // 33 entries, with 64 at index 32, the last one.
    ASSERT_EQ(maxNotes()->count(), 33);
    EXPECT_EQ(maxNotes()->itemText(32), QStringLiteral("64"));
    EXPECT_FALSE(maxNotes()->isEditable());
}

TEST_F(SetupDialog, OkWithTheMaximumUnchangedStoresTheHeaderWithoutAQuestion)
{
    header()->setPlainText(QStringLiteral("' new\nSET REPEATS=1\n"));
    click("cmdOK");
    EXPECT_TRUE(desktop.boxes.empty());
    // The LF breaks typed into the box are stored as CRLF, and the trailing break is kept.
    EXPECT_EQ(globals.gsTestHeader, QStringLiteral("' new\r\nSET REPEATS=1\r\n"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    // An unchanged maximum leaves the settings file byte for byte as it was.
    EXPECT_EQ(readBytes(globals.paths.gsIniFile), kIni);
}

TEST_F(SetupDialog, ChangedMaximumAnsweredNoKeepsTheIniButStoresTheHeader)
{
    header()->setPlainText(QStringLiteral("' edited"));
    maxNotes()->setCurrentText(QStringLiteral("48"));
    desktop.boxAnswers.push_back(BoxAnswer::No);
    click("cmdOK");
    EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{kRestartQuestion});
    EXPECT_EQ(globals.gsTestHeader, QStringLiteral("' edited"));
    // Answering No keeps the running maximum at 32, though the header is still stored.
    EXPECT_EQ(globals.giMaxNotes, 32);
    EXPECT_EQ(readBytes(globals.paths.gsIniFile), kIni);
    EXPECT_EQ(desktop.exitRequests, 0);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SetupDialog, ChangedMaximumAnsweredYesWritesTheIniAndEndsTheProgram)
{
    header()->setPlainText(QStringLiteral("' edited"));
    maxNotes()->setCurrentText(QStringLiteral("48"));
    desktop.boxAnswers.push_back(BoxAnswer::Yes);
    click("cmdOK");
    EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{kRestartQuestion});
    // Read back the way the program reads it at start.
    EXPECT_EQ(readMaxGridcraftNotes(globals.paths.gsIniFile), 48); // what the next start reads
    // The other section's value survives the rewrite.
    EXPECT_EQ(iniLookup(readBytes(globals.paths.gsIniFile), QStringLiteral("midi"), QStringLiteral("tempo")),
              QStringLiteral("100"));
    EXPECT_EQ(desktop.exitRequests, 1);
    EXPECT_EQ(globals.gsTestHeader, QStringLiteral("' edited"));
}

TEST_F(SetupDialog, AMaximumThatCannotBeSavedIsReportedAndNothingRestarts)
{
    // A settings file beneath a file: no writer reaches it, not even root.
    writeBytes(folder.filePath(QStringLiteral("file")), "not a folder");
    // Set after the dialog was built; the error text names this path, so the dialog reads the path
    // when OK is pressed.
    globals.paths.gsIniFile = folder.filePath(QStringLiteral("file/BEATSMITH.INI"));
    maxNotes()->setCurrentText(QStringLiteral("48"));
    desktop.boxAnswers.push_back(BoxAnswer::Yes);
    click("cmdOK");
    ASSERT_EQ(desktop.boxes.size(), 2u);
    EXPECT_EQ(desktop.boxes[0], kRestartQuestion);
    // The warning names the path, the system's reason and the count still in use, 32.
    EXPECT_EQ(desktop.boxes[1], (MessageBoxRequest{QStringLiteral("The maximum number of notes could not be saved in ")
                                                       + globals.paths.gsIniFile
                                                       + QStringLiteral(": Not a directory\n\nThe program was not "
                                                                        "restarted and still shows 32 notes."),
                                                   QStringLiteral("Setup"), BoxIcon::Warning, BoxButtons::Ok}));
    EXPECT_EQ(desktop.exitRequests, 0);
    EXPECT_EQ(globals.giMaxNotes, 32);
}

TEST_F(SetupDialog, CancelAndEscapeLoseTheEdits)
{
    header()->setPlainText(QStringLiteral("' lost"));
    maxNotes()->setCurrentText(QStringLiteral("40"));
    click("cmdCancel");
    EXPECT_FALSE(dialog->isVisible());

    // A fresh dialog, to try Escape apart from Cancel; it must still show the original header,
    // proving Cancel stored nothing.
    dialog = std::make_unique<frmRAWsetup>(globals, desktop);
    dialog->show();
    EXPECT_EQ(header()->toPlainText(), QStringLiteral("' first\nSET TEMPO=90"));
    header()->setPlainText(QStringLiteral("' lost again"));
    // Escape in the header box rejects the dialog, just as Cancel does.
    QTest::keyClick(header(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);

    EXPECT_EQ(globals.gsTestHeader, kSetupHeader);
    EXPECT_TRUE(desktop.boxes.empty());
    EXPECT_EQ(readBytes(globals.paths.gsIniFile), kIni);
}

TEST_F(SetupDialog, EnterInTheHeaderIsOkAndCtrlEnterTypesALineBreak)
{
    header()->setPlainText(QStringLiteral("' a"));
    header()->moveCursor(QTextCursor::End);
    // Ctrl+Return puts a line break in the header; the plain Return below presses OK instead.
    QTest::keyClick(header(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(header(), QStringLiteral("' b"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(header()->toPlainText(), QStringLiteral("' a\n' b"));
    QTest::keyClick(header(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(globals.gsTestHeader, QStringLiteral("' a\r\n' b"));
}

// Through the window: a header set in SETUP is what the next TEST writes
// and what the next SETUP shows.
class SetupButton : public CommandWindow { };

TEST_F(SetupButton, NewHeaderReachesTheNextTestAndTheNextSetup)
{
    // Opens the command window from the CommandWindow fixture before the settings file is written.
    open();
    writeBytes(globals.paths.gsIniFile, kIni);
    // Stands in for the compiler at the program folder's path and records its calls.
    FakeProgram compiler(folder.filePath(QStringLiteral("BEATSMITH.EXE")));
    // The dialog is modal, so the handler runs once it is shown, checks the default header in LF
    // form, edits it and presses OK.
    whenShown<frmRAWsetup>([](frmRAWsetup& dialog) {
        auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtHeader"));
        EXPECT_EQ(text->toPlainText(), defaultTestHeader().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        text->setPlainText(QStringLiteral("' mine\n"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    QTest::mouseClick(button("cmdSetup"), Qt::LeftButton);
    EXPECT_EQ(globals.gsTestHeader, QStringLiteral("' mine\r\n"));

    QTest::mouseClick(button("cmdTest"), Qt::LeftButton);
    ASSERT_TRUE(compiler.waitForCalls(1));
    // The test file is the stored header, a blank line, the RAW line built from kDefaultRawLine
    // and the label line, all with CRLF.
    EXPECT_EQ(readBytes(folder.filePath(QStringLiteral("RawBuilder.drum"))),
              "' mine\r\n\r\nRAW [new-rud]=" + kDefaultRawLine.toLatin1() + "\r\n[new-rud]\r\n");

    // The next setup shows the header that was stored, again with LF.
    whenShown<frmRAWsetup>([](frmRAWsetup& dialog) {
        EXPECT_EQ(dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtHeader"))->toPlainText(),
                  QStringLiteral("' mine\n"));
    });
    QTest::mouseClick(button("cmdSetup"), Qt::LeftButton);
    EXPECT_EQ(globals.gsTestHeader, QStringLiteral("' mine\r\n"));
}

} // namespace
