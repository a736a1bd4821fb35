#pragma once
// Turns a read .drum program and its settings into MIDI file bytes.
#include "beatsmith/core/DrumProgram.h"
#include "beatsmith/core/MidiTrack.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

using DrumVoices = std::array<std::uint8_t, 6>;

// An intro or transition: a rudiment of the file or a pattern of the
// pattern list, which may bring its own drums for the voices.
struct ExtraPattern {
    std::vector<PackedNote> notes;
    std::optional<DrumVoices> voices;
};

struct SongParts {
    const ExtraPattern* intro = nullptr;
    const ExtraPattern* transition = nullptr;
};

inline constexpr int kFlamTicks = 30;      // how far a flam's grace note leads its stroke
inline constexpr int kShortGateTicks = 30; // how long a note sounds without "releasepattern"
inline constexpr std::uint8_t kBarClickVelocity = 100;
inline constexpr std::uint8_t kBeatClickVelocity = 80;

// The most bytes a compile writes into a MIDI file. Far past any real song:
// sixteenth notes on six drums at 120 beats per minute take about 25 MB a
// day; and far below the 4 GiB that a MIDI track can hold.
inline constexpr std::uint64_t kMaxSongBytes = 256'000'000;

// Ticks of a note type (1 to 15) under these settings.
int noteTicks(int type, const DrumSettings& settings);
// The velocity of a volume: 0 silent, 1 to 9 rising evenly to 127.
std::uint8_t velocityOf(int volume);

// The reason the tempo leaves the MIDI range over the repeats, or "".
std::string tempoRangeProblem(const DrumSettings& settings);

// What a song plays and the most bytes its MIDI file can take, worked out
// from the rudiments and the play list without writing the song.
struct SongSize {
    std::uint64_t patternNotes = 0; // the notes of one repeat's play lines
    std::uint64_t notes = 0;        // every note played, with the intro and transitions
    std::uint64_t maxBytes = 0;     // no song of these notes writes more
};
SongSize songSize(const DrumProgram& program, const DrumSettings& settings, const SongParts& parts);

// Streams the MIDI file into `sink`, stopping at the first failure.
TrackFailure compileSong(const DrumProgram& program, const DrumSettings& settings, const SongParts& parts,
                         std::string_view trackName, MidiSink& sink);
// The same, into memory.
std::vector<std::uint8_t> compileSong(const DrumProgram& program, const DrumSettings& settings, const SongParts& parts,
                                      std::string_view trackName);

// Where each note of a line starts in one pass of it: the map between a
// tick of the pass and the note column that sounds then, for a playhead.
// A flam's column starts at its beat (its grace note may lead it).
struct LineTiming {
    std::vector<std::uint64_t> starts; // the first tick of each note; the first note at 0
    std::uint64_t passTicks = 0;       // the ticks of one pass

    // The column sounding at `tick`, taken within its pass (a loop's tick
    // may run on past the first pass); -1 when the line takes no time.
    int columnAt(std::uint64_t tick) const;
};
LineTiming lineTiming(std::span<const PackedNote> notes, const DrumSettings& settings);

// A rudiment as a text grid, one column per note: the note types, the
// flams ("X") and one row per voice used, holding the volume where it sounds.
std::string patternGrid(std::string_view name, std::span<const PackedNote> notes, const DrumSettings& settings);
