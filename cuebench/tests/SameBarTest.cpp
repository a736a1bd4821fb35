// Live's switch to the new song from the same bar: where the new song goes
// on, and what the playback then renders (offline: no sound card).
#include "cuebench/tests/SongTestSupport.h"
#include "cuebench/core/SameBar.h"

#include "beatsmith/core/BeatsmithRun.h"
#include "playback/Playback.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const QString kFluidR3 = QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2");
const QByteArray kBar = "27>B+C,25>C,28>A+C,25>C,27>B+C,27>B+C,28>A+C,25>C";
// Only the toms, which the other bar has not: no new note cuts an old one
// short, as the same drum struck again (or a hi-hat of the other kind) would.
const QByteArray kOtherBar = "27>E,25>F,28>E+F,25>F,27>E,27>F,28>E+F,25>E";

// `bars` bars of `bar` (eighth notes, so 4/4 holds one bar of eight).
QByteArray songText(int bars, const QByteArray& bar = kBar, const QByteArray& timeSignature = "4/4")
{
    return "SET TEMPO=120;SET REPEATS=" + QByteArray::number(bars) + ";SET TIMESIG=" + timeSignature
           + "\r\nSET TRACKVOICES(1)=38,36,42,46,50,45\r\nRAW [bar]=" + bar + "\r\n[bar]\r\n";
}

QByteArray compiled(const QByteArray& text)
{
    QTemporaryDir folder; // no BEATSMITH.INI: the built-in settings
    const CompiledText song = compileDrumText(text.toStdString(), folder.filePath("Song.drum").toStdString(),
                                              folder.path().toStdString(), false);
    EXPECT_TRUE(song.succeeded) << song.messages;
    return QByteArray(reinterpret_cast<const char*>(song.midi.data()), qsizetype(song.midi.size()));
}

TEST(SameBar, BarStartsFollowTheMeters)
{
    const SongTiming four = timingOf(compiled(songText(4)));
    const std::int64_t quarter = four.ticksPerQuarter();
    for (int bar = 1; bar <= 6; ++bar) {
        EXPECT_EQ(barStartTick(four, bar), (bar - 1) * 4 * quarter) << bar;
        EXPECT_EQ(four.barBeatAt(barStartTick(four, bar)).bar, bar);
    }
    const SongTiming three = timingOf(compiled(songText(4, "27>B+C,25>C,28>A+C,25>C,27>B+C,27>B+C", "3/4")));
    EXPECT_EQ(barStartTick(three, 3), 2 * 3 * quarter);
}

TEST(SameBar, TheNewSongGoesOnInTheSameBarAtTheSamePlace)
{
    const SongTiming eight = timingOf(compiled(songText(8)));
    const std::int64_t quarter = eight.ticksPerQuarter();
    const struct {
        const char* name;
        QByteArray newSong;
        std::int64_t position;
        int bar;              // of the new song
        std::int64_t intoBar; // ticks
    } cases[] = {
        {"as long, mid-bar", songText(8, kOtherBar), 2 * 4 * quarter + quarter + 10, 3, quarter + 10},
        {"on the bar line", songText(8, kOtherBar), 5 * 4 * quarter, 6, 0},
        {"longer", songText(12, kOtherBar), 7 * 4 * quarter + 3 * quarter, 8, 3 * quarter},
        {"shorter: wraps round", songText(3, kOtherBar), 4 * 4 * quarter + 2 * quarter, 2, 2 * quarter},
        {"shorter: its last bar", songText(3, kOtherBar), 5 * 4 * quarter + 7, 3, 7},
        {"shorter bars: the bar's start", songText(8, "27>B+C,25>C,28>A+C,25>C,27>B+C,27>B+C", "3/4"),
         1 * 4 * quarter + 3 * quarter + 5, 2, 0},
        {"shorter bars, place within them", songText(8, "27>B+C,25>C,28>A+C,25>C,27>B+C,27>B+C", "3/4"),
         3 * 4 * quarter + quarter, 4, quarter},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const SongTiming next = timingOf(compiled(each.newSong));
        const std::int64_t tick = sameBarTick(eight, each.position, next);
        EXPECT_EQ(tick, barStartTick(next, each.bar) + each.intoBar);
        EXPECT_EQ(next.barBeatAt(tick).bar, each.bar);
        EXPECT_LT(tick, next.lengthTicks());
    }
}

TEST(SameBar, ASongOfOtherTicksPerQuarterKeepsThePlaceInQuarters)
{
    // The same timing read from a file of 96 ticks per quarter: a hand-made
    // header and one track with the meter and the end.
    QByteArray midi("MThd\0\0\0\6\0\0\0\1\0\x60", 14);
    const QByteArray track("\0\xFF\x58\4\4\2\x18\x08\x83\x60\xFF\x2F\0", 13); // 4/4, end after 480 ticks (5 quarters)
    midi += "MTrk" + QByteArray("\0\0\0", 3) + char(track.size()) + track;
    const SongTiming coarse = timingOf(midi);
    ASSERT_TRUE(coarse.isValid()) << coarse.error();
    ASSERT_EQ(coarse.ticksPerQuarter(), 96);
    const SongTiming fine = timingOf(compiled(songText(4)));
    const std::int64_t quarter = fine.ticksPerQuarter();
    // Bar 1, beat 3 and a half of the fine song: bar 1, 2.5 quarters in.
    EXPECT_EQ(sameBarTick(fine, 2 * quarter + quarter / 2, coarse), 96 * 5 / 2);
}

// Offline renders of the switch: after it the playback sounds the new song
// from that place, plus the old song's notes ringing out as released keys
// (reverb off, so that both add up sample for sample).
class SameBarRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(kFluidR3))
            GTEST_SKIP() << "needs " << kFluidR3.toStdString() << " (package fluid-soundfont-gm)";
    }

    static std::unique_ptr<Playback> loaded()
    {
        PlaybackOptions options;
        options.reverb = false;
        options.chorus = false;
        auto playback = std::make_unique<Playback>(options);
        QSignalSpy done(playback.get(), &Playback::soundFontLoaded);
        playback->loadSoundFont(kFluidR3);
        EXPECT_TRUE(done.wait(60000));
        return playback;
    }
};

float largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

TEST_F(SameBarRender, AfterTheSwitchTheNewSongPlaysFromThatPlace)
{
    const QByteArray oldSong = compiled(songText(8));
    const QByteArray newSong = compiled(songText(6, kOtherBar));
    const std::size_t before = 64 * 2800; // 4.06 s: bar 3 at 120 per minute, and a little
    const std::size_t after = 64 * 1378;  // 2 s

    const std::unique_ptr<Playback> live = loaded();
    ASSERT_EQ(live->setSong(oldSong), QString());
    live->setLoop(Playback::Loop::Song);
    ASSERT_TRUE(live->play());
    live->renderFloat(before);
    const std::int64_t position = live->position();
    // Both songs have bars of the same ticks: the same tick, a little into bar 3.
    const std::int64_t tick = position;
    EXPECT_EQ(timingOf(newSong).barBeatAt(tick), (BarBeat{3, 1}));
    EXPECT_GT(tick, barStartTick(timingOf(newSong), 3));
    ASSERT_EQ(continueAtSameBar(*live, newSong), QString());
    EXPECT_EQ(live->state(), Playback::State::Playing);
    EXPECT_EQ(live->loop(), Playback::Loop::Song);
    EXPECT_EQ(live->song(), newSong);
    const std::vector<float> switched = live->renderFloat(after);

    // The new song from that tick, on a playback of its own that played the
    // old song before and has been silent since: FluidSynth reuses its
    // voices, and a reused voice's filter starts a few thousandths away from
    // a new one's; from the fifth note or so on, no difference at all.
    const std::unique_ptr<Playback> fresh = loaded();
    ASSERT_EQ(fresh->setSong(oldSong), QString());
    ASSERT_TRUE(fresh->play());
    fresh->renderFloat(before);
    fresh->stop();
    fresh->renderFloat(3 * after); // the old notes die away
    ASSERT_EQ(fresh->setSong(newSong), QString());
    fresh->seek(tick);
    ASSERT_TRUE(fresh->play());
    const std::vector<float> expected = fresh->renderFloat(after);
    // The old song's notes released at the switch, ringing out alone.
    const std::unique_ptr<Playback> ringing = loaded();
    ASSERT_EQ(ringing->setSong(oldSong), QString());
    ASSERT_TRUE(ringing->play());
    ringing->renderFloat(before);
    ringing->stop();
    std::vector<float> sum = ringing->renderFloat(after);
    for (std::size_t i = 0; i < sum.size(); ++i)
        sum[i] += expected[i];

    EXPECT_GT(*std::max_element(expected.begin(), expected.end()), 0.05f) << "the new song sounds";
    EXPECT_LT(largestDifference(switched, sum), 1e-4f);
    // Against the old song going on, it is another sound.
    const std::unique_ptr<Playback> old = loaded();
    ASSERT_EQ(old->setSong(oldSong), QString());
    ASSERT_TRUE(old->play());
    old->renderFloat(before);
    EXPECT_GT(largestDifference(switched, old->renderFloat(after)), 0.05f);
}

TEST_F(SameBarRender, APausedSongStandsAtTheSameBarAndABadSongChangesNothing)
{
    const QByteArray oldSong = compiled(songText(8));
    const QByteArray newSong = compiled(songText(8, kOtherBar));
    const std::unique_ptr<Playback> live = loaded();
    ASSERT_EQ(live->setSong(oldSong), QString());
    ASSERT_TRUE(live->play());
    live->renderFloat(64 * 1500);
    live->pause();
    const std::int64_t position = live->position();

    EXPECT_NE(continueAtSameBar(*live, "MThd broken"), QString());
    EXPECT_EQ(live->song(), oldSong);
    EXPECT_EQ(live->state(), Playback::State::Paused);
    EXPECT_EQ(live->position(), position);

    ASSERT_EQ(continueAtSameBar(*live, newSong), QString());
    EXPECT_NE(live->state(), Playback::State::Playing);
    EXPECT_EQ(live->position(), sameBarTick(timingOf(oldSong), position, timingOf(newSong)));
    EXPECT_EQ(live->song(), newSong);
}

} // namespace
