/*
 * Drives ProcessRunner with small shell-script children made by FakeProgram, checking the text it
 * delivers, the exit code and how a start fails. The fixture runs one child to its end, gathering
 * every outputReady text and every bytesRead chunk, and takes the exit code from the first
 * argument of finished. Other tests check that arguments and the working folder arrive byte for
 * byte, and that stop ends a child that would not end. The last tests cover the free functions
 * that split a user's command, start a program detached and explain why a start failed.
 */
#include "support/CompileRun.h"
#include "support/NativePath.h"
#include "support/ProcessRunner.h"
#include "support/testkit/TestFiles.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
class ProcessRunnerTest : public ::testing::Test {
protected:
    // Runs a fake program to its end; the output as the runner delivered it.
    QString runToEnd(const QByteArray& body, const QStringList& arguments = {})
    {
        FakeProgram program(dir.filePath(QStringLiteral("child")), body);
        QSignalSpy finished(&runner, &ProcessRunner::finished);
        QString delivered;
        const QMetaObject::Connection collect =
            QObject::connect(&runner, &ProcessRunner::outputReady, [&](const QString& text) { delivered += text; });
        rawBytes.clear();
        const QMetaObject::Connection collectBytes =
            QObject::connect(&runner, &ProcessRunner::bytesRead, [&](const QByteArray& bytes) { rawBytes += bytes; });
        EXPECT_TRUE(runner.start({program.path(), arguments, dir.path()}));
        EXPECT_TRUE(finished.wait(30000));
        // If finished never came, the spy is empty and the code stays -1.
        exitCode = finished.isEmpty() ? -1 : finished.first().at(0).toInt();
        QObject::disconnect(collect);
        QObject::disconnect(collectBytes);
        // capturedText keeps only the end of the output, so it must be a suffix of everything
        // delivered.
        EXPECT_TRUE(delivered.endsWith(runner.capturedText()));
        return delivered;
    }

    QTemporaryDir dir;
    ProcessRunner runner;
    int exitCode = -1;
    QByteArray rawBytes; // as the child wrote them
};
} // namespace

TEST_F(ProcessRunnerTest, FixesLineEndsAndReportsTheExitCode)
{
    // The child's LF reaches outputReady as CR LF, while bytesRead keeps the LF as written.
    EXPECT_EQ(runToEnd("printf 'abc\\n'; exit 3"), QStringLiteral("abc\r\n"));
    EXPECT_EQ(exitCode, 3);
    EXPECT_EQ(rawBytes, "abc\n"); // the bytes as written, for a reader of its own
}

TEST_F(ProcessRunnerTest, DeliversAllOutputWithStandardErrorAndKeepsItsEnd)
{
    // 200 KB in many writes, the last line after it, and one line on stderr.
    const QString out = runToEnd("i=0; while [ $i -lt 2000 ]; do printf '%099d\\n' $i; i=$((i+1)); done;"
                                 " echo oops >&2; echo '***   File Successfully created   ***'");
    // Each of the 2000 lines is 99 digits and a newline, delivered as 101 characters with CR LF.
    // Standard error arrives in the same text.
    EXPECT_EQ(out.size(), 2000 * 101 + QStringLiteral("oops\r\n***   File Successfully created   ***\r\n").size());
    EXPECT_TRUE(out.endsWith(QStringLiteral("oops\r\n***   File Successfully created   ***\r\n")));

    // Only the end is kept, cut at a line start.
    const QString kept = runner.capturedText();
    EXPECT_LE(kept.size(), ProcessRunner::kCapturedTailChars);
    // Cutting at a line start gives up less than one 101-character line, so the kept text stays
    // within 200 characters of the limit.
    EXPECT_GT(kept.size(), ProcessRunner::kCapturedTailChars - 200);
    EXPECT_TRUE(out.endsWith(kept));
    // The character just before the kept text is the newline that ended the line before it.
    EXPECT_EQ(out[out.size() - kept.size() - 1], u'\n');
}

TEST_F(ProcessRunnerTest, SilentChildFinishesWithNoOutput)
{
    EXPECT_EQ(runToEnd("exit 0"), QString());
    EXPECT_EQ(exitCode, 0);
}

TEST_F(ProcessRunnerTest, ArgumentsArriveWholeInTheWorkingFolder)
{
    // Quotes, a dollar sign, a semicolon, a star and a newline would all be read by a shell. They
    // arrive unchanged only if the argument reaches the program as one list element.
    const QString tricky = QStringLiteral("/a dir/it's \"x\" $HOME; rm -rf *\nsecond.drum");
    FakeProgram program(dir.filePath(QStringLiteral("child")));
    QSignalSpy finished(&runner, &ProcessRunner::finished);
    ASSERT_TRUE(runner.start({program.path(), {QStringLiteral("-nowait"), tricky}, dir.path()}));
    ASSERT_TRUE(finished.wait(30000));
    const auto calls = program.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, (QStringList{QStringLiteral("-nowait"), tricky}));
    EXPECT_EQ(calls[0].currentFolder, dir.path());
}

TEST_F(ProcessRunnerTest, ArgumentsAndFolderThatAreNotUtf8ArriveByteForByte)
{
    // The folder and file names hold the byte 0xE9 on its own, which is not valid UTF-8.
    // decodeNativePath and the runner must carry it through unaltered in both places.
    const QByteArray folder = dir.path().toUtf8() + "/caf\xe9";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QByteArray file = folder + "/latin1-\xe9.drum";
    FakeProgram program(dir.filePath(QStringLiteral("child")));
    QSignalSpy finished(&runner, &ProcessRunner::finished);
    ASSERT_TRUE(runner.start({program.path(), {decodeNativePath(file)}, decodeNativePath(folder)}));
    ASSERT_TRUE(finished.wait(30000));
    const auto calls = program.calls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].arguments.size(), 1);
    EXPECT_EQ(encodeNativePath(calls[0].arguments[0]), file);
    EXPECT_EQ(encodeNativePath(calls[0].currentFolder), folder);
}

TEST_F(ProcessRunnerTest, MissingWorkingFolderIsAFailedStart)
{
    FakeProgram program(dir.filePath(QStringLiteral("child")));
    QSignalSpy finished(&runner, &ProcessRunner::finished);
    // A missing working folder fails the start itself: the child never runs and finished is never
    // emitted.
    EXPECT_FALSE(runner.start({program.path(), {}, dir.filePath(QStringLiteral("gone"))}));
    EXPECT_EQ(runner.errorNumber(), 2);
    EXPECT_FALSE(runner.isRunning());
    EXPECT_TRUE(program.calls().empty());
    EXPECT_TRUE(finished.isEmpty());
}

TEST_F(ProcessRunnerTest, MissingProgramGivesErrorTwo)
{
    // On POSIX, errno 2 is ENOENT. A file that exists but cannot be executed gives 13, EACCES.
    EXPECT_FALSE(runner.start({dir.filePath(QStringLiteral("BEATSMITH.EXE")), {}, {}}));
    EXPECT_EQ(runner.errorNumber(), 2);
    EXPECT_EQ(kCreateProcessFailed + QString::number(runner.errorNumber()),
              QStringLiteral("CreateProcess failed. Error: 2"));
    EXPECT_FALSE(runner.start({QStringLiteral("no-such-program-anywhere"), {}, {}}));
    EXPECT_EQ(runner.errorNumber(), 2);
    writeBytes(dir.filePath(QStringLiteral("plain")), "not a program");
    EXPECT_FALSE(runner.start({dir.filePath(QStringLiteral("plain")), {}, {}}));
    EXPECT_EQ(runner.errorNumber(), 13);
}

TEST_F(ProcessRunnerTest, StopEndsAChildThatDoesNotEnd)
{
    // exec makes sleep replace the shell, so the process the runner started is the one that
    // sleeps.
    FakeProgram program(dir.filePath(QStringLiteral("child")), "echo started; exec sleep 1000");
    QSignalSpy output(&runner, &ProcessRunner::outputReady);
    QSignalSpy finished(&runner, &ProcessRunner::finished);
    ASSERT_TRUE(runner.start({program.path(), {}, {}}));
    // Waiting for the first output makes sure the child is running before the second start and the
    // stop are tried.
    ASSERT_TRUE(output.wait(30000));
    EXPECT_TRUE(runner.isRunning());
    EXPECT_FALSE(runner.start({program.path(), {}, {}})) << "one child at a time";
    runner.stop();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(finished.first().at(1).toBool());
    EXPECT_FALSE(runner.isRunning());
}

// The command text is split into a program and arguments, and the file is added as one more
// argument without splitting, spaces and all. An empty command leaves the program empty, with the
// file as the only argument.
TEST(ProgramCall, UserCommandsSplitWithTheFileAsOneArgument)
{
    const QString file = QStringLiteral("/My Drums/a b.mid");
    EXPECT_EQ(commandWithFile(QStringLiteral("fluidsynth -q -n -i"), file),
              (ProgramCall{QStringLiteral("fluidsynth"),
                           {QStringLiteral("-q"), QStringLiteral("-n"), QStringLiteral("-i"), file},
                           {}}));
    EXPECT_EQ(commandWithFile(QStringLiteral("\"/opt/my player/play\" -x"), file),
              (ProgramCall{QStringLiteral("/opt/my player/play"), {QStringLiteral("-x"), file}, {}}));
    EXPECT_EQ(commandWithFile(QString(), file), (ProgramCall{QString(), {file}, {}}));
}

TEST(ProgramCall, DetachedStartRecordsOrExplains)
{
    QTemporaryDir dir;
    FakeProgram player(dir.filePath(QStringLiteral("player")));
    // The $(...) and the quotes in the file name must reach the player literally, which shows no
    // shell reads it.
    const QString file = QStringLiteral("/x/$(reboot) 'a'.mid");
    const StartResult started = startDetachedProgram({player.path(), {file}, dir.path()});
    EXPECT_TRUE(started.started);
    ASSERT_TRUE(player.waitForCalls(1));
    EXPECT_EQ(player.calls()[0].arguments, QStringList{file});

    const ProgramCall missing{dir.filePath(QStringLiteral("nothing")), {}, {}};
    const StartResult failed = startDetachedProgram(missing);
    EXPECT_FALSE(failed.started);
    EXPECT_EQ(failed.errorNumber, 2);
    // The failure text joins the program path with the system's message for the error number.
    EXPECT_EQ(startFailureText(missing, failed),
              QStringLiteral("Could not start %1: No such file or directory").arg(missing.program));
}

TEST(ProgramCall, CommandSplittingMatchesQtsRules)
{
    // The compiler splits without Qt; both must agree with QProcess::splitCommand.
    const char* commands[] = {
        "fluidsynth -q -n -i", "  a   b  ",          "\"/opt/my player/play\" -x",
        "a\"b c\"d",           "\"\"\"quoted\"\"\"", "\"\"",
        "one\ttwo\nthree",     "\"unterminated arg", "",
    };
    for (const char* command : commands) {
        const QString text = QString::fromLatin1(command);
        QStringList expected = QProcess::splitCommand(text);
        expected << QStringLiteral("/f.mid");
        const ProgramCall call = commandWithFile(text, QStringLiteral("/f.mid"));
        QStringList actual = call.arguments;
        // QProcess::splitCommand returns the program as its first element, so the program is put
        // back in front before comparing. An empty command has no program to add.
        if (!call.program.isEmpty())
            actual.prepend(call.program);
        EXPECT_EQ(actual, expected) << command;
    }
}
