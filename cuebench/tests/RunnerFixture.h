#pragma once
// A compiler folder with BEATSMITH.INI, a folder of .drum files, and fake
// compiler and player programs, for the runner's window and launcher tests.
#include "DrumFileList.h"
#include "RunnerSettings.h"
#include "RunnerStartup.h"
#include "ScriptedDesktop.h"
#include "TestFiles.h"
#include "frmMain.h"

#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

inline const QByteArray kPrintSuccess = "printf 'Compiling\\n***   File Successfully created   ***\\n'";

class RunnerFolders {
public:
    explicit RunnerFolders(const QString& compilerName = "Beatsmith", const QString& drumsName = "Drums")
        : compilerFolder(root.filePath(compilerName)), drumsFolder(root.filePath(drumsName)),
          paths{compilerFolder, compilerFolder + "/BEATSMITH.INI"}
    {
        QDir().mkpath(compilerFolder);
        QDir().mkpath(drumsFolder);
    }

    void writeIni(const QString& lastFolder, const QString& midiplayer) const
    {
        writeBytes(paths.gsIniFile, "[program]\r\nmidiplayer=" + midiplayer.toUtf8() + "\r\nlastfolder="
                                        + lastFolder.toUtf8() + "\r\n[midi]\r\nvoicebar=37\r\n");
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
        : folders(compilerName, drumsName)
    {
    }

    // Loads the runner's state from the INI file, as start-up does, and shows
    // the main window over it.
    frmMain& open()
    {
        state = loadRunnerState(folders.paths);
        form = std::make_unique<frmMain>(state, desktop);
        form->show();
        return *form;
    }

    void select(const QString& fileName)
    {
        for (int row = 0; row < form->lstFiles->count(); ++row) {
            if (entryFileName(form->lstFiles->item(row)->text()) == fileName) {
                form->lstFiles->setCurrentRow(row);
                return;
            }
        }
        FAIL() << "not listed: " << fileName.toStdString();
    }

    RunnerFolders folders;
    ScriptedDesktop desktop;
    RunnerState state;
    std::unique_ptr<frmMain> form;
};
