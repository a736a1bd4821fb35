#pragma once
// A one-track Standard MIDI File (format 0), streamed through a small
// buffer into a sink. Events must come in tick order.
#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr int kTicksPerQuarter = 480;
inline constexpr std::uint8_t kDrumChannel = 9; // MIDI channel 10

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
    explicit MidiTrack(MidiSink& sink);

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
    // sink refused bytes.
    bool finish(std::uint64_t endTick);

private:
    static constexpr std::size_t kMaxEventSize = 4 + 3 + 3 + 127; // delta, meta head, data
    static constexpr std::size_t kBufferSize = 64 * 1024;

    // Writes the delta time to `tick` and makes room for one event.
    void delta(std::uint64_t tick)
    {
        if (static_cast<std::size_t>(m_buffer + kBufferSize - m_end) < kMaxEventSize)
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
    void meta(std::uint64_t tick, std::uint8_t type, std::string_view data);
    void flush();

    MidiSink& m_sink;
    std::uint8_t m_buffer[kBufferSize];
    std::uint8_t* m_end = m_buffer;
    std::size_t m_flushed = 0; // bytes handed to the sink
    bool m_ok = true;
    std::uint64_t m_tick = 0;
    std::uint8_t m_runningStatus = 0;
};
