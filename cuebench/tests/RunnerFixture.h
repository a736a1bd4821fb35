#pragma once
// A compiler folder with BEATSMITH.INI, a folder of .drum files, and fake
// compiler and player programs, for the runner's window and launcher tests.
#include "RunnerSettings.h"
#include "TestFiles.h"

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
