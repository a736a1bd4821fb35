#pragma once
// A one-track Standard MIDI File (format 0), streamed through a small
// buffer into a sink. Events must come in tick order.
#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr int kTicksPerQuarter = 480;
inline constexpr std::uint8_t kDrumChannel = 9;              // MIDI channel 10
inline constexpr std::uint64_t kMaxChunkLength = 0xFFFFFFFF; // a chunk's length field holds 32 bits
inline constexpr std::uint64_t kMaxDeltaTicks = 0x0FFFFFFF;  // a delta time holds 28 bits
// A silence longer than a delta time is bridged by empty text events, one
// every kMaxDeltaTicks ticks.
inline constexpr std::size_t kBridgeEventSize = 4 + 3;

// Why a track could not be written.
enum class TrackFailure { None, SinkRefused, TooLong };

// Where the file's bytes go: appended in order, and the track length
// written over its place at the end.
class MidiSink {
public:
    virtual ~MidiSink() = default;
    virtual bool append(const std::uint8_t* data, std::size_t size) = 0;
    virtual bool overwrite(std::size_t offset, const std::uint8_t* data, std::size_t size) = 0;
};

// A sink that keeps the bytes.
class MidiBytesSink : public MidiSink {
public:
    bool append(const std::uint8_t* data, std::size_t size) override;
    bool overwrite(std::size_t offset, const std::uint8_t* data, std::size_t size) override;
    std::vector<std::uint8_t> bytes;
};

class MidiTrack {
public:
    // `maxLength`: the most bytes the track chunk may hold; past it the
    // track stops writing and fails as TooLong.
    explicit MidiTrack(MidiSink& sink, std::uint64_t maxLength = kMaxChunkLength);

    void trackName(std::uint64_t tick, std::string_view name);
    void tempo(std::uint64_t tick, int beatsPerMinute);
    void timeSignature(std::uint64_t tick, int numerator, int denominator);
    void programChange(std::uint64_t tick, int program);
    // A velocity of 0 is a note off (kept as a note on, for running status).
    void note(std::uint64_t tick, std::uint8_t key, std::uint8_t velocity)
    {
        delta(tick);
        constexpr std::uint8_t status = 0x90 | kDrumChannel;
        if (m_runningStatus != status) {
            m_runningStatus = status;
            *m_end++ = status;
        }
        *m_end++ = key & 0x7F;
        *m_end++ = velocity & 0x7F;
    }

    // Ends the track at `endTick` and completes the file; false when the
    // sink refused bytes or the track is longer than its most.
    bool finish(std::uint64_t endTick);
    // Set once writing failed; nothing more reaches the sink then.
    TrackFailure failure() const { return m_failure; }

private:
    static constexpr std::size_t kMaxEventSize = 4 + 3 + 3 + 127; // delta, meta head, data
    static constexpr std::size_t kBufferSize = 64 * 1024;

    // Writes the delta time to `tick` and makes room for one event.
    void delta(std::uint64_t tick)
    {
        if (room() < kMaxEventSize)
            flush();
        // Ticks never go back; a caller's earlier tick counts as now.
        const std::uint64_t value = tick > m_tick ? tick - m_tick : 0;
        m_tick = tick > m_tick ? tick : m_tick;
        if (value < 0x80)
            *m_end++ = static_cast<std::uint8_t>(value);
        else
            longDelta(value);
    }
    void longDelta(std::uint64_t value);
    void variableLength(std::uint64_t value);
    void meta(std::uint64_t tick, std::uint8_t type, std::string_view data);
    void flush();
    std::size_t room() const { return static_cast<std::size_t>(m_buffer + kBufferSize - m_end); }

    MidiSink& m_sink;
    std::uint64_t m_maxLength;
    std::uint8_t m_buffer[kBufferSize];
    std::uint8_t* m_end = m_buffer;
    std::uint64_t m_flushed = 0; // bytes of the file so far, handed to the sink or not
    TrackFailure m_failure = TrackFailure::None;
    std::uint64_t m_tick = 0;
    std::uint8_t m_runningStatus = 0;
};
