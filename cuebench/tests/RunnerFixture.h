#pragma once
// A compiler folder with BEATSMITH.INI, a folder of .drum files, and fake
// compiler and player programs, for the runner's window and launcher tests.
#include "cuebench/core/DrumFileList.h"
#include "cuebench/core/RunnerPreferences.h"
#include "cuebench/core/RunnerSettings.h"
#include "cuebench/core/RunnerStartup.h"
#include "playback/tests/PacedOutput.h"
#include "support/testkit/ScriptedDesktop.h"
#include "support/testkit/TestFiles.h"
#include "cuebench/frmMain.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

inline const QByteArray kPrintSuccess = "printf 'Compiling\\n***   File Successfully created   ***\\n'";
inline const QString kSuccess = QString::fromLatin1(kSuccessLine);

class RunnerFolders {
public:
    explicit RunnerFolders(const QString& compilerName = "Beatsmith", const QString& drumsName = "Drums")
        : compilerFolder(root.filePath(compilerName)),
          drumsFolder(root.filePath(drumsName)), paths{compilerFolder, compilerFolder + "/BEATSMITH.INI"}
    {
        QDir().mkpath(compilerFolder);
        QDir().mkpath(drumsFolder);
    }

    void writeIni(const QString& lastFolder, const QString& midiplayer) const
    {
        writeBytes(paths.gsIniFile, "[program]\r\nmidiplayer=" + midiplayer.toUtf8()
                                        + "\r\nlastfolder=" + lastFolder.toUtf8() + "\r\n[midi]\r\nvoicebar=37\r\n");
    }

    // The fake BEATSMITH.EXE: records its calls, then runs `body`.
    FakeProgram& makeCompiler(const QByteArray& body)
    {
        compiler = std::make_unique<FakeProgram>(compilerFolder + "/BEATSMITH.EXE", body);
        return *compiler;
    }

    void makeDrumFile(const QString& name) const { writeBytes(drumsFolder + "/" + name, "RAW [x]=1\r\n"); }

    QTemporaryDir root;
    QString compilerFolder;
    QString drumsFolder;
    CompilerPaths paths;
    std::unique_ptr<FakeProgram> compiler;
};

// The main window over the folders, with a scripted desktop.
class RunnerWindowTest : public ::testing::Test {
protected:
    explicit RunnerWindowTest(const QString& compilerName = "Beatsmith", const QString& drumsName = "Drums")
        : folders(compilerName, drumsName), programFolder(folders.root.filePath("bin"))
    {
        // The editor is looked up here only, whatever editors, terminals and
        // desktop settings this machine has: PATH holds the test's fake
        // programs and the tools they use, the desktop data folders are empty.
        QDir().mkpath(programFolder);
        for (const char* tool : {"cat", "rm"})
            QFile::link(QStandardPaths::findExecutable(QString::fromLatin1(tool)), programFolder + "/" + tool);
        environment.insert("PATH", programFolder);
        environment.insert("HOME", folders.root.filePath("home"));
        environment.insert("XDG_DATA_HOME", folders.root.filePath("data"));
        environment.insert("XDG_DATA_DIRS", folders.root.filePath("system data"));
    }

    // Loads the runner's state from the INI file, as start-up does, and shows
    // the main window over it.
    frmMain& open()
    {
        state = loadRunnerState(folders.paths);
        form.reset();
        player.reset();
        playback = std::make_unique<Playback>(playbackOptions);
        player = std::make_unique<SongPlayer>(*playback, [this] {
            return fontFromSetting ? findSoundFont(soundFontSetting(), {}) : soundFont;
        });
        form = std::make_unique<frmMain>(state, desktop, preferences, *player, environment);
        form->show();
        return *form;
    }

    // The window's controls, found by name as a user would find them by sight.
    template <typename Widget>
    Widget* control(const char* name) const
    {
        auto* found = form->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QListWidget* fileList() const { return control<QListWidget>("lstFiles"); }
    QPlainTextEdit* resultsBox() const { return control<QPlainTextEdit>("txtResults"); }
    QString results() const { return resultsBox()->toPlainText(); }
    QAction* menuCommand(const char* name) const { return control<QAction>(name); }
    void choose(const char* menuCommandName) const { menuCommand(menuCommandName)->trigger(); }

    // The file name an entry shows: its text before the first tab.
    static QString shownName(const QListWidgetItem* item) { return item->text().section(u'\t', 0, 0); }

    void select(const QString& fileName)
    {
        QListWidget* list = fileList();
        for (int row = 0; row < list->count(); ++row) {
            if (shownName(list->item(row)) == fileName) {
                list->setCurrentRow(row);
                return;
            }
        }
        FAIL() << "not listed: " << fileName.toStdString();
    }

    RunnerFolders folders;
    // Fake programs named as the real ones go here, on the window's PATH.
    QString programFolder;
    // The window's environment for finding the editor.
    QProcessEnvironment environment;
    ScriptedDesktop desktop;
    // Cuebench's own settings in a file of this test's.
    RunnerPreferences preferences{folders.root.filePath("Cuebench.conf")};
    RunnerState state;
    // The built-in playback: the paced output stands in for a sound card;
    // no sound font unless a test names one, so by default (Play Here not
    // chosen) songs go to the "midiplayer" command.
    PlaybackOptions playbackOptions = withPacedOutput();
    SoundFontChoice soundFont;
    // The font as the program finds it: the user's setting (here with no system fonts).
    bool fontFromSetting = false;
    std::unique_ptr<Playback> playback;
    std::unique_ptr<SongPlayer> player;
    std::unique_ptr<frmMain> form;
};
