// Cuebench's song player without a window: the font and the output made
// ready off the GUI thread on the first Play, Play, Pause, seek, Stop and
// the song's end as a window sees them, and one failure per Play when the
// font or the output is missing. The paced output stands in for a sound
// card. Also the transport's texts.
#include "cuebench/core/SongPlayer.h"
#include "cuebench/tests/SongTestSupport.h"
#include "playback/tests/PacedOutput.h"
#include "support/testkit/TestFiles.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class Player : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kTestSoundFont))
            GTEST_SKIP() << "needs " << kTestSoundFont.toStdString() << " (package fluid-soundfont-gm)";
    }
    // A player over a playback with these drivers and this font.
    SongPlayer& make(const QStringList& drivers = {QStringLiteral("alsa")},
                     const SoundFontChoice& font = {kTestSoundFont, {}})
    {
        player.reset();
        PlaybackOptions options = withPacedOutput();
        options.drivers = drivers;
        playback = std::make_unique<Playback>(options);
        player = std::make_unique<SongPlayer>(*playback, [font] { return font; });
        return *player;
    }
    bool waitFor(SongPlayer::State state) const
    {
        // Generous: loading the font takes seconds on a machine busy with builds.
        return QTest::qWaitFor([&] { return player->state() == state; }, 120000);
    }

    std::unique_ptr<Playback> playback;
    std::unique_ptr<SongPlayer> player;
};

TEST_F(Player, FirstPlayLoadsTheFontAndOpensTheOutputThenPlays)
{
    SongPlayer& songs = make();
    EXPECT_TRUE(songs.looksPlayable());
    ASSERT_EQ(songs.setSong(longSong()), QString());
    EXPECT_FALSE(playback->hasSoundFont()); // nothing before the first Play
    EXPECT_FALSE(playback->hasOutput());
    QSignalSpy states(&songs, &SongPlayer::stateChanged);
    QSignalSpy positions(&songs, &SongPlayer::positionChanged);
    QSignalSpy failures(&songs, &SongPlayer::failed);
    songs.play();
    // Play returns at once: the font loads and the output opens elsewhere.
    EXPECT_EQ(songs.state(), SongPlayer::State::Preparing);
    ASSERT_TRUE(waitFor(SongPlayer::State::Playing));
    EXPECT_TRUE(playback->hasOutput());
    EXPECT_EQ(playback->outputDriver(), QStringLiteral("alsa"));
    EXPECT_EQ(playback->state(), Playback::State::Playing);
    // The position is reported as it moves on.
    positions.clear();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !positions.isEmpty() && positions.last().at(0).toLongLong() > 0; }, 120000));
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(states.first().at(0).value<SongPlayer::State>(), SongPlayer::State::Preparing);
}

TEST_F(Player, PauseSeekAndStop)
{
    SongPlayer& songs = make();
    songs.setSong(longSong());
    const std::int64_t bar = 4 * songs.timing().ticksPerQuarter();
    songs.play();
    ASSERT_TRUE(waitFor(SongPlayer::State::Playing));

    songs.pause();
    EXPECT_EQ(songs.state(), SongPlayer::State::Paused);
    EXPECT_EQ(playback->state(), Playback::State::Paused);
    const std::int64_t pausedAt = songs.position();
    // A paused song does not move: no change within a tenth of a second,
    // several audio periods of the open output.
    EXPECT_FALSE(QTest::qWaitFor([&] { return songs.position() != pausedAt; }, 100)) << songs.position();

    // Seeking while paused, then playing: from the new place on.
    songs.seek(3 * bar);
    EXPECT_EQ(songs.position(), 3 * bar);
    songs.play();
    ASSERT_TRUE(waitFor(SongPlayer::State::Playing));
    ASSERT_TRUE(QTest::qWaitFor([&] { return songs.position() > 3 * bar; }, 120000));

    // Seeking while playing moves the sound (from the next audio period on).
    const std::int64_t before = songs.position();
    songs.seek(bar);
    EXPECT_TRUE(QTest::qWaitFor([&] { return playback->position() < before; }, 120000)) << playback->position();

    songs.stop();
    EXPECT_EQ(songs.state(), SongPlayer::State::Stopped);
    EXPECT_EQ(playback->state(), Playback::State::Stopped);
    EXPECT_EQ(songs.position(), 0);
    // Beyond the end is the end.
    songs.seek(songs.timing().lengthTicks() + 10'000);
    EXPECT_EQ(songs.position(), songs.timing().lengthTicks());

    // playFrom: there, at once when ready.
    songs.playFrom(2 * bar);
    ASSERT_TRUE(waitFor(SongPlayer::State::Playing));
    EXPECT_TRUE(QTest::qWaitFor([&] { return songs.position() >= 2 * bar; }, 120000));
}

TEST_F(Player, TheSongsEndStopsAndANewSongStopsTheOldOne)
{
    SongPlayer& songs = make();
    songs.setSong(songBytes("SET TEMPO=240\nRAW [r]=18,18\n[r]\n")); // half a second
    songs.play();
    ASSERT_TRUE(waitFor(SongPlayer::State::Playing));
    ASSERT_TRUE(waitFor(SongPlayer::State::Stopped));
    EXPECT_EQ(songs.position(), 0);
    // And plays again from the start.
    songs.play();
    ASSERT_TRUE(waitFor(SongPlayer::State::Playing));

    songs.setSong(longSong());
    EXPECT_EQ(songs.state(), SongPlayer::State::Stopped);
    EXPECT_EQ(playback->state(), Playback::State::Stopped);
    EXPECT_EQ(playback->song(), longSong());
}

TEST_F(Player, AStopWhileGettingReadyPlaysNothing)
{
    SongPlayer& songs = make();
    songs.setSong(longSong());
    songs.play();
    songs.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playback->hasSoundFont() && playback->hasOutput(); }, 120000));
    QCoreApplication::processEvents();
    EXPECT_EQ(songs.state(), SongPlayer::State::Stopped);
    EXPECT_EQ(playback->state(), Playback::State::Stopped);
}

TEST_F(Player, EachPlayThatCannotStartFailsOnceAndSaysWhy)
{
    const struct {
        const char* name;
        QStringList drivers;
        SoundFontChoice font;
        SongPlayer::Failure failure;
        QString text;
    } cases[] = {
        {"no sound font",
         {QStringLiteral("alsa")},
         {{}, noSoundFontText(systemSoundFontFolders())},
         SongPlayer::Failure::NoSoundFont,
         QStringLiteral("No sound font was found")},
        {"a damaged sound font",
         {QStringLiteral("alsa")},
         {QStringLiteral("/dev/null"), {}},
         SongPlayer::Failure::SoundFontFailed,
         QStringLiteral("The sound font /dev/null cannot be read")},
        {"no audio output",
         {QStringLiteral("no-such-driver")},
         {kTestSoundFont, {}},
         SongPlayer::Failure::NoOutput,
         QStringLiteral("No audio output could be opened")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SongPlayer& songs = make(c.drivers, c.font);
        songs.setSong(longSong());
        QSignalSpy failures(&songs, &SongPlayer::failed);
        songs.play();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }, 120000));
        // The other half's answer (the output, the font) brings no second one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !playback->isLoading() && !playback->isOpeningOutput(); }, 120000));
        QCoreApplication::processEvents();
        ASSERT_EQ(failures.size(), 1);
        EXPECT_EQ(failures[0][0].value<SongPlayer::Failure>(), c.failure);
        EXPECT_TRUE(failures[0][1].toString().startsWith(c.text)) << failures[0][1].toString().toStdString();
        EXPECT_EQ(songs.state(), SongPlayer::State::Stopped);
        EXPECT_FALSE(songs.looksPlayable());
    }
}

TEST_F(Player, ASongThatIsNoMidiFileIsRefused)
{
    SongPlayer& songs = make();
    EXPECT_TRUE(songs.setSong("not a song").startsWith("The song cannot be played"));
    EXPECT_FALSE(songs.hasSong());
    QSignalSpy failures(&songs, &SongPlayer::failed);
    songs.play();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0][0].value<SongPlayer::Failure>(), SongPlayer::Failure::BadSong);
    EXPECT_FALSE(playback->isLoading()); // nothing loaded for nothing to play
}

TEST(TransportText, ClockPositionAndLength)
{
    EXPECT_EQ(clockText(0), "0:00");
    EXPECT_EQ(clockText(7.99), "0:07");
    EXPECT_EQ(clockText(65), "1:05");
    EXPECT_EQ(clockText(3725), "62:05");
    EXPECT_EQ(clockText(-1), "0:00");

    // 4/4 at 60 beats a minute: a bar is four seconds.
    const QByteArray song = songBytes("SET TEMPO=60\nRAW [r]=18,18,18,18,18,18,18,18,18,18,18,18\n[r]\n");
    const SongTiming timing = timingOf(song);
    ASSERT_TRUE(timing.isValid());
    const std::int64_t quarter = timing.ticksPerQuarter();
    EXPECT_EQ(positionText(timing, 0), "0:00, bar 1");
    EXPECT_EQ(positionText(timing, 5 * quarter), "0:05, bar 2");
    EXPECT_EQ(lengthText(timing), "0:12, 3 bars");
    EXPECT_EQ(lengthText(timingOf(songBytes("SET TEMPO=60\nRAW [r]=18\n[r]\n"))), "0:01, 1 bar");
}

} // namespace
