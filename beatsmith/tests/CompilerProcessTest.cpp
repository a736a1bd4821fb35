// BEATSMITH.EXE as a real child process, copied into a folder of its own so
// that its first run creates the INI there.
#include "beatsmith/core/BeatsmithRun.h"
#include "support/base/FileNames.h"
#include "support/IniFile.h"
#include "beatsmith/tests/MidiCheck.h"
#include "support/testkit/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {
class CompilerProcessTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(BEATSMITH_EXE), compiler()));
        QFile::setPermissions(compiler(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString compiler() const { return m_folder.filePath(QStringLiteral("BEATSMITH.EXE")); }
    QString iniFile() const { return m_folder.filePath(QStringLiteral("BEATSMITH.INI")); }

    struct Result {
        int exitCode = -1;
        QByteArray output;
    };

    // `childSetup` runs in the child before the compiler starts.
    Result run(const QStringList& arguments, const std::function<void()>& childSetup = {})
    {
        QProcess process;
        if (childSetup)
            process.setChildProcessModifier(childSetup);
        process.setProgram(compiler());
        process.setArguments(arguments);
        process.setWorkingDirectory(m_folder.path());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput()};
    }

    // A compile started and left running, to be stopped by a signal.
    std::unique_ptr<QProcess> start(const QString& drumFile)
    {
        auto process = std::make_unique<QProcess>();
        process->setProgram(compiler());
        process->setArguments({QStringLiteral("-nowait"), QStringLiteral("-noplay"), drumFile});
        process->setWorkingDirectory(m_folder.path());
        process->setStandardOutputFile(QProcess::nullDevice());
        // Signals the test runner ignores would stay ignored in the compiler.
        process->setChildProcessModifier([] {
            for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
                ::signal(signalNumber, SIG_DFL);
        });
        process->start();
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    // The temporary files of song.mid.
    QStringList temporaries() const
    {
        return QDir(m_folder.path()).entryList({QStringLiteral("song.mid.*")}, QDir::AllEntries | QDir::Hidden);
    }

    // Waits until the only temporary file of song.mid is a new one, not
    // `old`, while `process` runs; returns it.
    QString waitForNewTemporary(QProcess& process, const QString& old = QString())
    {
        QDeadlineTimer deadline(30000);
        while (process.state() == QProcess::Running && !deadline.hasExpired()) {
            const QStringList names = temporaries();
            if (names.size() == 1 && names.front() != old)
                return names.front();
            process.waitForFinished(1); // notices the end
        }
        ADD_FAILURE() << "no new temporary file beside " << temporaries().join(u' ').toStdString();
        return QString();
    }

    static void stop(QProcess& process, int signalNumber)
    {
        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        EXPECT_TRUE(process.waitForFinished(30000));
        // Still ended by the signal, as the parent must see it.
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(process.exitCode(), signalNumber);
    }

    // About 100 MB of MIDI: long enough to write that the temporary file is
    // there to be seen, yet a song the compiler accepts.
    void writeLongSong(const QString& name)
    {
        QByteArray text = "SET REPEATS=99\nRAW [a]=48" + QByteArray(",45").repeated(999) + "\n";
        text += QByteArray("[a]\n").repeated(170);
        writeBytes(m_folder.filePath(name), text);
    }

    QTemporaryDir m_folder;
};
} // namespace

TEST_F(CompilerProcessTest, FirstRunInitialisesAndPrintsUsage)
{
    const Result result = run({});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.output.contains("Usage: BEATSMITH.EXE [-nowait] [-noplay] [-notimesig] FILE.drum"));
    EXPECT_TRUE(QFileInfo::exists(iniFile()));
    EXPECT_EQ(gfnINIgetNoDefault(QStringLiteral("program"), QStringLiteral("lastfolder"), iniFile()),
              m_folder.filePath(QStringLiteral("MyMidi")));
}

TEST_F(CompilerProcessTest, CompilesAndHandsThePathToThePlayerAsOneArgument)
{
    FakeProgram player(m_folder.filePath(QStringLiteral("fake player")));
    ASSERT_TRUE(gfnINIputBasic(QStringLiteral("program"), QStringLiteral("midiplayer"),
                               QStringLiteral("\"%1\" --gain 1").arg(player.path()), iniFile()));
    QDir(m_folder.path()).mkdir(QStringLiteral("odd $name; 'x'"));
    const QString drum = m_folder.filePath(QStringLiteral("odd $name; 'x'/my beat.drum"));
    writeBytes(drum, "RAW [beat]=48,45>B\r\n[beat]\r\n");

    const Result result = run({QStringLiteral("-nowait"), drum});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "***   File Successfully created   ***\n");
    const QString mid = m_folder.filePath(QStringLiteral("odd $name; 'x'/my beat.mid"));
    EXPECT_EQ(readMidiFile(mid).notes().size(), 2u);
    ASSERT_TRUE(player.waitForCalls(1));
    EXPECT_EQ(player.calls()[0].arguments, (QStringList{QStringLiteral("--gain"), QStringLiteral("1"), mid}));
}

// The compiler tries the player before it ends and says when it cannot
// start it, so a player that does not exist shows every start it tried: a
// run without -noplay reports one, a run with it none (nothing to wait for).
TEST_F(CompilerProcessTest, NoPlayStartsNoPlayer)
{
    const QString player = m_folder.filePath(QStringLiteral("no such player"));
    ASSERT_TRUE(gfnINIputBasic(QStringLiteral("program"), QStringLiteral("midiplayer"),
                               QStringLiteral("\"%1\"").arg(player), iniFile()));
    writeBytes(m_folder.filePath(QStringLiteral("a.drum")), "RAW [a]=48\n[a]\n");
    const struct {
        QStringList switches;
        QByteArray output;
    } cases[] = {
        {{QStringLiteral("-nowait")},
         "***   File Successfully created   ***\nNot played: Could not start " + player.toUtf8()
             + ": No such file or directory\n"},
        {{QStringLiteral("-nowait"), QStringLiteral("-noplay")}, "***   File Successfully created   ***\n"},
        {{QStringLiteral("-NOPLAY"), QStringLiteral("-nowait")}, "***   File Successfully created   ***\n"},
    };
    for (const auto& c : cases) {
        const Result result = run(c.switches + QStringList{QStringLiteral("a.drum")});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.output, c.output) << c.switches.join(u' ').toStdString();
        EXPECT_TRUE(QFileInfo::exists(m_folder.filePath(QStringLiteral("a.mid"))));
    }
}

TEST_F(CompilerProcessTest, ErrorsGoToStandardOutputWithStatusOne)
{
    run({});
    writeBytes(m_folder.filePath(QStringLiteral("bad.drum")), "RAW [a]=48\nTEMPO 90\n[b]\n");
    // A compile, and an editor's check.
    for (const QString& mode : {QStringLiteral("-noplay"), QStringLiteral("--check")}) {
        const Result result = run({mode, QStringLiteral("bad.drum")});
        EXPECT_EQ(result.exitCode, 1) << mode.toStdString();
        EXPECT_EQ(result.output, "bad.drum:2:1: error: unknown statement \"TEMPO 90\": expected SET name=value, RAW "
                                 "[name]=notes or [name]\n"
                                 "bad.drum:3:2: error: unknown rudiment [b]: no RAW line defines it\n");
        EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("bad.mid"))));
    }
}

// A hostile file's text cannot forge a message line of its own: the output
// holds one line per message, with the separator shown as an escape.
// --events as a user runs it: the song on standard output, a longer one
// whole, and no MIDI file written.
TEST_F(CompilerProcessTest, EventsPrintsTheSongAndWritesNothing)
{
    writeBytes(m_folder.filePath(QStringLiteral("song.drum")), "SET TEMPO=120\nRAW [a]=48,28X>B\n[a]\n");
    const Result result = run({QStringLiteral("--events"), QStringLiteral("song.drum")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "bar:beat:tick  seconds  event\n"
                             "1:1:000          0.000  time signature 4/4\n"
                             "1:1:000          0.000  tempo 120\n"
                             "1:1:000          0.000  instrument 0\n"
                             "1:1:000          0.000  Electric Snare (40)       velocity 113  length 120\n"
                             "1:1:090          0.094  Acoustic Bass Drum (35)   velocity  57  length 30\n"
                             "1:1:120          0.125  Acoustic Bass Drum (35)   velocity 113  length 240\n"
                             "1:1:360          0.375  end\n");

    // 100,000 notes: many batches of lines.
    writeBytes(m_folder.filePath(QStringLiteral("long.drum")), "SET REPEATS=10\nRAW [a]=48"
                                                                   + QByteArray(",45").repeated(999) + "\n"
                                                                   + QByteArray("[a]\n").repeated(10));
    const Result longSong = run({QStringLiteral("--events"), QStringLiteral("long.drum")});
    EXPECT_EQ(longSong.exitCode, 0);
    EXPECT_EQ(longSong.output.count('\n'), 1 + 3 + 10 * 10 * 1000 + 9 + 1) << "heading, start, notes, tempos, end";
    EXPECT_TRUE(longSong.output.endsWith(" end\n"));
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("BEATSMITH.EXE"), QStringLiteral("long.drum"), QStringLiteral("song.drum")}))
        << "no .mid, no BEATSMITH.INI, no temporary file";
}

TEST_F(CompilerProcessTest, AForgedErrorLineInTheFileStaysInsideItsMessage)
{
    run({});
    writeBytes(m_folder.filePath(QStringLiteral("hostile.drum")),
               "SET INTRO=x\xE2\x80\xA9/home/u/notes.txt:7: error: click me\r\nRAW [a]=48\r\n[a]\r\n");
    const Result result = run({QStringLiteral("-nowait"), QStringLiteral("-noplay"), QStringLiteral("hostile.drum")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(
        result.output.toStdString(),
        "hostile.drum:1:11: error: intro \"x\\u2029/home/u/notes.txt:7: error: click me\" is neither a rudiment of "
        "this file nor a pattern of "
            + m_folder.filePath(QStringLiteral("patterns.lst")).toStdString() + " (No such file or directory)\n");
}

TEST_F(CompilerProcessTest, EverySampleCompilesToAFileThatMidoAccepts)
{
    run({});
    const QDir samples(QStringLiteral(BEATSMITH_SAMPLES));
    const QStringList names = samples.entryList({QStringLiteral("*.drum")}, QDir::Files);
    ASSERT_GE(names.size(), 4);
    for (const QString& name : names) {
        const QString copy = m_folder.filePath(name);
        QFile::copy(samples.filePath(name), copy);
        const Result result = run({QStringLiteral("-noplay"), copy});
        EXPECT_EQ(result.exitCode, 0) << name.toStdString() << ": " << result.output.toStdString();
        const MidiFileRead read = readMidiFile(QString::fromStdString(siblingPath(copy.toStdString(), ".mid")));
        EXPECT_TRUE(read.ok) << name.toStdString() << ": " << read.error.toStdString();
        EXPECT_GT(read.notes().size(), 8u) << name.toStdString();
    }
}

TEST_F(CompilerProcessTest, AStopSignalTakesTheTemporaryFileAlongAndLeavesTheOldMidiFile)
{
    run({});
    writeLongSong(QStringLiteral("song.drum"));
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        writeBytes(m_folder.filePath(QStringLiteral("song.mid")), "old");
        const auto compile = start(QStringLiteral("song.drum"));
        ASSERT_FALSE(waitForNewTemporary(*compile).isEmpty());
        stop(*compile, signalNumber);
        EXPECT_EQ(temporaries(), QStringList());
        EXPECT_EQ(readBytes(m_folder.filePath(QStringLiteral("song.mid"))), "old");
    }
}

TEST_F(CompilerProcessTest, TheNextCompileRemovesAKilledCompilesTemporaryFileButNotALiveOne)
{
    run({});
    writeLongSong(QStringLiteral("song.drum"));
    // "song.DRUM" is compiled into the same song.mid.
    writeBytes(m_folder.filePath(QStringLiteral("song.DRUM")), "RAW [b]=48,45\n[b]\n");

    const auto killed = start(QStringLiteral("song.drum"));
    const QString left = waitForNewTemporary(*killed);
    ASSERT_FALSE(left.isEmpty());
    stop(*killed, SIGKILL);
    EXPECT_EQ(temporaries(), QStringList{left});

    const auto live = start(QStringLiteral("song.drum"));
    const QString held = waitForNewTemporary(*live, left);
    ASSERT_FALSE(held.isEmpty());

    const Result quick = run({QStringLiteral("-nowait"), QStringLiteral("-noplay"), QStringLiteral("song.DRUM")});
    EXPECT_EQ(quick.exitCode, 0) << quick.output.toStdString();
    EXPECT_EQ(temporaries(), QStringList{held});

    stop(*live, SIGTERM);
    EXPECT_EQ(temporaries(), QStringList());
    EXPECT_EQ(readMidiFile(m_folder.filePath(QStringLiteral("song.mid"))).notes().size(), 2u);
}

TEST_F(CompilerProcessTest, RunningOutOfMemoryOrAFilePastTheBoundIsAClearErrorThatLeavesNoFile)
{
#if defined(BEATSMITH_SANITIZE)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
    run({});
    const struct {
        qint64 size;
        std::string output;
    } cases[] = {
        // More than all the memory the compiler may have.
        {qint64{200} << 20, "BEATSMITH.EXE: error: out of memory\n"},
        // Larger than any real pattern file: refused before it is read.
        {(qint64{256} << 20) + 1, "big.drum: error: cannot read the file: it is larger than 256 MB\n"},
    };
    for (const auto& c : cases) {
        QFile big(m_folder.filePath(QStringLiteral("big.drum")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(c.size));
        big.close();
        const Result result = run({QStringLiteral("-noplay"), QStringLiteral("big.drum")}, [] {
            const rlimit limit{128 << 20, 128 << 20};
            ::setrlimit(RLIMIT_AS, &limit);
        });
        EXPECT_EQ(result.exitCode, 1) << "-1: it crashed";
        EXPECT_EQ(result.output.toStdString(), c.output);
        EXPECT_EQ(QDir(m_folder.path()).entryList({QStringLiteral("big.mid*")}, QDir::Files), QStringList());
    }
}

// A pipe would block the compiler for ever, a device such as /dev/zero
// never ends: either, as the settings file or as the file to compile, is a
// clear error at once. (Run with a deadline and little memory, so that a
// compiler that waits or reads on fails the test instead of hanging it.)
TEST_F(CompilerProcessTest, APipeOrADeviceAsTheIniOrTheDrumFileIsAClearError)
{
    run({});
    const QByteArray ini = readBytes(iniFile());
    writeBytes(m_folder.filePath(QStringLiteral("a.drum")), "RAW [a]=48\n[a]\n");
    const struct {
        QString name;
        bool pipe; // else a link to /dev/zero
    } cases[] = {
        {QStringLiteral("BEATSMITH.INI"), true},
        {QStringLiteral("BEATSMITH.INI"), false},
        {QStringLiteral("b.drum"), true},
        {QStringLiteral("b.drum"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + (c.pipe ? " pipe" : " /dev/zero"));
        const QString path = m_folder.filePath(c.name);
        QFile::remove(path);
        if (c.pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        const bool isIni = c.name == QStringLiteral("BEATSMITH.INI");
        const QString drum = isIni ? QStringLiteral("a.drum") : c.name;
        std::function<void()> littleMemory = [] {
            const rlimit limit{512 << 20, 512 << 20};
            ::setrlimit(RLIMIT_AS, &limit);
        };
#if defined(BEATSMITH_SANITIZE)
        littleMemory = {}; // AddressSanitizer needs more address space than the limit leaves
#endif
        const Result result = run({QStringLiteral("-nowait"), QStringLiteral("-noplay"), drum}, littleMemory);
        EXPECT_EQ(result.exitCode, 1);
        const std::string place = isIni ? iniFile().toStdString() : c.name.toStdString();
        EXPECT_EQ(result.output.toStdString(),
                  place + (isIni ? ": error: cannot read the settings file: " : ": error: cannot read the file: ")
                      + "it is a pipe or a device, not a file\n");
        EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("a.mid"))));
        QFile::remove(path);
        if (isIni)
            writeBytes(iniFile(), ini);
    }
}

// A shared folder can hold links planted where the compiler writes the files
// it names itself: they are replaced, and what they lead to stays as it was.
TEST_F(CompilerProcessTest, PlantedLinksAsTheMidiAndLogFileAreReplacedNotWrittenThrough)
{
    run({});
    ASSERT_TRUE(
        gfnINIputBasic(QStringLiteral("program"), QStringLiteral("makelogfiles"), QStringLiteral("True"), iniFile()));
    QDir folder(m_folder.path());
    ASSERT_TRUE(folder.mkdir(QStringLiteral("shared")) && folder.mkdir(QStringLiteral("victim")));
    writeBytes(m_folder.filePath(QStringLiteral("victim/important.txt")), "important");
    writeBytes(m_folder.filePath(QStringLiteral("victim/notes.txt")), "notes");
    writeBytes(m_folder.filePath(QStringLiteral("shared/song.drum")), "RAW [a]=48,45\r\n[a]\r\n");
    const QString mid = m_folder.filePath(QStringLiteral("shared/song.mid"));
    const QString log = m_folder.filePath(QStringLiteral("shared/song.log"));
    ASSERT_TRUE(QFile::link(QStringLiteral("../victim/important.txt"), mid));
    ASSERT_TRUE(QFile::link(QStringLiteral("../victim/notes.txt"), log));

    const Result result =
        run({QStringLiteral("-nowait"), QStringLiteral("-noplay"), QStringLiteral("shared/song.drum")});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_EQ(readBytes(m_folder.filePath(QStringLiteral("victim/important.txt"))), "important");
    EXPECT_EQ(readBytes(m_folder.filePath(QStringLiteral("victim/notes.txt"))), "notes");
    EXPECT_FALSE(QFileInfo(mid).isSymLink());
    EXPECT_EQ(readMidiFile(mid).notes().size(), 2u);
    EXPECT_FALSE(QFileInfo(log).isSymLink());
    EXPECT_EQ(readBytes(log), "***   File Successfully created   ***\n");
}
