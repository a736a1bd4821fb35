// Launcher mode: the argument goes to the compiler in its own folder, no
// window opens, nothing is written.
#include "CuebenchLauncher.h"
#include "NativePath.h"
#include "ProcessRunner.h"
#include "RunnerFixture.h"
#include "ScriptedDesktop.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
const QByteArray kIni = "[program]\r\nlastfolder=/somewhere\r\n";

class Launcher : public ::testing::Test {
protected:
    Launcher() { writeBytes(folders.paths.gsIniFile, kIni); }
    RunnerFolders folders{"Beat smith"};
    ScriptedDesktop desktop;
};

QString programFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("BEATSMITH_FOLDER");
    return fromEnvironment.isEmpty() ? QCoreApplication::applicationDirPath() + "/../Beatsmith" : fromEnvironment;
}
} // namespace

TEST_F(Launcher, HandsTheArgumentWholeToTheCompilerInItsFolder)
{
    FakeProgram& compiler = folders.makeCompiler("");
    desktop.reallyStart = true;
    const QString argument = "/d/My \"best\" $groove; x.drum";
    EXPECT_TRUE(launchCompiler(folders.paths, argument, desktop));
    ASSERT_TRUE(compiler.waitForCalls(1));
    EXPECT_EQ(compiler.calls()[0].arguments, QStringList{argument});
    EXPECT_EQ(compiler.calls()[0].currentFolder, folders.compilerFolder);
    ASSERT_EQ(desktop.started.size(), 1u);
    EXPECT_TRUE(desktop.started[0].inheritChannels) << "the compiler's messages reach the terminal";
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(Launcher, MissingCompilerIsReportedWithProgramAndReason)
{
    EXPECT_FALSE(launchCompiler(folders.paths, "a.drum", desktop));
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, "CreateProcess failed. Error: 2\n\nCould not start " + folders.compilerFolder
                                         + "/BEATSMITH.EXE: No such file or directory");
}

TEST_F(Launcher, ProgramWithOneArgumentEndsWithoutAWindowOrAWrite)
{
    const QString program = programFolder() + "/cuebench";
    ASSERT_TRUE(QFile::exists(program)) << "build the cuebench program first: " << program.toStdString();
    FakeProgram& compiler = folders.makeCompiler("");
    QTemporaryDir config;
    writeBytes(config.filePath("Stickwerks Beatsmith.conf"),
               "[General]\nExeIniLocn=" + folders.compilerFolder.toUtf8() + "\n");

    QProcess cuebench;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", config.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    cuebench.setProcessEnvironment(environment);
    const QString drumFile = folders.drumsFolder + "/My Groove.drum";
    cuebench.start(program, {drumFile});
    // A window would keep it running; it ends at once.
    ASSERT_TRUE(cuebench.waitForFinished(20000));
    EXPECT_EQ(cuebench.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cuebench.exitCode(), 0);

    ASSERT_TRUE(compiler.waitForCalls(1));
    EXPECT_EQ(compiler.calls()[0].arguments, QStringList{drumFile});
    EXPECT_EQ(compiler.calls()[0].currentFolder, folders.compilerFolder);
    EXPECT_EQ(readBytes(folders.paths.gsIniFile), kIni);
}

TEST_F(Launcher, ArgumentThatIsNotUtf8ReachesTheCompilerByteForByte)
{
    const QString program = programFolder() + "/cuebench";
    ASSERT_TRUE(QFile::exists(program)) << "build the cuebench program first: " << program.toStdString();
    FakeProgram& compiler = folders.makeCompiler("");
    // The child inherits this process's settings folder.
    setCompilerFolderValue(folders.compilerFolder);
    const QByteArray drumFile = encodeNativePath(folders.drumsFolder) + "/latin1-\xe9.drum";
    ProcessRunner cuebench;
    QSignalSpy finished(&cuebench, &ProcessRunner::finished);
    const bool started = cuebench.start({program, {decodeNativePath(drumFile)}, {}});
    const bool ended = started && finished.wait(20000);
    setCompilerFolderValue(QVariant());
    ASSERT_TRUE(ended);
    EXPECT_EQ(finished.first().at(0).toInt(), 0);

    ASSERT_TRUE(compiler.waitForCalls(1));
    ASSERT_EQ(compiler.calls()[0].arguments.size(), 1);
    EXPECT_EQ(encodeNativePath(compiler.calls()[0].arguments[0]), drumFile);
}
