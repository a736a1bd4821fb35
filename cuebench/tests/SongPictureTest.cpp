// The song view's model from songs the compiler makes: lanes, strokes,
// flams, bars and beats, seconds, and its bounds.
#include "cuebench/core/SongPicture.h"
#include "cuebench/tests/SongTestSupport.h"

#include <gtest/gtest.h>

// Lane 0 holds the highest key. A note with no General MIDI drum name is called "note N".
// lane.strokes counts the strokes on that lane: the hi-hat, voice C, is in the first four notes,
// so it has 4.
TEST(SongPicture, OneLanePerDrumInUseFromTheHighestNoteDown)
{
    // Voices A to D: snare 38, bass 36, closed hi-hat 42, and 82, which has no General MIDI name.
    const SongPicture song = SongPicture::fromMidi(
        songBytes("SET TRACKVOICES(1)=38,36,42,82\nRAW [r]=48>B+C,48>C,48>A+C,44>C,48>D,40>A+B+C+D\n[r]\n"));
    // An empty error() means the bytes were read as a song.
    ASSERT_EQ(song.error(), "");
    std::vector<std::tuple<int, QString, int>> lanes;
    for (const SongLane& lane : song.lanes())
        lanes.emplace_back(lane.key, lane.name, lane.strokes);
    EXPECT_EQ(lanes,
              (std::vector<std::tuple<int, QString, int>>{
                  {82, "note 82", 1}, {42, "Closed Hi-hat", 4}, {38, "Acoustic Snare", 1}, {36, "Bass Drum 1", 1}}));
    // Strokes in time order, on their lanes, with their velocities.
    std::vector<std::tuple<std::uint64_t, std::uint64_t, int, int>> strokes;
    for (const SongStroke& stroke : song.strokes())
        strokes.emplace_back(stroke.tick, stroke.length, stroke.lane, stroke.velocity);
    // Each stroke's lane is an index into lanes(), so lane 1 is the hi-hat at 42 and lane 3 is the
    // bass drum at 36.
    EXPECT_EQ(strokes,
              (std::vector<std::tuple<std::uint64_t, std::uint64_t, int, int>>{{0, 120, 3, 113},
                                                                               {0, 120, 1, 113},
                                                                               {120, 120, 1, 113},
                                                                               {240, 120, 2, 113},
                                                                               {240, 120, 1, 113},
                                                                               {360, 120, 1, 56},
                                                                               {480, 120, 0, 113}}));
    // The song runs six steps of 120 ticks, 720 in all, although the last stroke starts at 480.
    EXPECT_EQ(song.endTick(), 720u);
    // firstStrokeFrom gives the index of the first stroke at or after the tick: 240 finds index 3,
    // the first stroke at 240, and 241 finds index 5, the stroke at 360.
    EXPECT_EQ(song.firstStrokeFrom(240), 3u);
    EXPECT_EQ(song.firstStrokeFrom(241), 5u);
    // The summary gives bars, seconds to one decimal place, the drums in lane order and the stroke
    // count.
    EXPECT_EQ(song.summary(), "1 bar and 0.9 seconds: 4 drums (note 82, Closed Hi-hat, Acoustic Snare, Bass Drum 1), "
                              "7 strokes.");
}

// Trace: the first flam's grace note sits on tick 0 and its stroke at 30. The later flam's grace
// notes come at 210, 30 ticks before their strokes at 240. The notes at 360 and 380 are 20 ticks
// apart, closer than that, yet both are None.
TEST(SongPicture, AFlamIsItsGraceNoteAndItsStroke)
{
    using Flam = SongStroke::Flam;
    // The first note's grace note takes the beat; later ones lead their stroke.
    // A quick crescendo of 20-tick notes is no flam, though as close.
    const SongPicture song = SongPicture::fromMidi(songBytes("SET ATICKS=20\nRAW [r]=48X,48,48X>A+B,A4,A8\n[r]\n"));
    std::vector<std::tuple<std::uint64_t, int, int, Flam>> strokes;
    for (const SongStroke& stroke : song.strokes())
        strokes.emplace_back(stroke.tick, song.lanes()[static_cast<std::size_t>(stroke.lane)].key, stroke.velocity,
                             stroke.flam);
    EXPECT_EQ(strokes, (std::vector<std::tuple<std::uint64_t, int, int, Flam>>{
                           {0, 40, 57, Flam::Grace},
                           {30, 40, 113, Flam::Stroke},
                           {120, 40, 113, Flam::None},
                           {210, 40, 57, Flam::Grace},
                           {210, 35, 57, Flam::Grace},
                           {240, 40, 113, Flam::Stroke},
                           {240, 35, 113, Flam::Stroke},
                           {360, 40, 56, Flam::None},
                           {380, 40, 113, Flam::None},
                       }));
}

TEST(SongPicture, BarsBeatsAndSecondsFollowTheSong)
{
    // 3/4; two repeats, the second 20 beats per minute faster.
    const SongPicture song = SongPicture::fromMidi(
        songBytes("SET TIMESIG=3/4;SET TEMPO=60;SET REPEATS=2;SET TEMPOCHANGE=60\nRAW [r]=18,18,18,18\n[r]\n"));
    std::vector<std::tuple<std::uint64_t, std::uint64_t, int>> lines;
    // At 480 ticks a quarter, a 3/4 bar is 1440 ticks. The range from 400 to 2000 holds beats 2
    // and 3 of bar 1, then bar 2 at 1440 and its second beat at 1920.
    for (const SongGridLine& line : song.gridLines(400, 2000))
        lines.emplace_back(line.tick, line.bar, line.beat);
    EXPECT_EQ(lines, (std::vector<std::tuple<std::uint64_t, std::uint64_t, int>>{
                         {480, 1, 2}, {960, 1, 3}, {1440, 2, 1}, {1920, 2, 2}}));
    // At 60 per minute, 480 ticks last one second, so tick 960 is 2.0 seconds.
    EXPECT_DOUBLE_EQ(song.secondsAt(960), 2.0);
    EXPECT_DOUBLE_EQ(song.secondsAt(1920), 4.0);
    // The second repeat starts at 1920 ticks, 4.0 seconds in. At 120 per minute, 480 more ticks
    // take 0.5 seconds.
    EXPECT_DOUBLE_EQ(song.secondsAt(2400), 4.5) << "at 120 from the second repeat";
    EXPECT_EQ(song.endTick(), 3840u);
    // 3840 ticks are two and two thirds bars of 1440, so the summary counts 3 bars. The second
    // half lasts 2 seconds at 120 per minute, making 6.0 seconds.
    EXPECT_NE(song.summary().indexOf("3 bars and 6.0 seconds"), -1) << song.summary().toStdString();
    // A song without a time signature is counted in 4/4.
    const SongPicture plain = SongPicture::fromMidi(songBytes("SET TIMESIG=\nRAW [r]=18\n[r]\n"));
    // In 4/4, tick 1920 is the start of bar 2, and a range ending exactly there still includes it.
    ASSERT_EQ(plain.gridLines(1900, 1920).size(), 1u);
    EXPECT_EQ(plain.gridLines(1900, 1920)[0].bar, 2u);
}

TEST(SongPicture, TheEventsListIsTheCompilersAndBounded)
{
    const SongPicture song = SongPicture::fromMidi(songBytes("RAW [r]=48,48X\n[r]\n"));
    // Each line shows bar:beat:tick and then seconds. At 100 per minute a quarter lasts 0.6 s, so
    // 90 ticks are 0.1125 s, shown as 0.113, and 120 ticks are 0.150 s.
    EXPECT_EQ(song.eventLines(), (QStringList{
                                     "1:1:000          0.000  time signature 4/4",
                                     "1:1:000          0.000  tempo 100",
                                     "1:1:000          0.000  instrument 0",
                                     "1:1:000          0.000  Electric Snare (40)       velocity 113  length 90",
                                     "1:1:090          0.113  Electric Snare (40)       velocity  57  length 30",
                                     "1:1:120          0.150  Electric Snare (40)       velocity 113  length 120",
                                     "1:1:240          0.300  end",
                                 }));
    // 10,000 notes: the list stops at its most and says how many more there are.
    std::string raw = "RAW [r]=48";
    for (int i = 1; i < 10000; ++i)
        raw += ",48";
    const SongPicture longSong = SongPicture::fromMidi(songBytes(raw + "\n[r]\n"));
    EXPECT_EQ(longSong.strokes().size(), 10000u);
    // The one line beyond the most counts the events that were left out.
    ASSERT_EQ(longSong.eventLines().size(), SongPicture::kMaxEventLines + 1);
    EXPECT_EQ(longSong.eventLines().back(), "and 5004 more events");
}

TEST(SongPicture, StrokesPastTheMostAreNotKept)
{
    std::string raw = "RAW [r]=A8";
    for (int i = 1; i < 1000; ++i)
        raw += ",A8";
    std::string plays;
    for (int i = 0; i < 1001; ++i)
        plays += "[r] ";
    // 1000 one-tick notes played 1001 times make 1,001,000 strokes, which is more than
    // kMaxStrokes.
    const SongPicture song = SongPicture::fromMidi(songBytes("SET ATICKS=1\n" + raw + "\n" + plays + "\n"));
    EXPECT_EQ(song.strokes().size(), SongPicture::kMaxStrokes);
    EXPECT_TRUE(song.strokesCut());
    EXPECT_EQ(song.lanes().at(0).strokes, 1'001'000) << "the lanes still count every stroke";
    // endTick covers the whole song even though the stroke list was cut short.
    EXPECT_EQ(song.endTick(), 1'001'000u);
}

TEST(SongPicture, BytesThatAreNoSongGiveAnEmptyPictureAndTheReason)
{
    // Bytes that are not a MIDI file give an empty picture that still carries the reason. A
    // default-constructed picture has no reason to give, so its summary is just "No song."
    const SongPicture song = SongPicture::fromMidi(QByteArray("RIFF not a song"));
    EXPECT_TRUE(song.isEmpty());
    EXPECT_EQ(song.error(), "it is not a Standard MIDI File");
    EXPECT_EQ(song.summary(), "No song: the MIDI file cannot be read (it is not a Standard MIDI File).");
    EXPECT_TRUE(song.lanes().empty());
    EXPECT_TRUE(song.eventLines().isEmpty());
    EXPECT_EQ(SongPicture().summary(), "No song.");
}
