#pragma once
// A compiler folder with BEATSMITH.INI, a folder of .drum files, and fake
// compiler and player programs, for the runner's window and launcher tests.
#include "RunnerSettings.h"
#include "RunnerStartup.h"
#include "ScriptedDesktop.h"
#include "TestFiles.h"
#include "frmMain.h"

#include <QDir>
#include <QTemporaryDir>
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

// Loads the runner's state from the INI file of `paths`, as start-up does, and
// shows the main window over it.
inline std::unique_ptr<frmMain> showRunnerWindow(RunnerState& state, ScriptedDesktop& desktop,
                                                 const CompilerPaths& paths)
{
    state = loadRunnerState(paths);
    auto form = std::make_unique<frmMain>(state, desktop);
    form->show();
    return form;
}
