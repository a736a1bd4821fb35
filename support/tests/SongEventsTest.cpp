// Reading songs back from MIDI bytes: time, bars, note lengths, bad files
// and bounded memory.
#include "support/base/SongEvents.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {
// A Standard MIDI File made by hand, one event at a time.
class Smf {
public:
    // The header stores ticksPerQuarter as two big-endian bytes, so the default 480 becomes 0x01
    // 0xE0. The `before` bytes go between the header and the track chunk, which lets a test put a
    // chunk of another kind there.
    explicit Smf(int ticksPerQuarter = 480, std::vector<std::uint8_t> before = {})
        : m_ticksPerQuarter(ticksPerQuarter), m_before(std::move(before))
    { }

    // Writes the delta as a variable-length number, then the bytes exactly as given, with no
    // check. A test can therefore build running status or broken events. Returns *this so calls
    // chain.
    Smf& event(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes)
    {
        varLength(delta);
        m_track.insert(m_track.end(), bytes);
        return *this;
    }
    // A meta event is 0xFF, the type, the data length as a variable-length number, then the data.
    // A 10,000-byte text needs a two-byte length, 0xCE 0x10.
    Smf& meta(std::uint32_t delta, std::uint8_t type, const std::vector<std::uint8_t>& data)
    {
        event(delta, {0xFF, type});
        varLength(static_cast<std::uint32_t>(data.size()));
        m_track.insert(m_track.end(), data.begin(), data.end());
        return *this;
    }
    // Type 0x2F with no data is the end-of-track event. Its delta places the end after the last
    // event.
    Smf& end(std::uint32_t delta = 0) { return meta(delta, 0x2F, {}); }

    // The header is "MThd", length 6, format 0 and one track, then the two division bytes. The
    // single "MTrk" chunk follows, with its length taken from m_track.
    std::vector<std::uint8_t> bytes() const
    {
        std::vector<std::uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
        file.push_back(static_cast<std::uint8_t>(m_ticksPerQuarter >> 8));
        file.push_back(static_cast<std::uint8_t>(m_ticksPerQuarter & 0xFF));
        file.insert(file.end(), m_before.begin(), m_before.end());
        const auto length = static_cast<std::uint32_t>(m_track.size());
        // The track length is written as four bytes, most significant first.
        file.insert(file.end(), {'M', 'T', 'r', 'k', static_cast<std::uint8_t>(length >> 24),
                                 static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 8),
                                 static_cast<std::uint8_t>(length)});
        file.insert(file.end(), m_track.begin(), m_track.end());
        return file;
    }

private:
    // Writes seven bits per byte, most significant group first, with 0x80 set on every byte but
    // the last. The low group goes into the buffer first, without the flag, and the buffer is
    // emitted in reverse. For 1440 = 11·128 + 32 that gives 0x8B 0x20. Five bytes cover any 32-bit
    // value.
    void varLength(std::uint32_t value)
    {
        std::uint8_t buffer[5];
        int count = 0;
        buffer[count++] = value & 0x7F;
        while ((value >>= 7) != 0)
            buffer[count++] = static_cast<std::uint8_t>(0x80 | (value & 0x7F));
        while (count > 0)
            m_track.push_back(buffer[--count]);
    }

    int m_ticksPerQuarter;
    std::vector<std::uint8_t> m_before;
    // Holds only the body of the one track, so bytes() can take its length when it writes the
    // chunk header.
    std::vector<std::uint8_t> m_track;
};

// Turns events into their printed lines, so a failing comparison shows readable text.
std::vector<std::string> linesOf(const std::vector<SongEvent>& events)
{
    std::vector<std::string> lines;
    for (const SongEvent& event : events)
        lines.push_back(songEventLine(event));
    return lines;
}

// Fed in pieces of `piece` bytes.
std::vector<SongEvent> readInPieces(const std::vector<std::uint8_t>& bytes, std::size_t piece, std::string& error)
{
    std::vector<SongEvent> events;
    // The reader calls back once for each event it hands on, and the events are kept in that
    // order.
    SongEventReader reader([&events](const SongEvent& event) { events.push_back(event); });
    // The last piece may be shorter than `piece`. A piece of 4096 feeds this whole file at once.
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        reader.feed(bytes.data() + at, std::min(piece, bytes.size() - at));
    // Called only after every byte has been fed, so a track cut short can still be reported. The
    // error is read after that.
    reader.finish();
    error = reader.error();
    return events;
}
} // namespace

TEST(SongEvents, PlacesEventsInBarsBeatsAndSeconds)
{
    // A 4/4 bar at 120, then 3/4 from the middle of bar 2 at 60; running
    // status, note offs of both kinds, a chunk of another kind before the
    // track and a long text event, which are passed over.
    const std::vector<std::uint8_t> bytes = Smf(480, {'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 1, 2})
                                                .meta(0, 0x58, {4, 2, 24, 8})
                                                .meta(0, 0x51, {0x07, 0xA1, 0x20}) // 500,000 us: 120
                                                .event(0, {0xC9, 25})
                                                .event(0, {0x99, 36, 100})
                                                .event(0, {38, 80}) // running status
                                                .event(240, {0x89, 38, 0})
                                                .event(240, {0x99, 36, 0})
                                                .meta(0, 0x01, std::vector<std::uint8_t>(10000, 'x'))
                                                .event(1440, {0x99, 42, 127})
                                                .meta(480, 0x51, {0x0F, 0x42, 0x40}) // 1,000,000 us: 60
                                                .meta(0, 0x58, {3, 2, 24, 8})
                                                .event(960, {0x89, 42, 64})
                                                .event(0, {0x99, 82, 1})
                                                .event(0, {0x89, 82, 0})
                                                .end(240)
                                                .bytes();
    std::string error;
    const std::vector<SongEvent> events = readSongEvents(bytes, error);
    EXPECT_EQ(error, "");
    // At 480 ticks to a quarter and 120, a quarter lasts 0.5 s. The hi-hat falls at 240+240+1440 =
    // 1920 ticks, four quarters, so it is bar 2, beat 1, at 2.000 s. Its note off comes at 3360, a
    // length of 1440. The tempo change at 2400 is at 2.5 s. Two quarters at 60 then reach 4.5 s,
    // and 240 more ticks reach 5.0 s. The 3/4 signature given mid-bar is printed from bar 3. The
    // bass drum ends through velocity 0, the snare through 0x89.
    EXPECT_EQ(linesOf(events), (std::vector<std::string>{
                                   "1:1:000          0.000  time signature 4/4",
                                   "1:1:000          0.000  tempo 120",
                                   "1:1:000          0.000  instrument 25",
                                   "1:1:000          0.000  Bass Drum 1 (36)          velocity 100  length 480",
                                   "1:1:000          0.000  Acoustic Snare (38)       velocity  80  length 240",
                                   "2:1:000          2.000  Closed Hi-hat (42)        velocity 127  length 1440",
                                   "2:2:000          2.500  tempo 60",
                                   "3:1:000          2.500  time signature 3/4",
                                   "3:3:000          4.500  note 82                   velocity   1  length 0",
                                   "3:3:240          5.000  end",
                               }));
    // Fed in any pieces, down to single bytes, the reader finds the same.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
        // Single-byte pieces split every delta, every event and the long text event across feed
        // calls.
        const std::vector<SongEvent> pieces = readInPieces(bytes, piece, error);
        EXPECT_EQ(error, "") << piece;
        EXPECT_EQ(linesOf(pieces), linesOf(events)) << piece;
    }
    // Other channels are said; with another count of ticks, the same times.
    EXPECT_EQ(songEventLine(readSongEvents(Smf(96).event(96, {0x90, 40, 9}).end(48).bytes(), error)[0]),
              "1:2:000          0.500  Electric Snare (40)       velocity   9  length 48  channel 1");
}

TEST(SongEvents, BadFilesAreRefusedWithAReason)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"empty", {}, "it is not a Standard MIDI File"},
        {"another format", {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0}, "it is not a Standard MIDI File"},
        {"frames",
         {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0xE7, 0x28},
         "its time is not counted in ticks to a quarter note"},
        {"no track", Smf().bytes(), "the file ends before its track does"},
        {"cut short", Smf().event(0, {0x99, 40}).bytes(), "the file ends before its track does"},
        {"no status", Smf().event(0, {40, 100}).bytes(), "an event has no status byte"},
        {"data over 127", Smf().event(0, {0x99, 40, 200}).bytes(), "an event's data byte is out of range"},
    };
    // Each case gets a fresh error string, so a message cannot carry over from the case before.
    for (const auto& c : cases) {
        std::string error;
        readSongEvents(c.bytes, error);
        EXPECT_EQ(error, c.error) << c.name;
    }
    std::vector<std::uint8_t> fiveBytes = Smf().bytes();
    // Each 0x81 has its continuation bit set, so the delta runs past four bytes to the 0x01.
    fiveBytes.insert(fiveBytes.end(), {0x81, 0x81, 0x81, 0x81, 0x01, 0x99, 40, 1});
    std::string error;
    readSongEvents(fiveBytes, error);
    EXPECT_EQ(error, "a delta time is longer than four bytes");
}

TEST(SongEvents, ANoteWithoutItsEndIsNotHeldForever)
{
    // A note that never ends, then 100,000 short ones: the reader hands it on
    // with its length so far rather than hold every note behind it.
    Smf song;
    song.event(0, {0x99, 49, 100});
    // Each short note starts one tick after the one before and ends at once with velocity 0.
    for (int i = 0; i < 100000; ++i)
        song.event(1, {0x99, 40, 100}).event(0, {0x99, 40, 0});
    song.end();
    std::size_t handed = 0;
    SongEvent first;
    // Only the first event is kept; the rest are just counted.
    SongEventReader reader([&](const SongEvent& event) {
        if (handed++ == 0)
            first = event;
    });
    const std::vector<std::uint8_t> bytes = song.bytes();
    reader.feed(bytes.data(), bytes.size());
    // 100,002 is the held note, the 100,000 short notes and the end. All are handed on before
    // finish() is called.
    EXPECT_EQ(handed, 100002u) << "nothing still waits at the end of the track";
    EXPECT_EQ(first.key, 49);
    // Each short note waits behind the held one. The 65,536th starts at tick 65,536, which is the
    // held note's length so far when it is handed on.
    EXPECT_EQ(first.length, 65536u) << "handed on once 65,536 events waited behind it";
    EXPECT_TRUE(reader.finish()) << reader.error();
}

TEST(SongEvents, GeneralMidiNamesFrom35To81)
{
    // Names exist only from 35 to 81. Keys outside that range print as "note N", and gmDrumName
    // gives an empty text for -1.
    EXPECT_EQ(drumLabel(34), "note 34");
    EXPECT_EQ(drumLabel(35), "Acoustic Bass Drum");
    EXPECT_EQ(drumLabel(69), "Cabasa");
    EXPECT_EQ(drumLabel(81), "Open Triangle");
    EXPECT_EQ(drumLabel(82), "note 82");
    EXPECT_EQ(gmDrumName(-1), "");
}
