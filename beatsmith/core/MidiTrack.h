#pragma once
// The bytes of a one-track Standard MIDI File (format 0), built in one
// buffer. Events must come in tick order.
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <string_view>
#include <vector>

inline constexpr int kTicksPerQuarter = 480;

// Bytes that a resize leaves uninitialised: the buffer is written over
// anyway, and zeroing megabytes first would cost as much again.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U>
    void construct(U* place) noexcept
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};
using MidiBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;
inline constexpr std::uint8_t kDrumChannel = 9; // MIDI channel 10

class MidiTrack {
public:
    explicit MidiTrack(std::size_t expectedBytes = 0);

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

    // The whole file: header chunk, then the track ended at `endTick`.
    MidiBytes finish(std::uint64_t endTick);

private:
    // Writes the delta time to `tick` and makes room for one event.
    void delta(std::uint64_t tick)
    {
        if (static_cast<std::size_t>(m_bytes.data() + m_bytes.size() - m_end) < kMaxEventSize)
            grow();
        // Ticks never go back; a caller's earlier tick counts as now.
        const std::uint64_t value = tick > m_tick ? tick - m_tick : 0;
        m_tick = tick > m_tick ? tick : m_tick;
        if (value < 0x80)
            *m_end++ = static_cast<std::uint8_t>(value);
        else
            longDelta(value);
    }
    void longDelta(std::uint64_t value);
    void grow();

    static constexpr std::size_t kMaxEventSize = 4 + 3 + 3 + 127; // delta, meta head, data
    void meta(std::uint64_t tick, std::uint8_t type, std::string_view data);

    MidiBytes m_bytes; // its size is the capacity in use; m_end marks the written part
    std::uint8_t* m_end = nullptr;
    std::uint64_t m_tick = 0;
    std::uint8_t m_runningStatus = 0;
};
