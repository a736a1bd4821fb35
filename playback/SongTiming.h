#pragma once
// The time line of a Standard MIDI File: its length in ticks, and the map
// from a tick to seconds and to bar and beat (by its tempo and time
// signature events), for a playhead, a position display and a slider.
// Plain C++: it reads the bytes itself, bounded by their size.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct BarBeat {
    int bar = 1;  // from 1
    int beat = 1; // from 1, within the bar
    bool operator==(const BarBeat&) const = default;
};

class SongTiming {
public:
    // Reads the file's header and tracks; `error()` says why when they are
    // no MIDI file this can play.
    static SongTiming read(std::string_view midi);

    const std::string& error() const { return m_error; }
    bool isValid() const { return m_error.empty(); }

    int ticksPerQuarter() const { return m_division; }
    // The tick of the last event (the end of the last track).
    std::int64_t lengthTicks() const { return m_lengthTicks; }
    double lengthSeconds() const { return secondsAt(m_lengthTicks); }

    double secondsAt(std::int64_t tick) const;
    // The tick at that time (the last tick that starts at or before it).
    std::int64_t tickAt(double seconds) const;
    BarBeat barBeatAt(std::int64_t tick) const;

private:
    struct Tempo {
        std::int64_t tick;
        double seconds; // the time at that tick
        std::uint32_t microsPerQuarter;
    };
    struct Meter {
        std::int64_t tick;
        std::int64_t bar; // its first bar, from 0
        std::int64_t beatTicks;
        int beatsPerBar;
    };
    void addTempo(std::int64_t tick, std::uint32_t microsPerQuarter);
    void addMeter(std::int64_t tick, int numerator, int denominatorPower);

    std::string m_error;
    int m_division = 480;
    std::int64_t m_lengthTicks = 0;
    std::vector<Tempo> m_tempos; // by tick, the first at 0
    std::vector<Meter> m_meters; // by tick, the first at 0
};
