// A .drum text compiled in memory against the real compiler on the same
// text in a file: the same bytes and the same messages, and no file written;
// and the map from a line's ticks to its note columns.
#include "beatsmith/core/BeatsmithRun.h"
#include "beatsmith/tests/CompilerTestSupport.h"
#include "beatsmith/core/SongCompiler.h"
#include "support/testkit/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class CompileTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(BEATSMITH_EXE), compiler()));
        // The copy is made owner-executable so that QProcess can start it from the temporary
        // folder.
        QFile::setPermissions(compiler(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        runCompiler({}); // the first run makes BEATSMITH.INI
    }
    QString compiler() const { return m_folder.filePath(QStringLiteral("BEATSMITH.EXE")); }

    QByteArray runCompiler(const QStringList& arguments)
    {
        QProcess process;
        process.setWorkingDirectory(m_folder.path());
        process.start(compiler(), QStringList{QStringLiteral("-nowait")} + arguments);
        // Closing standard input lets a compiler that reads it see end-of-file at once instead of
        // waiting.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        // Only standard output is returned: the messages compared with compileDrumText are the
        // ones printed there.
        return process.readAllStandardOutput();
    }

    QTemporaryDir m_folder;
};
} // namespace

TEST_F(CompileTextTest, MakesTheCompilersSongAndMessagesWithoutAFile)
{
    const struct {
        QString name;
        QByteArray text;
        bool noTimeSig;
    } cases[] = {
        {"RawBuilder.drum", kBuilderTestFile, true},
        {"Odd.drum", readBytes(QDir(BEATSMITH_SAMPLES).filePath("Odd Note Types.drum")), false},
        {"Flams.drum", readBytes(QDir(BEATSMITH_SAMPLES).filePath("Flams and Rolls.drum")), true},
        {"Bad.drum", "SET TEMPO=100\r\nRAW [a]=48,4Q,45\r\n[a]\r\n[missing]\r\n", false},
    };
    for (const auto& c : cases) {
        const QString drum = m_folder.filePath(c.name);
        // chopped(5) drops ".drum", so "Odd.drum" gives "Odd.mid" beside it.
        const QString mid = drum.chopped(5) + ".mid";
        writeBytes(drum, c.text);
        QStringList arguments{"-noplay", drum};
        // The same noTimeSig flag also goes to compileDrumText, so both compiles run with the same
        // setting.
        if (c.noTimeSig)
            arguments.prepend("-notimesig");
        const QByteArray printed = runCompiler(arguments);
        const QByteArray file = QFile::exists(mid) ? readBytes(mid) : QByteArray();
        QFile::remove(mid);
        const QStringList before = QDir(m_folder.path()).entryList(QDir::Files);

        const CompiledText compiled =
            compileDrumText(c.text.toStdString(), drum.toStdString(), m_folder.path().toStdString(), c.noTimeSig);
        EXPECT_EQ(compiled.succeeded, !file.isEmpty()) << c.name.toStdString();
        // On failure both sides are empty, so the byte comparison also holds for Bad.drum.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(compiled.midi.data()), qsizetype(compiled.midi.size())),
                  file)
            << c.name.toStdString();
        // What it printed, but for the success line only a written file has.
        QByteArray expected = printed;
        expected.replace("***   File Successfully created   ***\n", "");
        EXPECT_EQ(QByteArray::fromStdString(compiled.messages), expected) << c.name.toStdString();
        EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), before) << c.name.toStdString();
    }
}

TEST(LineTiming, NamesTheColumnThatSoundsAtATickOfAnyPass)
{
    std::vector<PackedNote> notes;
    ASSERT_TRUE(readRawLine("48,45,25X,70,38", notes).empty()); // 120, 120, 240, 40 and 160 ticks
    const LineTiming timing = lineTiming(notes, DrumSettings{});
    // Starts are running sums of the lengths: 0, 0+120, 120+120, 240+240, 480+40; the pass ends at
    // 520+160 = 680.
    EXPECT_EQ(timing.starts, (std::vector<std::uint64_t>{0, 120, 240, 480, 520}));
    EXPECT_EQ(timing.passTicks, 680u);
    // Ticks past a pass wrap round: 930 is 250 into the second pass, inside [240, 480), so column
    // 2; 680521 leaves 521, at or past 520, so column 4.
    const std::pair<std::uint64_t, int> cases[] = {
        {0, 0},   {119, 0}, {120, 1}, {240, 2}, {479, 2},       {480, 3},
        {519, 3}, {520, 4}, {679, 4}, {680, 0}, {680 + 250, 2}, {680 * 1000 + 521, 4},
    };
    for (const auto& [tick, column] : cases)
        EXPECT_EQ(timing.columnAt(tick), column) << tick;
    // With no notes there is no column, and columnAt answers -1.
    EXPECT_EQ(lineTiming({}, DrumSettings{}).columnAt(0), -1);
}
