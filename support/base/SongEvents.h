#pragma once
// The events of a song read back from its MIDI bytes, placed in bars,
// beats and seconds: what `BEATSMITH.EXE --events` prints and what
// Cuebench's song view draws. Plain C++: the compiler uses it.
//
// The reader takes the bytes as they come (the compiler streams a song of
// any length through it) and keeps only the notes still waiting for their
// note off, so its memory does not grow with the song.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct SongEvent {
    enum class Kind { Note, Tempo, TimeSignature, Instrument, End };
    Kind kind = Kind::Note;
    std::uint64_t tick = 0;
    double seconds = 0;
    std::uint64_t bar = 1;              // from 1
    int beat = 1;                       // from 1
    int beatTick = 0;                   // ticks into the beat
    int channel = 0;                    // Note, Instrument: 0 to 15
    int key = 0;                        // Note
    int velocity = 0;                   // Note
    std::uint64_t length = 0;           // Note: ticks until its note off
    std::uint32_t microsPerQuarter = 0; // Tempo
    int numerator = 4;                  // TimeSignature
    int denominator = 4;                // TimeSignature
    int program = 0;                    // Instrument

    double beatsPerMinute() const { return microsPerQuarter ? 60'000'000.0 / microsPerQuarter : 0; }
};

// The General MIDI percussion name of notes 35 to 81 ("Electric Snare"),
// "" for any other note.
std::string_view gmDrumName(int key);
// The name, else the number: "Electric Snare", "note 82".
std::string drumLabel(int key);

// One event as a line (no line end): "2:3:120     1.950  Electric Snare (40)  velocity 113  length 120".
std::string songEventLine(const SongEvent& event);
// The line above the events, naming the columns.
std::string_view songEventsHeading();

class SongEventReader {
public:
    using Sink = std::function<void(const SongEvent&)>;
    // Events reach `sink` in the file's order, each note once its length is known.
    explicit SongEventReader(Sink sink);

    // The next bytes of the file; false once they are not a MIDI file this
    // reader knows (error() says why). The first track is read; the track's
    // length field is not needed, so a file being written can be read as it comes.
    bool feed(const std::uint8_t* data, std::size_t size);
    // The file ended: false when it ended before its track did.
    bool finish();
    const std::string& error() const { return m_error; }
    int ticksPerQuarter() const { return m_ticksPerQuarter; }

private:
    struct Pending {
        SongEvent event;
        bool complete = false;
    };

    bool fail(std::string why);
    // Reads one item at m_buffer[m_at]; false when more bytes are needed or the file is bad.
    bool step();
    enum class Read { Done, More, Bad };
    Read readVarLength(std::size_t& at, std::uint64_t& value) const;
    void channelMessage(std::uint8_t status, std::uint8_t first, std::uint8_t second);
    void meta(std::uint8_t type, const std::uint8_t* data, std::size_t size);
    void place(SongEvent& event) const;
    void add(const SongEvent& event, bool complete);
    void endNote(int channel, int key);
    void release();

    enum class Stage { FileHeader, Chunk, Track, Skip, Done };
    Sink m_sink;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_at = 0;
    Stage m_stage = Stage::FileHeader;
    std::uint64_t m_skip = 0; // bytes of the current item still to pass over
    Stage m_afterSkip = Stage::Track;
    std::string m_error;
    int m_ticksPerQuarter = 0;
    std::uint64_t m_tick = 0;
    std::uint8_t m_runningStatus = 0;

    // Time: the last tempo and its place.
    std::uint32_t m_micros = 500'000;
    std::uint64_t m_tempoTick = 0;
    long double m_tempoSeconds = 0;
    // Bars: the last time signature and the bar it starts.
    int m_numerator = 4;
    int m_denominator = 4;
    std::uint64_t m_meterTick = 0;
    std::uint64_t m_meterBar = 1;

    // Events in file order, held while a note before them waits for its end.
    std::deque<Pending> m_pending;
    std::uint64_t m_firstPending = 0; // the number of m_pending's first entry, counted over the song
    // Where each sounding note waits: its entry's number + 1, 0 for none.
    std::vector<std::uint64_t> m_sounding = std::vector<std::uint64_t>(16 * 128, 0);
};

// Every event of whole MIDI bytes; `error` says why when they are not a
// MIDI file this reader knows (the events up to there are returned).
std::vector<SongEvent> readSongEvents(const std::vector<std::uint8_t>& bytes, std::string& error,
                                      int* ticksPerQuarter = nullptr);
