// The song's time line read from MIDI bytes: seconds, bars and beats at a
// tick through tempo and meter changes, and the files it refuses.
#include "playback/SongTiming.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Writes the low `bytes` bytes of `value`, most significant first, as MIDI headers and chunk
// lengths need; bigEndian(480, 2) gives 0x01 0xE0.
std::string bigEndian(std::uint32_t value, int bytes)
{
    std::string text;
    for (int i = bytes - 1; i >= 0; --i)
        text += static_cast<char>(value >> (8 * i) & 0xFF);
    return text;
}

// Builds a header chunk of length 6 and format 1, naming `tracks` tracks and `division` ticks per
// quarter, followed by exactly one MTrk chunk whose length is track.size().
std::string file(const std::string& track, int division = 480, std::uint32_t tracks = 1)
{
    return "MThd" + bigEndian(6, 4) + bigEndian(1, 2) + bigEndian(tracks, 2) + bigEndian(std::uint32_t(division), 2)
           + "MTrk" + bigEndian(std::uint32_t(track.size()), 4) + track;
}

// Delta times below 128 ticks take one byte; 480 is 0x83 0x60.
const std::string kTempo60 = std::string("\x83\x60\xFF\x51\x03\x0F\x42\x40", 8);   // at +480: 1,000,000 us
const std::string kThreeFour = std::string("\x00\xFF\x58\x04\x03\x02\x18\x08", 8); // at +0: 3/4
const std::string kNoteOn = std::string("\x00\x99\x26\x64", 4);                    // at +0
// Carries no status byte, so it reuses the 0x99 of kNoteOn; a velocity of 0 ends the note.
const std::string kRunningNoteOff = std::string("\x83\x60\x26\x00", 4);            // at +480, running status
const std::string kEnd = std::string("\x00\xFF\x2F\x00", 4);
} // namespace

// The events sit at ticks 0, 0, 480, 960 and 960, so the tempo change and the end fall together at
// 960; at the default 0.5 s a beat, tick 960 is 1.0 s, and after it each 480 ticks is 1 s, so tick
// 2400 is 1.0 + 1440/480 = 4.0 s. A 3/4 bar is 1440 ticks, so tick 2400 is bar 2, beat 3.
TEST(SongTiming, MapsTicksToSecondsBarsAndBeatsThroughTempoAndMeterChanges)
{
    // 3/4 at 120 beats a minute (the MIDI default) for two beats, then 60.
    const SongTiming timing = SongTiming::read(file(kThreeFour + kNoteOn + kRunningNoteOff + kTempo60 + kEnd));
    ASSERT_TRUE(timing.isValid()) << timing.error();
    EXPECT_EQ(timing.ticksPerQuarter(), 480);
    EXPECT_EQ(timing.lengthTicks(), 960);
    const struct {
        std::int64_t tick;
        double seconds;
        BarBeat place;
    } cases[] = {
        {0, 0.0, {1, 1}},    {480, 0.5, {1, 2}},  {960, 1.0, {1, 3}},
        {1440, 2.0, {2, 1}}, {2400, 4.0, {2, 3}}, {2880, 5.0, {3, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(timing.secondsAt(c.tick), c.seconds) << c.tick;
        // tickAt must invert secondsAt for each case, including times past the song's end.
        EXPECT_EQ(timing.tickAt(c.seconds), c.tick) << c.seconds;
        EXPECT_EQ(timing.barBeatAt(c.tick), c.place) << c.tick;
    }
    EXPECT_DOUBLE_EQ(timing.lengthSeconds(), 1.0);
}

// "cut header" keeps 10 of the 14 header bytes, and "cut track" keeps 20 bytes, which ends inside
// the MTrk length. Division 0xE728 has its top bit set, which MIDI uses for SMPTE timing. "endless
// quantity" sets the continuation bit on every byte, and "meta past the end" claims 0x7F data
// bytes where only one follows.
TEST(SongTiming, RefusesWhatIsNoPlayableMidiFile)
{
    const struct {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"empty", "", "no MIDI file"},
        {"text", "RAW [x]=48,45\r\n[x]\r\n", "no MIDI file"},
        {"cut header", std::string("MThd\0\0\0\x06\0\x01", 10), "no MIDI file"},
        {"SMPTE", file(kEnd, 0xE728), "SMPTE"},
        {"format 2", "MThd" + bigEndian(6, 4) + bigEndian(2, 2) + bigEndian(1, 2) + bigEndian(480, 2), "format 2"},
        {"cut track", file(kEnd).substr(0, 20), "cut short"},
        {"running status first", file(kRunningNoteOff + kEnd), "broken event"},
        {"endless quantity", file(std::string("\xFF\xFF\xFF\xFF\xFF", 5)), "broken event"},
        {"meta past the end", file(std::string("\x00\xFF\x51\x7F\x01", 5)), "broken event"},
    };
    for (const auto& c : cases) {
        const SongTiming timing = SongTiming::read(c.bytes);
        EXPECT_FALSE(timing.isValid()) << c.what;
        // This is a substring check, so the error may say more around the expected words.
        EXPECT_NE(timing.error().find(c.error), std::string::npos) << c.what << ": " << timing.error();
    }
}
