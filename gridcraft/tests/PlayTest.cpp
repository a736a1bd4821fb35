// Play of the builder window: the line TEST would compile, compiled in
// memory and looped by the playback the window is given; the playhead on
// the sounding column; an edit handed over for the next pass; a missing
// sound font or audio output said in one box. ALSA's null device stands in
// for a sound card.
#include "beatsmith/core/BeatsmithRun.h"
#include "gridcraft/tests/CommandWindowFixture.h"
#include "gridcraft/core/LinePlay.h"
#include "support/testkit/TestFiles.h"
#include "gridcraft/core/TestRun.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QSignalSpy>

namespace {

const QString kFont = QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2");
const QByteArray kPrintSuccess = "echo '***   File Successfully created   ***'";

class Play : public CommandWindow {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kFont))
            GTEST_SKIP() << "needs " << kFont.toStdString() << " (package fluid-soundfont-gm)";
        // ALSA's null device: an output that plays in time to nowhere.
        playbackOptions.drivers = {QStringLiteral("alsa")};
        playbackOptions.device = QStringLiteral("null");
        soundFont.path = kFont;
        open();
    }
    void TearDown() override
    {
        window.reset();
        playback.reset();
    }
    bool playing() const { return playback->state() == Playback::State::Playing; }
    // The song the compiler makes of the file TEST writes for the line now.
    QByteArray testSong()
    {
        FakeProgram compiler(folder.filePath(QStringLiteral("BEATSMITH.EXE")), kPrintSuccess);
        auto* run = w().findChild<TestRun*>();
        QSignalSpy ended(run, &TestRun::compilerEnded);
        QTest::mouseClick(button("cmdTest"), Qt::LeftButton);
        EXPECT_TRUE(ended.wait(10000));
        desktop.boxes.clear(); // no player is set up for TEST here
        const QString file = folder.filePath(QStringLiteral("RawBuilder.drum"));
        const CompiledText compiled = compileDrumText(readBytes(file).toStdString(), file.toStdString(),
                                                      folder.path().toStdString(), true);
        EXPECT_TRUE(compiled.succeeded) << compiled.messages;
        return QByteArray(reinterpret_cast<const char*>(compiled.midi.data()), qsizetype(compiled.midi.size()));
    }
    QFrame* playhead() const { return control<QFrame>(QStringLiteral("playhead")); }
    // Waits for the playhead's frame to go around the column.
    bool framed(int column) const
    {
        return QTest::qWaitFor(
            [this, column] { return !playhead()->isHidden() && playhead()->geometry().contains(VertRes(column)->geometry()); },
            10000);
    }
};

TEST_F(Play, SpaceAndTheButtonLoopTheSongOfTestsFile)
{
    const QByteArray expected = testSong();
    ASSERT_FALSE(expected.isEmpty());
    // The button, then Space from the note columns: each starts and stops.
    QTest::mouseClick(button("cmdPlay"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return playing(); }, 30000))
        << (desktop.boxes.empty() ? std::string() : desktop.boxes[0].text.toStdString());
    EXPECT_EQ(playback->song(), expected);
    EXPECT_EQ(playback->loop(), Playback::Loop::Range);
    EXPECT_EQ(button("cmdPlay")->text(), QStringLiteral("St&op"));
    QTest::mouseClick(button("cmdPlay"), Qt::LeftButton);
    EXPECT_EQ(playback->state(), Playback::State::Stopped);
    EXPECT_EQ(button("cmdPlay")->text(), QStringLiteral("Pla&y"));

    focusColumns();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([this] { return playing(); }, 30000));
    EXPECT_EQ(playback->song(), expected);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(playback->state(), Playback::State::Stopped);
    // In the line's text box, read-only as it is, Space is only a key.
    txtRAW()->setFocus();
    QTest::keyClick(txtRAW(), Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w().isPlaying());
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(Play, AnOpenedFilePlaysWithItsOwnSettings)
{
    const QString path = folder.filePath(QStringLiteral("song.drum"));
    writeBytes(path, "SET TEMPO=200\r\nRAW [beat]=8a 8ab 4a\r\n[beat]\r\n");
    ASSERT_TRUE(w().openRawDefinition(path, QStringLiteral("beat")));
    const QByteArray expected = testSong();
    w().togglePlay();
    ASSERT_TRUE(QTest::qWaitFor([this] { return playing(); }, 30000));
    EXPECT_EQ(playback->song(), expected);
}

TEST_F(Play, ThePlayheadFramesTheColumnThatSounds)
{
    w().togglePlay();
    ASSERT_TRUE(QTest::qWaitFor([this] { return playing(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !playhead()->isHidden(); }, 10000));
    // Each column from its start tick on, as it plays; the frame is
    // around it for the column's length.
    const LineTiming timing =
        compileTestLine(globals.paths, testFileHeader(globals.gsTestHeader, w().openedDefinition()), rawLine()).timing;
    const int last = w().noteCount() - 1;
    ASSERT_EQ(timing.starts.size(), std::size_t(last + 1));
    for (int column : {3, last, 0}) {
        playback->seek(std::int64_t(timing.starts[std::size_t(column)]));
        EXPECT_TRUE(framed(column)) << "column " << column;
    }
    w().togglePlay();
    EXPECT_TRUE(playhead()->isHidden());
}

TEST_F(Play, AnEditWhilePlayingIsHandedOverForTheNextPass)
{
    w().togglePlay();
    ASSERT_TRUE(QTest::qWaitFor([this] { return playing(); }, 30000));
    const QByteArray first = playback->song();
    QTest::mouseClick(chkVoice('B', 2), Qt::LeftButton);
    const QByteArray waiting = playback->nextSong();
    const QByteArray sounding = playback->song();
    EXPECT_TRUE(playing()); // not restarted
    const QByteArray edited = testSong();
    EXPECT_NE(edited, first);
    // Waiting for the pass's end, or already in place when that came.
    EXPECT_TRUE(waiting == edited || (waiting.isEmpty() && sounding == edited));
}

struct Missing {
    const char* name;
    bool font;
    QString text;
};

TEST_F(Play, NoSoundFontOrNoOutputIsSaidOnceAndTheWindowStaysUsable)
{
    const Missing cases[] = {
        {"no sound font", false, QStringLiteral("No sound font")},
        {"no output", true, QStringLiteral("No audio output could be opened")},
    };
    for (const Missing& missing : cases) {
        SCOPED_TRACE(missing.name);
        desktop.boxes.clear();
        playbackOptions.drivers = {QStringLiteral("no-such-driver")};
        soundFont = missing.font ? SoundFontChoice{kFont, {}} : SoundFontChoice{{}, QStringLiteral("No sound font here")};
        open();
        QTest::mouseClick(button("cmdPlay"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !desktop.boxes.empty(); }, 30000));
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_TRUE(desktop.boxes[0].text.startsWith(missing.text)) << desktop.boxes[0].text.toStdString();
        EXPECT_EQ(desktop.boxes[0].title, QStringLiteral("Play"));
        EXPECT_EQ(button("cmdPlay")->text(), QStringLiteral("Pla&y"));
        EXPECT_FALSE(playing());
        w().setColumnType(0, 4); // the window goes on
        EXPECT_TRUE(rawLine().startsWith(QStringLiteral("4")));
    }
}

} // namespace
