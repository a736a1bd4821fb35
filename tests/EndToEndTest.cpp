// Gridcraft's test file, compiled by the real BEATSMITH.EXE and judged by
// the rule Cuebench plays by: the file the builder writes by default must be
// a success, and an error that quotes the success line must not.
#include "CompilerContract.h"
#include "ProcessRunner.h"
#include "RawLine.h"
#include "TestFiles.h"
#include "TestHeader.h"
#include "TestRun.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        QObject::connect(&runner, &ProcessRunner::outputReady, &runner,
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
        QSignalSpy finished(&runner, &ProcessRunner::finished);
        output.clear();
        if (!runner.start(call) || !finished.wait(30000))
            return false;
        exitCode = finished.first().at(0).toInt();
        crashed = finished.first().at(1).toBool();
        return true;
    }

    // The builder's TEST: its test file with the default header around `rawLine`,
    // compiled as the runner compiles, with the output read back and nothing played.
    bool compileTestFile(const QString& header, const QString& rawLine)
    {
        const QString drumFile = testFilePath(paths);
        return writeTestFile(drumFile, header, rawLine)
               && run(compilerProgramCall(paths.gsCompilerFolder, {kNoWaitSwitch, kNoPlaySwitch}, drumFile));
    }

    bool succeeded() const { return compileSucceeded(exitCode, crashed, runner.successLine()); }

    QTemporaryDir folder;
    CompilerPaths paths{folder.path(), folder.filePath(QStringLiteral("BEATSMITH.INI"))};
    ProcessRunner runner;
    QString output;
    int exitCode = -1;
    bool crashed = false;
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
