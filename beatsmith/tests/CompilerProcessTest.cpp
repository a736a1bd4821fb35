// BEATSMITH.EXE as a real child process, copied into a folder of its own so
// that its first run creates the INI there.
#include "BeatsmithRun.h"
#include "IniFile.h"
#include "MidiCheck.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput()};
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

TEST_F(CompilerProcessTest, NoPlayStartsNoPlayer)
{
    FakeProgram player(m_folder.filePath(QStringLiteral("player")));
    gfnINIputBasic(QStringLiteral("program"), QStringLiteral("midiplayer"), player.path(), iniFile());
    writeBytes(m_folder.filePath(QStringLiteral("a.drum")), "RAW [a]=48\n[a]\n");
    EXPECT_EQ(run({QStringLiteral("-nowait"), QStringLiteral("-noplay"), QStringLiteral("a.drum")}).exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(m_folder.filePath(QStringLiteral("a.mid"))));
    QTest::qWait(200);
    EXPECT_TRUE(player.calls().empty());
}

TEST_F(CompilerProcessTest, ErrorsGoToStandardOutputWithStatusOne)
{
    run({});
    writeBytes(m_folder.filePath(QStringLiteral("bad.drum")), "RAW [a]=48\nTEMPO 90\n[b]\n");
    const Result result = run({QStringLiteral("-noplay"), QStringLiteral("bad.drum")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "bad.drum:2: error: unknown statement \"TEMPO 90\": expected SET name=value, RAW "
                             "[name]=notes or [name]\n"
                             "bad.drum:3: error: unknown rudiment [b]: no RAW line defines it\n");
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("bad.mid"))));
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

TEST_F(CompilerProcessTest, RunningOutOfMemoryIsAClearErrorThatLeavesNoFile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
    run({});
    // A file larger than all the memory the compiler may have.
    QFile big(m_folder.filePath(QStringLiteral("big.drum")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(qint64{512} << 20));
    big.close();
    const Result result = run({QStringLiteral("-noplay"), big.fileName()}, [] {
        const rlimit limit{256 << 20, 256 << 20};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    EXPECT_EQ(result.exitCode, 1) << "-1: it crashed";
    EXPECT_EQ(result.output, "BEATSMITH.EXE: error: out of memory\n");
    EXPECT_EQ(QDir(m_folder.path()).entryList({QStringLiteral("big.mid*")}, QDir::Files), QStringList());
}
