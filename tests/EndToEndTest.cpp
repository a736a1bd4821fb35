// Gridcraft's test file, compiled by the real BEATSMITH.EXE and judged by
// the one compile run both tools use: the file the builder writes by default must be
// a success, and an error that quotes the success line must not. Cuebench's
// new pattern file compiles too, and its reading of the compiler's messages
// finds the place the compiler names. TEST of a line from a song compiles
// with the song's settings and hands the user's player the .mid.
#include "support/CompileRun.h"
#include "support/base/CompilerContract.h"
#include "cuebench/core/ErrorLine.h"
#include "support/IniFile.h"
#include "cuebench/core/NewPatternFile.h"
#include "gridcraft/core/RawLine.h"
#include "support/testkit/TestFiles.h"
#include "support/TestHeader.h"
#include "gridcraft/core/TestRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        QObject::connect(&runner, &CompileRun::outputReady, &runner, [this](const QString& text) { output += text; });
        // A compiler folder of its own: the compiler's first run creates the INI there.
        const QString compiler = compilerProgramPath(paths.gsCompilerFolder);
        ASSERT_TRUE(QFile::copy(QStringLiteral(BEATSMITH_EXE), compiler));
        ASSERT_TRUE(QFile::setPermissions(compiler, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(run({compiler, {}, paths.gsCompilerFolder}));
        ASSERT_TRUE(QFile::exists(paths.gsIniFile));
    }

    // Runs the call to its end as the runner does; false when it did not end.
    bool run(const ProgramCall& call)
    {
        bool ended = false;
        const QMetaObject::Connection judge =
            QObject::connect(&runner, &CompileRun::finished, &runner, [this, &ended](const CompileEnd& end) {
                exitCode = end.exitCode;
                crashed = end.crashed;
                verdict = end.succeeded;
                ended = true;
            });
        output.clear();
        const bool started = runner.start(call, call.arguments.isEmpty() ? QString() : call.arguments.last());
        const bool done = started && QTest::qWaitFor([&ended] { return ended; }, 30000);
        QObject::disconnect(judge);
        return done;
    }

    // The builder's TEST: its test file with the default header around `rawLine`,
    // compiled by TEST's own command, with the output read back and nothing played.
    bool compileTestFile(const QString& header, const QString& rawLine)
    {
        const QString drumFile = testFilePath(paths);
        return writeTestFile(drumFile, header, rawLine) && run(compilerCall(paths.gsCompilerFolder, drumFile));
    }

    bool succeeded() const { return verdict; }

    QTemporaryDir folder;
    CompilerPaths paths{folder.path(), folder.filePath(QStringLiteral("BEATSMITH.INI"))};
    CompileRun runner;
    QString output;
    int exitCode = -1;
    bool crashed = false;
    bool verdict = false;
};
} // namespace

TEST_F(EndToEnd, TheBuildersDefaultTestFileIsASuccess)
{
    ASSERT_TRUE(compileTestFile(defaultTestHeader(), kDefaultRawLine));
    EXPECT_TRUE(succeeded()) << output.toStdString();
    EXPECT_TRUE(readBytes(folder.filePath(QStringLiteral("RawBuilder.mid"))).startsWith("MThd"));
}

TEST_F(EndToEnd, AnErrorThatQuotesTheSuccessLineIsAFailure)
{
    // The success line as a line of the file: the compiler rejects it and
    // quotes it in its message.
    const QString header = defaultTestHeader() + QStringLiteral("\r\n") + QString::fromLatin1(kSuccessLine);
    ASSERT_TRUE(compileTestFile(header, kDefaultRawLine));
    EXPECT_TRUE(output.contains(QString::fromLatin1(kSuccessLine))) << output.toStdString();
    EXPECT_FALSE(succeeded()) << output.toStdString();
    EXPECT_EQ(exitCode, 1);
}

TEST_F(EndToEnd, ABadRawLineIsAFailure)
{
    ASSERT_TRUE(compileTestFile(defaultTestHeader(), QStringLiteral("48X,45,ZZ")));
    EXPECT_FALSE(succeeded()) << output.toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("RawBuilder.mid"))));
}

TEST_F(EndToEnd, CuebenchsNewPatternFileIsASuccess)
{
    const QString drum = folder.filePath(QStringLiteral("New Groove.drum"));
    ASSERT_EQ(writeStarterPatternFile(drum), QString());
    ASSERT_TRUE(run(compilerProgramCall(paths.gsCompilerFolder, {kNoWaitSwitch, kNoPlaySwitch}, drum)));
    EXPECT_TRUE(succeeded()) << output.toStdString();
    EXPECT_TRUE(readBytes(folder.filePath(QStringLiteral("New Groove.mid"))).startsWith("MThd"));
}

TEST_F(EndToEnd, CuebenchFindsThePlaceTheCompilersMessageNames)
{
    // A folder whose name holds what the message's own format uses.
    const QString drums = folder.filePath(QStringLiteral("My: Drums"));
    ASSERT_TRUE(QDir().mkpath(drums));
    const QString drum = drums + QStringLiteral("/Bad 2: error.drum");
    writeBytes(drum, defaultTestHeader().toUtf8() + "\r\nRAW [x]=48X,45,ZZ\r\n[x]\r\n");
    ASSERT_TRUE(run(compilerProgramCall(paths.gsCompilerFolder, {kNoWaitSwitch, kNoPlaySwitch}, drum)));
    ASSERT_FALSE(succeeded());
    std::optional<ErrorPlace> place;
    for (const QString& line : output.split(QStringLiteral("\r\n"))) {
        if (messageKind(line) == MessageKind::Error) {
            place = errorPlace(line, [](const QString& path) { return QFile::exists(path); });
            break;
        }
    }
    ASSERT_TRUE(place.has_value()) << output.toStdString();
    EXPECT_EQ(*place, (ErrorPlace{drum, 11, 16})) << output.toStdString();
}

TEST_F(EndToEnd, TestOfALineFromASongPlaysTheMidiFileWithTheSongsTempo)
{
    // The song's intro is a rudiment of its own file: the test file would
    // not compile if it kept it.
    const QByteArray song = "' Rock at 112\r\nSET TEMPO=112;SET INTRO=[fill]\r\n"
                            "SET TRACKVOICES(1)=40,36,42,46,50,45\r\nRAW [fill]=48X,48X\r\n"
                            "RAW [groove]=48X,45,45,48X\r\n[groove]\r\n";
    ASSERT_TRUE(gfnINIputBasic(QStringLiteral("program"), QStringLiteral("midiplayer"), QStringLiteral("myplayer -q"),
                               paths.gsIniFile));
    TestRun test;
    QStringList failures;
    std::vector<ProgramCall> players;
    QObject::connect(&test, &TestRun::compilerFailed, &test, [&failures](const QString& text) { failures << text; });
    QObject::connect(&test, &TestRun::playerReady, &test,
                     [&players](const ProgramCall& call) { players.push_back(call); });
    bool ended = false;
    QObject::connect(&test, &TestRun::compilerEnded, &test, [&ended] { ended = true; });
    ASSERT_EQ(test.start(paths, songSettingsHeader(song), QStringLiteral("48X,45,45,48X")).outcome,
              TestRun::Outcome::Started);
    ASSERT_TRUE(QTest::qWaitFor([&ended] { return ended; }, 30000));
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    const QString mid = folder.filePath(QStringLiteral("RawBuilder.mid"));
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0],
              (ProgramCall{QStringLiteral("myplayer"), {QStringLiteral("-q"), mid}, paths.gsCompilerFolder}));
    // 60,000,000 / 112 microseconds a quarter note: 535714 (0x082CA2).
    EXPECT_TRUE(readBytes(mid).contains(QByteArray("\xFF\x51\x03\x08\x2C\xA2", 6)));
}
