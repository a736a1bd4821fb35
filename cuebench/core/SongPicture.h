#pragma once
// What a song view draws, worked out from a compiled song's MIDI bytes
// without a window: one lane per drum in use, each stroke with its place,
// length and velocity (a flam's grace note and stroke are two strokes, marked
// as such), the bars and beats of the song's meter, and its time in seconds.
#include "support/base/SongEvents.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct SongLane {
    int key = 0;
    QString name; // the General MIDI name, else "note N"
    int strokes = 0;
};

struct SongStroke {
    std::uint64_t tick = 0;
    std::uint64_t length = 0;
    int lane = 0; // index into lanes()
    int velocity = 0;
    enum class Flam : std::uint8_t { None, Grace, Stroke };
    Flam flam = Flam::None;
};

struct SongGridLine {
    std::uint64_t tick = 0;
    std::uint64_t bar = 1;
    int beat = 1; // 1: the line starts a bar
};

class SongPicture {
public:
    // Strokes past this many are not kept (the song's length and lanes still
    // are): a day-long song must not take the memory of the window.
    static constexpr std::size_t kMaxStrokes = 1'000'000;
    // The events list keeps this many lines, then says how many more there are.
    static constexpr int kMaxEventLines = 5000;
    // A grace note leads its stroke by at most this much.
    static constexpr std::uint64_t kMaxFlamLead = 30;

    SongPicture() = default;
    // An empty picture with error() set when the bytes are not a song this reader knows.
    static SongPicture fromMidi(const QByteArray& bytes);

    bool isEmpty() const { return m_endTick == 0 && m_strokes.empty(); }
    const QString& error() const { return m_error; }
    int ticksPerQuarter() const { return m_ticksPerQuarter; }
    std::uint64_t endTick() const { return m_endTick; }
    // Lanes from the highest drum note down: cymbals above, bass drums below.
    const std::vector<SongLane>& lanes() const { return m_lanes; }
    // Strokes in time order.
    const std::vector<SongStroke>& strokes() const { return m_strokes; }
    bool strokesCut() const { return m_strokesCut; } // kMaxStrokes were reached
    // The index of the first stroke at or after `tick`.
    std::size_t firstStrokeFrom(std::uint64_t tick) const;

    // Bar and beat lines from `fromTick` to `toTick`, both included.
    std::vector<SongGridLine> gridLines(std::uint64_t fromTick, std::uint64_t toTick) const;
    double secondsAt(std::uint64_t tick) const;
    // The events list, as BEATSMITH.EXE --events prints it.
    const QStringList& eventLines() const { return m_eventLines; }
    // One sentence for a screen reader: drums, bars, strokes and length.
    QString summary() const;

private:
    struct Meter {
        std::uint64_t tick;
        std::uint64_t bar;
        int numerator;
        int denominator;
    };
    struct Tempo {
        std::uint64_t tick;
        double seconds;
        std::uint32_t micros;
    };
    const Meter& meterAt(std::uint64_t tick) const;
    std::uint64_t beatTicks(const Meter& meter) const;

    QString m_error;
    int m_ticksPerQuarter = 480;
    std::uint64_t m_endTick = 0;
    std::vector<SongLane> m_lanes;
    std::vector<SongStroke> m_strokes;
    bool m_strokesCut = false;
    std::vector<Meter> m_meters{{0, 1, 4, 4}};
    std::vector<Tempo> m_tempos{{0, 0.0, 500'000}};
    QStringList m_eventLines;
};
