// Launcher mode: the argument goes to the compiler in its own folder, no
// window opens, nothing is written.
#include "CuebenchLauncher.h"
#include "NativePath.h"
#include "ProcessRunner.h"
#include "RunnerFixture.h"
#include "ScriptedDesktop.h"

#include <QFileInfo>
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

// The real program, started as a file manager or a terminal would.
class LauncherProgram : public Launcher {
protected:
    LauncherProgram()
    {
        writeBytes(config.filePath("Stickwerks Beatsmith.conf"),
                   "[General]\nExeIniLocn=" + folders.compilerFolder.toUtf8() + "\n");
    }

    // Runs cuebench to its end (a window would keep it running); its standard output.
    QByteArray run(const QStringList& arguments)
    {
        const QString program = readyCompilerFolder() + "/cuebench";
        EXPECT_TRUE(QFile::exists(program)) << "build the cuebench program first: " << program.toStdString();
        QProcess cuebench;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", config.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        cuebench.setProcessEnvironment(environment);
        // Started from a folder of the user's, as a terminal would.
        cuebench.setWorkingDirectory(folders.drumsFolder);
        cuebench.start(program, arguments);
        EXPECT_TRUE(cuebench.waitForFinished(20000));
        EXPECT_EQ(cuebench.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(cuebench.exitCode(), 0);
        return cuebench.readAllStandardOutput();
    }

    QTemporaryDir config;
};

TEST_F(LauncherProgram, EndsWithoutAWindowOrAWriteAndHandsTheWordsOn)
{
    // A relative name is taken from the caller's folder, and always reaches
    // the compiler as an absolute path, never as a switch.
    const QString here = QFileInfo(folders.drumsFolder).canonicalFilePath() + "/";
    const QString drumFile = folders.drumsFolder + "/My Groove.drum";
    const struct {
        QStringList arguments;
        QString handedOn;
    } cases[] = {
        {{drumFile}, drumFile},
        {{"My", "Groove.drum"}, here + "My Groove.drum"},
        {{"-x.drum"}, here + "-x.drum"},
        {{"-h.drum"}, here + "-h.drum"},
        {{"--", "-v"}, here + "-v"},
        {{"--", "-c!touch PWNED.drum"}, here + "-c!touch PWNED.drum"},
        {{"song.drum", "--help"}, here + "song.drum --help"},
    };
    FakeProgram& compiler = folders.makeCompiler("");
    std::size_t calls = 0;
    for (const auto& c : cases) {
        const std::string label = c.arguments.join('|').toStdString();
        EXPECT_EQ(run(c.arguments), "") << label;
        ASSERT_TRUE(compiler.waitForCalls(++calls)) << label;
        EXPECT_EQ(compiler.calls().back().arguments, QStringList{c.handedOn}) << label;
        EXPECT_EQ(compiler.calls().back().currentFolder, folders.compilerFolder) << label;
    }
    EXPECT_EQ(readBytes(folders.paths.gsIniFile), kIni);
}

TEST_F(LauncherProgram, HelpAndVersionPrintAndEnd)
{
    EXPECT_TRUE(run({"--help"}).startsWith("Usage: cuebench [options] [FILE.drum]\n"));
    EXPECT_TRUE(run({"-v"}).startsWith("Cuebench "));
}

TEST_F(Launcher, ArgumentThatIsNotUtf8ReachesTheCompilerByteForByte)
{
    const QString program = readyCompilerFolder() + "/cuebench";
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
