// Gridcraft's test file, compiled by the real BEATSMITH.EXE and judged by
// the one compile run both tools use: the file the builder writes by default must be
// a success, and an error that quotes the success line must not. Cuebench's
// new pattern file compiles too, and its reading of the compiler's messages
// finds the place the compiler names.
#include "CompileRun.h"
#include "CompilerContract.h"
#include "ErrorLine.h"
#include "NewPatternFile.h"
#include "RawLine.h"
#include "TestFiles.h"
#include "TestHeader.h"
#include "TestRun.h"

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
        QObject::connect(&runner, &CompileRun::outputReady, &runner,
                         [this](const QString& text) { output += text; });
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
    // compiled as the runner compiles, with the output read back and nothing played.
    bool compileTestFile(const QString& header, const QString& rawLine)
    {
        const QString drumFile = testFilePath(paths);
        return writeTestFile(drumFile, header, rawLine)
               && run(compilerProgramCall(paths.gsCompilerFolder, {kNoWaitSwitch, kNoPlaySwitch}, drumFile));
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
    EXPECT_EQ(*place, (ErrorPlace{drum, 11})) << output.toStdString();
}
