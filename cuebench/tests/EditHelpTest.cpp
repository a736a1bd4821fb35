// Edit File, Help, Setup and Exit of the runner's main window, headless
// with scripted dialogs and a fake editor.
#include "cuebench/core/EditAndHelp.h"
#include "support/IniFile.h"
#include "cuebench/tests/RunnerFixture.h"
#include "cuebench/core/RunnerStartup.h"
#include "support/testkit/ScriptedDesktop.h"
#include "cuebench/frmConfigure.h"
#include "cuebench/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The compiler folder is named "Beatsmith"; the drums folder name can be changed, so EditSelected
// can use one with a space in it.
class EditHelp : public RunnerWindowTest {
protected:
    explicit EditHelp(const QString& drumsName = "Drums") : RunnerWindowTest("Beatsmith", drumsName) { }

    // The INI file with the editor command; the list shows the drums folder.
    void writeIni(const QString& texteditor) const
    {
        // Lines end in CRLF. "lastfolder" points at the drums folder, so open() lists it, and
        // voicemain=38 is what Setup must show at first.
        writeBytes(folders.paths.gsIniFile, "[program]\r\ntexteditor=" + texteditor.toUtf8() + "\r\nlastfolder="
                                                + folders.drumsFolder.toUtf8() + "\r\n[midi]\r\nvoicemain=38\r\n");
    }

    // Shows Setup and runs `whileShown` on the form while it is modal.
    void duringSetup(const std::function<void(frmConfigure&)>& whileShown)
    {
        bool ran = false;
        // The zero timer is queued before choose() and fires inside Setup's modal loop. choose()
        // returns only after the dialog closes, so the captures by reference stay valid.
        QTimer::singleShot(0, form.get(), [&] {
            auto* setup = form->findChild<frmConfigure*>();
            // Whatever modal widget is open gets closed, so a missing form fails the test instead
            // of leaving choose() blocked.
            if (!setup) {
                ADD_FAILURE() << "no settings form under the main window";
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
                return;
            }
            EXPECT_TRUE(setup->isModal());
            whileShown(*setup);
            ran = true;
            if (setup->isVisible())
                setup->reject(); // a failed check must not leave it open
        });
        // Only when `ran` is set did the check run while the form was modal.
        choose("mnuSetup");
        EXPECT_TRUE(ran);
        // Gone once it is hidden: the next Setup starts afresh.
        EXPECT_EQ(form->findChild<frmConfigure*>(), nullptr);
    }
};

template <typename Widget>
Widget* setupControl(const QWidget& form, const char* name)
{
    // A missing control is reported by its name and comes back as nullptr.
    auto* widget = form.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

TEST_F(EditHelp, EditOnAnEmptyListSaysSo)
{
    // An editor is set but the folder holds no drum files, so the "No Files" box is the only
    // result and no program is started.
    writeIni("/usr/bin/mousepad");
    open();
    choose("mnuEdit");
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0], (MessageBoxRequest{"There's nothing in the list to \"Edit\".\n\nThere should be a "
                                                   "subdirectory called \"MyMidi\" within the Beatsmith folder "
                                                   "where you stored this file.",
                                                   "No Files", BoxIcon::Information, BoxButtons::Ok}));
    EXPECT_TRUE(desktop.started.empty());
}

TEST_F(EditHelp, EditWithoutASelectionDoesNothing)
{
    writeIni("/usr/bin/mousepad");
    folders.makeDrumFile("Groove.drum");
    open();
    // Row -1 clears the selection; Edit then shows no box and starts nothing.
    fileList()->setCurrentRow(-1);
    choose("mnuEdit");
    EXPECT_TRUE(desktop.boxes.empty());
    EXPECT_TRUE(desktop.started.empty());
}

// The fake editor really runs: the path has to arrive as one argument.
class EditSelected : public EditHelp, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
protected:
    // The first value of the parameter is the name of the drums folder.
    EditSelected() : EditHelp(GetParam().first) { }
};

TEST_P(EditSelected, StartsTheEditorWithThePathAsOneArgument)
{
    const QString fileName = GetParam().second;
    FakeProgram editor(folders.root.filePath("my editor"));
    // The editor's path has a space in it, so the setting quotes it; "--new-window" must reach the
    // editor ahead of the file's path.
    writeIni("\"" + editor.path() + "\" --new-window");
    folders.makeDrumFile(fileName);
    folders.makeDrumFile("Other.drum");
    open();
    select(fileName);
    resultsBox()->setPlainText("earlier output");
    const int entries = fileList()->count();
    // reallyStart makes the scripted desktop launch the program for real, so that the fake editor
    // records the call.
    desktop.reallyStart = true;

    choose("mnuEdit");
    ASSERT_TRUE(editor.waitForCalls(1));
    // The arguments must arrive split exactly like this, whether the name has quotes, "$" or ";"
    // in it.
    EXPECT_EQ(editor.calls()[0].arguments, QStringList({"--new-window", folders.drumsFolder + "/" + fileName}));
    EXPECT_TRUE(desktop.boxes.empty());
    // Edit leaves the list and the results box as they were.
    EXPECT_EQ(fileList()->count(), entries);
    EXPECT_EQ(resultsBox()->toPlainText(), "earlier output");
}

INSTANTIATE_TEST_SUITE_P(Paths, EditSelected,
                         ::testing::Values(std::pair{"Drums", "Groove.drum"}, std::pair{"My Drums", "Groove.drum"},
                                           std::pair{"Drums", "my \"best\" $groove;.drum"}));

// Editors that run in a terminal start inside $TERMINAL at the file, whether
// the setting names them or, with no setting, the desktop's default for
// text does (asked of gio, its entry in a sub-folder of the data folder);
// without a terminal the results box says so.
TEST_F(EditHelp, TerminalEditorsStartInTheTerminal)
{
    // The fake gio names "terminals-vim.desktop" as the default editor for text; that entry is
    // found as terminals/vim.desktop under the data folder, and it asks for a terminal.
    FakeProgram gio(programFolder + "/gio",
                    "printf 'Default application for \\342\\200\\234text/plain\\342\\200\\235: "
                    "terminals-vim.desktop\\nRegistered applications:\\n\\tterminals-vim.desktop\\n'");
    FakeProgram vim(programFolder + "/vim");
    FakeProgram emacs(programFolder + "/emacs");
    // The fake terminal drops its first argument ("-e") and runs the rest, so the editor behind it
    // records its own call.
    FakeProgram terminal(folders.root.filePath("my terminal"), "shift; exec \"$@\"");
    QDir().mkpath(folders.root.filePath("data/applications/terminals"));
    writeBytes(folders.root.filePath("data/applications/terminals/vim.desktop"),
               "[Desktop Entry]\nType=Application\nName=Vim\nExec=vim %F\nTerminal=true\n");
    environment.insert("TERMINAL", terminal.path());
    folders.makeDrumFile("Groove.drum");
    const QString drum = folders.drumsFolder + "/Groove.drum";

    const struct {
        QString setting;
        const FakeProgram& editor;
        QStringList arguments; // the editor's, through the terminal
    } cases[] = {
        {"", vim, {drum}},
        {"vim", vim, {drum}},
        {"emacs -nw", emacs, {"-nw", drum}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        // vim serves two of the cases, so only the calls made after `before` count for this one.
        const std::size_t before = c.editor.calls().size();
        writeIni(c.setting);
        open();
        select("Groove.drum");
        desktop.reallyStart = true;
        choose("mnuEdit");
        ASSERT_TRUE(c.editor.waitForCalls(before + 1)) << results().toStdString();
        EXPECT_EQ(c.editor.calls().back().arguments, c.arguments);
        // The terminal gets "-e", the editor's path and then the editor's own arguments.
        EXPECT_EQ(terminal.calls().back().arguments, QStringList({"-e", c.editor.path()}) + c.arguments);
        EXPECT_TRUE(desktop.boxes.empty()) << desktop.boxes[0].text.toStdString();
    }
    EXPECT_EQ(gio.calls()[0].arguments, QStringList({"mime", "text/plain"}));
    // There is exactly one terminal start per case.
    EXPECT_EQ(terminal.calls().size(), std::size(cases));

    // Without TERMINAL, a terminal editor is not started. A warning box says why, the results box
    // repeats its text, and the terminal's count of calls stays the same.
    environment.remove("TERMINAL");
    writeIni("vim");
    open();
    select("Groove.drum");
    choose("mnuEdit");
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].icon, BoxIcon::Warning);
    EXPECT_TRUE(desktop.boxes[0].text.contains("no terminal program was found")) << desktop.boxes[0].text.toStdString();
    EXPECT_TRUE(results().contains(desktop.boxes[0].text)) << results().toStdString();
    EXPECT_EQ(terminal.calls().size(), std::size(cases));
}

TEST_F(EditHelp, EditorThatCannotStartIsNamedAndTheWindowGoesOn)
{
    folders.makeDrumFile("Groove.drum");
    // (An empty setting looks for the desktop's editor: DesktopDefaultEditorInATerminal.)
    for (const QString& editor : {folders.root.filePath("no such editor")}) {
        SCOPED_TRACE(editor.toStdString());
        writeIni("\"" + editor + "\"");
        open();
        select("Groove.drum");
        // Boxes from earlier rounds are cleared, so exactly one box is expected from this Edit.
        desktop.boxes.clear();
        choose("mnuEdit");
        ASSERT_EQ(desktop.boxes.size(), 1u);
        const MessageBoxRequest& box = desktop.boxes[0];
        EXPECT_EQ(box.icon, BoxIcon::Warning);
        EXPECT_TRUE(box.text.startsWith("Could not start ")) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(editor)) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("No such file or directory")) << box.text.toStdString();
        // After the failed start the window stays up with the same selection.
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->selectedFile(), folders.drumsFolder + "/Groove.drum");
    }
}

TEST_F(EditHelp, HelpOpensTheCompilersHelpDocumentWithTheDesktopsOpener)
{
    writeIni("");
    FakeProgram opener(folders.root.filePath("opener"));
    desktop.standIns["xdg-open"] = opener.path();
    // The compiler folder, stored with or without a trailing separator, must give the same help
    // call.
    for (const QString& stored : {folders.compilerFolder, folders.compilerFolder + "/"}) {
        folders.paths.gsCompilerFolder = stored;
        open();
        // Calls from open() are cleared, so only the help call is compared.
        desktop.started.clear();
        choose("mnuHelp");
        EXPECT_EQ(desktop.started, std::vector<ProgramCall>{helpViewerCall(folders.compilerFolder)});
        EXPECT_TRUE(desktop.boxes.empty());
    }
}

TEST_F(EditHelp, SetupShowsTheValuesSavedBeforeAndTheyApplyAtOnce)
{
    folders.makeDrumFile("Groove.drum");
    FakeProgram editor(folders.root.filePath("editor"));
    writeIni("/usr/bin/false-editor");
    open();

    duringSetup([&](frmConfigure& setup) {
        EXPECT_EQ(setupControl<QLineEdit>(setup, "txtEditor")->text(), "/usr/bin/false-editor");
        EXPECT_EQ(setupControl<QComboBox>(setup, "cboVoiceMain")->currentData().toInt(), 38);
        setupControl<QLineEdit>(setup, "txtEditor")->setText(editor.path());
        // Entry 0 is note 35, the first voice note, so index 10 is note 45. It is saved as
        // voicemain=45 and shown next time as "45   Low Tom".
        setupControl<QComboBox>(setup, "cboVoiceMain")->setCurrentIndex(10);
        setupControl<QCheckBox>(setup, "chkWaitAtEnd")->setChecked(true);
        QTest::mouseClick(setupControl<QPushButton>(setup, "cmdSave"), Qt::LeftButton);
    });
    const QByteArray saved = readBytes(folders.paths.gsIniFile);
    EXPECT_EQ(iniLookup(saved, "midi", "voicemain"), QString("45"));

    duringSetup([&](frmConfigure& setup) {
        EXPECT_EQ(setupControl<QLineEdit>(setup, "txtEditor")->text(), editor.path());
        EXPECT_EQ(setupControl<QComboBox>(setup, "cboVoiceMain")->currentText(), "45   Low Tom");
        EXPECT_TRUE(setupControl<QCheckBox>(setup, "chkWaitAtEnd")->isChecked());
        setupControl<QLineEdit>(setup, "txtEditor")->setText("cancelled");
        QTest::mouseClick(setupControl<QPushButton>(setup, "cmdCancel"), Qt::LeftButton);
    });
    // Cancel writes nothing: the INI file stays byte for byte as Save left it.
    EXPECT_EQ(readBytes(folders.paths.gsIniFile), saved);

    // The next Edit File uses the saved editor.
    select("Groove.drum");
    desktop.reallyStart = true;
    choose("mnuEdit");
    ASSERT_TRUE(editor.waitForCalls(1));
    EXPECT_EQ(editor.calls()[0].arguments, QStringList{folders.drumsFolder + "/Groove.drum"});
}

TEST_F(EditHelp, ExitClosesTheWindowAndWritesLastFolder)
{
    writeIni("");
    open();
    // Another program dropped the key meanwhile; Exit writes it back.
    writeBytes(folders.paths.gsIniFile, "[program]\r\n");
    choose("mnuMain");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(iniLookup(readBytes(folders.paths.gsIniFile), "program", "lastfolder"), folders.drumsFolder);
    // Exit closes the window without asking the desktop to end the program.
    EXPECT_EQ(desktop.exitRequests, 0);
}

} // namespace
