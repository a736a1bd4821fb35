// The compile run both tools use, with fake compilers: the verdict by the
// success rule, output as it comes, the stop offer and Stop.
#include "support/CompileRun.h"
#include "support/testkit/TestFiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

namespace {
// echo ends the text with a line break, so the success line stands on a line of its own.
const QByteArray kPrintSuccess = "echo '***   File Successfully created   ***'";

// Collects what CompileRun emits: all output text, the number of stop offers and each finished
// report.
class CompileRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The connections use run as context, so they go with it; run is declared after the fields
        // the lambdas write and is destroyed before them.
        QObject::connect(&run, &CompileRun::outputReady, &run, [this](const QString& text) { output += text; });
        QObject::connect(&run, &CompileRun::stopOffered, &run, [this] { ++offers; });
        QObject::connect(&run, &CompileRun::finished, &run, [this](const CompileEnd& end) { ends.push_back(end); });
    }

    // Starts `body` as the compiler on a drum file.
    bool start(const QByteArray& body)
    {
        // Each start writes a fresh fake compiler at the same path, so one run object serves
        // several cases.
        compiler = std::make_unique<FakeProgram>(dir.filePath(QStringLiteral("BEATSMITH.EXE")), body);
        // Cleared here so each start sees only its own output, ends and offers.
        output.clear();
        ends.clear();
        offers = 0;
        // The fake gets the drum file as its one argument; the drum file itself is never written,
        // since the fake does not read it.
        return run.start({compiler->path(), {drumFile}, dir.path()}, drumFile);
    }
    bool waitForEnd()
    {
        // Runs the event loop until a finished report arrives; false after 30 seconds.
        return QTest::qWaitFor([this] { return !ends.empty(); }, 30000);
    }

    QTemporaryDir dir;
    // dir is declared first, so it exists when this path is built.
    QString drumFile = dir.filePath(QStringLiteral("Groove.drum"));
    std::unique_ptr<FakeProgram> compiler;
    CompileRun run;
    QString output;
    std::vector<CompileEnd> ends;
    int offers = 0;
};
} // namespace

TEST_F(CompileRunTest, SucceedsOnlyWithStatusZeroAndTheSuccessLineOnALineOfItsOwn)
{
    struct Case {
        QByteArray body;
        bool succeeded;
    };
    // One run object for all: a failure after a success shows each run is judged afresh.
    const Case cases[] = {
        {kPrintSuccess, true},
        {"echo 'error: bad line [***   File Successfully created   ***]'", false},
        {"printf '***   File Successfully created   ***'", true}, // the last line, unended
        {"printf '***   File Successfully created   ***\\r\\n'", true},
        {"echo other", false},
        {kPrintSuccess + "; exit 1", false},
        {kPrintSuccess + "; kill -9 $$", false},
        {"printf '***   FILE SUCCESSFULLY CREATED   ***\\n'", false},
        // 200 KB in many writes before it.
        {"i=0; while [ $i -lt 2000 ]; do printf '%099d\\n' $i; i=$((i+1)); done; " + kPrintSuccess, true},
        {"exit 0", false},
    };
    // Each case must end with exactly one report, unstopped, whose verdict matches: exit status
    // and the success line alone decide it.
    for (const Case& c : cases) {
        ASSERT_TRUE(start(c.body)) << c.body.constData();
        ASSERT_TRUE(waitForEnd()) << c.body.constData();
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].succeeded, c.succeeded) << c.body.constData();
        EXPECT_FALSE(ends[0].stopped);
        EXPECT_FALSE(run.isRunning());
    }
}

TEST_F(CompileRunTest, ReportsHowTheCompilerEndedAndItsOutputWithLineEndsFixed)
{
    ASSERT_TRUE(start("printf 'line 3: bad\\n'; exit 3"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(ends[0].exitCode, 3);
    EXPECT_FALSE(ends[0].crashed);
    // printf's "\n" comes out as "\r\n", and capturedText holds the same text the signals gave.
    EXPECT_EQ(output, QStringLiteral("line 3: bad\r\n"));
    EXPECT_EQ(run.capturedText(), output);
    EXPECT_EQ(run.drumFile(), drumFile);
    // calls() reads the record of this test's first start.
    EXPECT_EQ(compiler->calls().front().arguments, QStringList{drumFile});

    // kill -9 ends the shell by signal 9: the end is reported as a crash, with the signal number
    // as its exit code.
    ASSERT_TRUE(start("kill -9 $$"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(ends[0].crashed);
    EXPECT_EQ(ends[0].exitCode, 9);
}

TEST_F(CompileRunTest, OutputComesWhileTheCompilerRunsAndStopEndsItWithoutSuccess)
{
    // The success line is there, but a stopped compile never counts.
    ASSERT_TRUE(start(kPrintSuccess + "; exec sleep 1000"));
    // Waiting for the text first shows output arrives while the compiler still runs; exec makes
    // sleep replace the shell, so the process that stop ends is the one holding the output.
    ASSERT_TRUE(QTest::qWaitFor([this] { return output.contains(QStringLiteral("Successfully")); }, 30000));
    EXPECT_TRUE(run.isRunning());
    // A second start while one runs is refused and leaves the running compile's drum file in
    // place.
    EXPECT_FALSE(run.start({compiler->path(), {}, dir.path()}, QStringLiteral("other.drum")))
        << "one compile at a time";
    EXPECT_EQ(run.drumFile(), drumFile);
    run.stop();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(ends[0].stopped);
    EXPECT_FALSE(ends[0].succeeded);
    EXPECT_FALSE(run.isRunning());
}

TEST_F(CompileRunTest, OffersToStopOnlyACompilerThatRunsLong)
{
    // A 50 ms delay lets the offer come soon after the start; it comes only once, not again while
    // the compiler keeps running.
    run.setStopOfferDelay(50);
    ASSERT_TRUE(start("exec sleep 1000"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return offers > 0; }, 30000));
    EXPECT_TRUE(run.isRunning());
    run.stop();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(offers, 1);

    // The offer's timer ends with the compiler, however short the delay.
    run.setStopOfferDelay(10000);
    ASSERT_TRUE(start(kPrintSuccess));
    ASSERT_TRUE(waitForEnd());
    // The offer's timer is found by its object name; after a quick run it is stopped and never
    // fired.
    const auto* offerTimer = run.findChild<QTimer*>(QStringLiteral("tmrStopOffer"));
    ASSERT_NE(offerTimer, nullptr);
    EXPECT_FALSE(offerTimer->isActive());
    EXPECT_EQ(offers, 0);
}

TEST_F(CompileRunTest, ACompilerThatCannotStartIsAFailedStartWithoutASignal)
{
    const QString missing = dir.filePath(QStringLiteral("gone/BEATSMITH.EXE"));
    EXPECT_FALSE(run.start({missing, {drumFile}, dir.path()}, drumFile));
    // 2 is the error number for a missing file (ENOENT).
    EXPECT_EQ(run.startFailure().errorNumber, 2);
    EXPECT_FALSE(run.startFailure().errorText.isEmpty());
    EXPECT_FALSE(run.isRunning());
    EXPECT_EQ(run.drumFile(), drumFile); // the file the user asked for, to find its messages
    // Events are processed so that a queued finished signal would arrive; none does.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ends.empty());
}
