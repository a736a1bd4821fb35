#pragma once
// The bytes of a one-track Standard MIDI File (format 0), built in one
// buffer. Events must come in tick order.
#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr int kTicksPerQuarter = 480;
inline constexpr std::uint8_t kDrumChannel = 9; // MIDI channel 10

class MidiTrack {
public:
    explicit MidiTrack(std::size_t expectedEvents = 0);

    void trackName(std::uint64_t tick, std::string_view name);
    void tempo(std::uint64_t tick, int beatsPerMinute);
    void timeSignature(std::uint64_t tick, int numerator, int denominator);
    void programChange(std::uint64_t tick, int program);
    // A velocity of 0 is a note off (kept as a note on, for running status).
    void note(std::uint64_t tick, std::uint8_t key, std::uint8_t velocity);

    // The whole file: header chunk, then the track ended at `endTick`.
    std::vector<std::uint8_t> finish(std::uint64_t endTick);

private:
    void delta(std::uint64_t tick);
    void meta(std::uint64_t tick, std::uint8_t type, std::string_view data);

    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_tick = 0;
    std::uint8_t m_runningStatus = 0;
};
