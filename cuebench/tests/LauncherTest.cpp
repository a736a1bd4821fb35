// Launcher mode: the argument goes to the compiler in its own folder, no
// window opens, nothing is written.
#include "cuebench/CuebenchLauncher.h"
#include "support/NativePath.h"
#include "support/ProcessRunner.h"
#include "cuebench/tests/RunnerFixture.h"
#include "support/testkit/ScriptedDesktop.h"
#include "cuebench/tests/SongTestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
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
    FakeProgram& compiler = folders.makeCompiler(kPrintSuccess);
    const QString argument = "/d/My \"best\" $groove; x.drum";
    EXPECT_EQ(launchCompiler(folders.paths, argument, desktop), 0);
    ASSERT_EQ(compiler.calls().size(), 1u) << "the launcher waits for the compiler";
    EXPECT_EQ(compiler.calls()[0].arguments, QStringList{argument});
    EXPECT_EQ(compiler.calls()[0].currentFolder, folders.compilerFolder);
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(Launcher, MissingCompilerIsReportedWithProgramAndReason)
{
    EXPECT_EQ(launchCompiler(folders.paths, "a.drum", desktop), 1);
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

    // Runs cuebench to its end (a window would keep it running) with `input`
    // on its standard input; its standard output.
    QByteArray run(const QStringList& arguments, int expectedStatus = 0, const QByteArray& input = {})
    {
        QProcess cuebench;
        start(cuebench, arguments);
        cuebench.write(input);
        cuebench.closeWriteChannel();
        EXPECT_TRUE(cuebench.waitForFinished(20000));
        EXPECT_EQ(cuebench.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(cuebench.exitCode(), expectedStatus);
        return cuebench.readAllStandardOutput();
    }

    // Starts the real cuebench from a folder of the user's, as a terminal would.
    void start(QProcess& cuebench, const QStringList& arguments)
    {
        const QString program = readyCompilerFolder() + "/cuebench";
        EXPECT_TRUE(QFile::exists(program)) << "build the cuebench program first: " << program.toStdString();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", config.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        for (const auto& [name, value] : extraEnvironment)
            environment.insert(name, value);
        cuebench.setProcessEnvironment(environment);
        cuebench.setWorkingDirectory(folders.drumsFolder);
        cuebench.start(program, arguments);
    }

    QTemporaryDir config;
    std::vector<std::pair<QString, QString>> extraEnvironment;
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
    FakeProgram& compiler = folders.makeCompiler(kPrintSuccess);
    std::size_t calls = 0;
    for (const auto& c : cases) {
        const std::string label = c.arguments.join('|').toStdString();
        EXPECT_EQ(run(c.arguments), "Compiling\n" + kSuccess.toUtf8() + "\n") << label;
        ASSERT_TRUE(compiler.waitForCalls(++calls)) << label;
        EXPECT_EQ(compiler.calls().back().arguments, QStringList{c.handedOn}) << label;
        EXPECT_EQ(compiler.calls().back().currentFolder, folders.compilerFolder) << label;
    }
    EXPECT_EQ(readBytes(folders.paths.gsIniFile), kIni);
}

TEST_F(LauncherProgram, EndsWithTheCompilesStatusItsOutputShownItsInputTheTerminals)
{
    const struct {
        QByteArray body;
        int status;
        QByteArray output; // how the standard output starts
    } cases[] = {
        {kPrintSuccess, 0, "Compiling\n"},
        {"echo 'g.drum:3: error: bad'; exit 2", 2, "g.drum:3: error: bad\n"},
        {"echo 'no verdict'", 1, "no verdict\n"},       // status 0 without the success line
        {kPrintSuccess + "; exit 3", 3, "Compiling\n"}, // the line without status 0
        {"printf '%s\\n' \"$(cat)\"; " + kPrintSuccess, 0, "typed at the end\nCompiling\n"},
        {"kill -9 $$", 128 + 9, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        folders.makeCompiler(c.body);
        const QByteArray output = run({"g.drum"}, c.status, "typed at the end\n");
        EXPECT_TRUE(output.startsWith(c.output)) << output.constData();
    }
}

TEST_F(LauncherProgram, HelpAndVersionPrintAndEnd)
{
    const QByteArray help = run({"--help"});
    EXPECT_TRUE(
        help.startsWith("Usage: cuebench [options] [FILE.drum | --open FILE.drum | --export-audio FILE.drum OUT]\n"))
        << help.constData();
    EXPECT_TRUE(help.contains("With --open")) << help.constData();
    EXPECT_TRUE(help.contains("With --export-audio")) << help.constData();
    EXPECT_TRUE(run({"-v"}).startsWith("Cuebench "));
}

TEST_F(Launcher, ArgumentThatIsNotUtf8ReachesTheCompilerByteForByte)
{
    const QString program = readyCompilerFolder() + "/cuebench";
    ASSERT_TRUE(QFile::exists(program)) << "build the cuebench program first: " << program.toStdString();
    FakeProgram& compiler = folders.makeCompiler(kPrintSuccess);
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

// As the desktop entry starts it: the window on the file's folder, the file
// made and played, whatever its name looks like.
TEST_F(LauncherProgram, OpenShowsTheFilesFolderAndMakesAndPlaysIt)
{
    FakeProgram player(folders.root.filePath("player"));
    writeBytes(folders.paths.gsIniFile,
               "[program]\r\nmidiplayer=" + player.path().toUtf8() + "\r\nlastfolder=/elsewhere\r\n");
    FakeProgram& compiler = folders.makeCompiler(kPrintSuccess);
    const QString here = QFileInfo(folders.drumsFolder).canonicalFilePath() + "/";
    const QString hostile = "-c!touch PWNED.drum";
    folders.makeDrumFile(hostile);
    QProcess cuebench;
    start(cuebench, {"--open", hostile});
    ASSERT_TRUE(compiler.waitForCalls(1, 20000));
    EXPECT_EQ(compiler.calls()[0].arguments, QStringList({"-nowait", "-noplay", here + hostile}));
    ASSERT_TRUE(player.waitForCalls(1, 20000));
    EXPECT_EQ(player.calls()[0].arguments, QStringList{here + "-c!touch PWNED.mid"});
    EXPECT_EQ(cuebench.state(), QProcess::Running) << "the window stays";
    cuebench.kill();
    cuebench.waitForFinished();
    EXPECT_EQ(iniLookup(readBytes(folders.paths.gsIniFile), "program", "lastfolder"), here.chopped(1));
}

// As a new user starts it, with a sound font and an audio output: --open
// makes the song and plays it in the window with the built-in playback, not
// with the "midiplayer" command. ALSA's "file" device, set up for the
// program alone, stands in for the sound card.
TEST_F(LauncherProgram, OpenPlaysTheSongInTheWindowWhereItCan)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2")))
        GTEST_SKIP() << "needs /usr/share/sounds/sf2/default-GM.sf2 (package fluid-soundfont-gm)";
    FakeProgram player(folders.root.filePath("player"));
    writeBytes(folders.paths.gsIniFile,
               "[program]\r\nmidiplayer=" + player.path().toUtf8() + "\r\nlastfolder=/elsewhere\r\n");
    const QString song = folders.root.filePath("song.mid");
    writeBytes(song, songBytes("SET TEMPO=120\nSET REPEATS=8\nRAW [r]=18,28,28,18\n[r]\n"));
    folders.makeCompiler("cp '" + song.toUtf8() + "' \"${3%.drum}.mid\"; " + kPrintSuccess);
    folders.makeDrumFile("Groove.drum");
    // The file device with a null device behind it takes sound as fast as
    // it is made: a pipe reads it and leaves a flag at the first loud sample.
    const QString heard = folders.root.filePath("heard");
    const QString alsaConfig = folders.root.filePath("asound.conf");
    writeBytes(alsaConfig, "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"| od -An -td2 -v -w2 | "
                           "awk '$1>200||$1<-200{exit 1}' || touch '"
                               + heard.toUtf8() + "'; exec cat > /dev/null\"\n  format \"raw\"\n}\n");
    const QString runtime = folders.root.filePath("run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // No sound server answers: ALSA's default device is the file.
    extraEnvironment = {{"ALSA_CONFIG_PATH", alsaConfig},
                        {"PULSE_SERVER", "unix:" + folders.root.filePath("no-server")},
                        {"XDG_RUNTIME_DIR", runtime}};

    QProcess cuebench;
    start(cuebench, {"--open", "Groove.drum"});
    ASSERT_TRUE(folders.compiler->waitForCalls(1, 20000));
    // Sound (not only the dither of silence) reaches the device.
    EXPECT_TRUE(QTest::qWaitFor([&heard] { return QFileInfo::exists(heard); }, 30000));
    EXPECT_TRUE(player.calls().empty());
    EXPECT_EQ(cuebench.state(), QProcess::Running) << cuebench.readAllStandardError().constData();
    cuebench.kill();
    cuebench.waitForFinished();
}
