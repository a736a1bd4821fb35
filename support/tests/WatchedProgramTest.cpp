// Programs started and watched for a few seconds: an early failure is
// reported with its status and the end of its error output, a program that
// keeps running is left alone, none is killed or left a zombie.
#include "support/NativePath.h"
#include "support/testkit/TestFiles.h"
#include "support/WatchedProgram.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace {
// Each test gets a temporary folder, a context object and a watcher with a 30-second watch.
// start() replaces `program` with a fake program that runs `body` in that folder. Any end reported
// by the watcher is stored in `ended`.
class WatchedProgramTest : public ::testing::Test {
protected:
    // Starts a fake program with `body`; its end, when reported, lands in `ended`.
    StartResult start(const QByteArray& body, const QStringList& arguments = {})
    {
        program = std::make_unique<FakeProgram>(dir.filePath(QStringLiteral("program")), body);
        return watcher.start({program->path(), arguments, dir.path()}, &context,
                             [this](const ProgramEnd& end) { ended = end; });
    }

    bool watchOver() const
    {
        // Waits, for up to 30 s, until no program is still inside its watch period. A program may
        // keep running after that.
        return QTest::qWaitFor([this] { return watcher.watchedCount() == 0; }, 30000);
    }

    pid_t pidFrom(const QString& file) const
    {
        const QString path = dir.filePath(file);
        // Waits for a whole line, so a number that is only half written is never read. Gives -1 if
        // no line arrives within 10 s.
        if (!QTest::qWaitFor([&] { return readBytes(path).endsWith('\n'); }, 10000))
            return -1;
        return pid_t(readBytes(path).trimmed().toLongLong());
    }

    QTemporaryDir dir;
    QObject context;
    // Long enough for a loaded machine to start a program; tests that need
    // the watch to end shorten it.
    ProgramWatcher watcher{30000};
    std::unique_ptr<FakeProgram> program;
    // Stays empty unless the watcher calls back. Tests use that to tell "not reported" from
    // "reported".
    std::optional<ProgramEnd> ended;
};

struct EndCase {
    const char* name;
    QByteArray body;
    // An empty `reported` means the program's end must not be reported at all.
    std::optional<ProgramEnd> reported;
};

// Lets googletest print the case name instead of a dump of its bytes.
void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class EarlyEnds : public WatchedProgramTest, public ::testing::WithParamInterface<EndCase> { };

TEST_P(EarlyEnds, AreReportedWhenTheyFail)
{
    ASSERT_TRUE(start(GetParam().body).started);
    // Waits for the program to be gone rather than for a report, so the exit 0 case, which is
    // never reported, also finishes.
    ASSERT_TRUE(QTest::qWaitFor([this] { return watcher.runningCount() == 0; }, 30000));
    const std::optional<ProgramEnd>& expected = GetParam().reported;
    ASSERT_EQ(ended.has_value(), expected.has_value());
    if (!expected)
        return;
    EXPECT_EQ(ended->exitCode, expected->exitCode);
    EXPECT_EQ(ended->crashed, expected->crashed);
    EXPECT_EQ(ended->errorOutput, expected->errorOutput);
}

INSTANTIATE_TEST_SUITE_P(Programs, EarlyEnds,
                         ::testing::Values(
                             // Only the error output counts, not what it printed besides.
                             EndCase{"ExitThreeWithAMessage", "echo playing; echo 'no sound device' >&2; exit 3",
                                     ProgramEnd{3, false, "no sound device\n"}},
                             EndCase{"ExitOneSilently", "exit 1", ProgramEnd{1, false, ""}},
                             EndCase{"KilledBySignal", "echo 'giving up' >&2; kill -KILL $$",
                                     ProgramEnd{SIGKILL, true, "giving up\n"}},
                             EndCase{"ExitZeroIsNoFailure", "echo 'a warning only' >&2; exit 0", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WatchedProgramTest, ReportsOnlyTheEndOfALongErrorOutput)
{
    ASSERT_TRUE(
        start("i=0; while [ $i -lt 3000 ]; do echo \"error line $i of many\" >&2; i=$((i+1)); done; exit 2").started);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ended.has_value(); }, 30000));
    EXPECT_LE(ended->errorOutput.toUtf8().size(), ProgramWatcher::kErrorTailBytes);
    EXPECT_TRUE(ended->errorOutput.startsWith("error line ")) << "begins with a whole line";
    EXPECT_TRUE(ended->errorOutput.endsWith("error line 2999 of many\n"));
}

TEST_F(WatchedProgramTest, MissingProgramDoesNotStart)
{
    const StartResult result = watcher.start({dir.filePath("no such player"), {}, QString()}, &context,
                                             [this](const ProgramEnd& end) { ended = end; });
    EXPECT_FALSE(result.started);
    // The path does not exist, so start() fails with ENOENT and nothing is counted as running.
    EXPECT_EQ(result.errorNumber, ENOENT);
    EXPECT_EQ(watcher.runningCount(), 0);
}

TEST_F(WatchedProgramTest, ArgumentsThatAreNotUtf8ArriveByteForByte)
{
    // The path holds a Latin-1 byte that is not valid UTF-8. The fake program must receive that
    // same argument back, along with the folder it ran in.
    const QString argument = decodeNativePath(QByteArray("/tmp/latin1-\xe9.mid"));
    ASSERT_TRUE(start("exit 0", {argument, "two words"}).started);
    ASSERT_TRUE(program->waitForCalls(1));
    EXPECT_EQ(program->calls()[0].arguments, QStringList({argument, "two words"}));
    EXPECT_EQ(program->calls()[0].currentFolder, dir.path());
}

TEST_F(WatchedProgramTest, NoReportOnceTheContextIsGone)
{
    auto gone = std::make_unique<QObject>();
    program = std::make_unique<FakeProgram>(dir.filePath(QStringLiteral("program")),
                                            "read line < '" + dir.filePath("go").toUtf8() + "'; exit 3");
    // The program blocks on reading this FIFO, so it is still running when its context is
    // destroyed. Writing "go" later lets it end with exit 3.
    ASSERT_EQ(::mkfifo(encodeNativePath(dir.filePath("go")).constData(), 0600), 0);
    ASSERT_TRUE(
        watcher.start({program->path(), {}, QString()}, gone.get(), [this](const ProgramEnd& end) { ended = end; })
            .started);
    gone.reset();
    writeBytes(dir.filePath("go"), "now\n");
    ASSERT_TRUE(QTest::qWaitFor([this] { return watcher.runningCount() == 0; }, 30000));
    // Even a failing end is not reported once the context object no longer exists.
    EXPECT_FALSE(ended.has_value());
}

// A player that writes without end to its error output while it plays: the
// file that takes it stays short, and a report still has the last lines.
TEST_F(WatchedProgramTest, ChattyProgramsErrorFileStaysShort)
{
    // Writes 8,000,000 bytes to its error output, then "last words". It creates "written" and then
    // waits for "go", so the file can be measured while the program still runs.
    ASSERT_TRUE(start("echo $$ > pid; head -c 8000000 /dev/zero | tr '\\0' x >&2; echo >&2;"
                      " echo 'last words' >&2; echo ok > written; while [ ! -e go ]; do sleep 0.05; done; exit 3")
                    .started);
    const pid_t pid = pidFrom("pid");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return readBytes(dir.filePath("written")) == "ok\n"; }, 30000));
    // The program's own descriptor 2; stat follows it to the file that receives its error output.
    const QByteArray errorFile = "/proc/" + QByteArray::number(pid) + "/fd/2";
    const auto size = [&] {
        struct stat info { };
        return ::stat(errorFile.constData(), &info) == 0 ? qint64(info.st_size) : qint64(-1);
    };
    // The watcher must bring that file down to kErrorFileBytes or less while the program keeps
    // writing and running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return size() >= 0 && size() <= ProgramWatcher::kErrorFileBytes; }, 30000))
        << size();
    writeBytes(dir.filePath("go"), "");
    ASSERT_TRUE(QTest::qWaitFor([this] { return ended.has_value(); }, 30000));
    EXPECT_EQ(ended->exitCode, 3);
    EXPECT_TRUE(ended->errorOutput.endsWith("last words\n")) << ended->errorOutput.right(40).toStdString();
}

// A player that plays for minutes: not reported, never killed, its error
// output still writable after the watch and after the watcher are gone, and
// reaped when it ends.
TEST_F(WatchedProgramTest, ProgramThatKeepsRunningIsLeftAlone)
{
    // A 200 ms watch ends while the program still waits for "go".
    watcher.setWatchMilliseconds(200);
    const QByteArray go = dir.filePath("go").toUtf8();
    const QByteArray alive = dir.filePath("alive").toUtf8();
    ASSERT_TRUE(start("echo $$ > '" + dir.filePath("pid").toUtf8()
                      + "'; echo 'starting' >&2;"
                        " while [ ! -e '"
                      + go
                      + "' ]; do sleep 0.05; done;"
                        " i=0; while [ $i -lt 2000 ]; do echo 'still playing' >&2; i=$((i+1)); done;"
                        " echo ok > '"
                      + alive + "'; exit 5")
                    .started);
    const pid_t pid = pidFrom("pid");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(watchOver());
    // The watch is over, but the program is still counted as running and has not been killed.
    EXPECT_EQ(watcher.runningCount(), 1);

    writeBytes(dir.filePath("go"), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return readBytes(QString::fromUtf8(alive)) == "ok\n"; }, 30000));
    // Ended by itself with its own status, after the watch: not reported, reaped.
    ASSERT_TRUE(QTest::qWaitFor([this] { return watcher.runningCount() == 0; }, 30000));
    EXPECT_FALSE(ended.has_value());
    // A zombie would still answer kill with 0. ESRCH shows the process was reaped after its late
    // exit 5.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(WatchedProgramTest, ProgramOutlivesTheWatcher)
{
    // A watcher of its own, destroyed while its program still runs.
    auto shortLived = std::make_unique<ProgramWatcher>(30000);
    const QByteArray go = dir.filePath("go").toUtf8();
    const QByteArray alive = dir.filePath("alive").toUtf8();
    FakeProgram player(dir.filePath(QStringLiteral("player")),
                       "while [ ! -e '" + go
                           + "' ]; do sleep 0.05; done;"
                             " i=0; while [ $i -lt 2000 ]; do echo 'still playing' >&2; i=$((i+1)); done;"
                             " echo ok > '"
                           + alive + "'");
    ASSERT_TRUE(
        shortLived->start({player.path(), {}, QString()}, &context, [this](const ProgramEnd& end) { ended = end; })
            .started);
    // Ensures the program really started before the watcher goes away.
    ASSERT_TRUE(player.waitForCalls(1));
    shortLived.reset();
    writeBytes(dir.filePath("go"), "");
    // "alive" is written only after the program's 2,000 writes to its error output, which all
    // happen after the watcher is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return readBytes(QString::fromUtf8(alive)) == "ok\n"; }, 30000));
    EXPECT_FALSE(ended.has_value());
}
} // namespace
