#pragma once
// Turns a read .drum program and its settings into MIDI file bytes.
#include "DrumProgram.h"
#include "MidiTrack.h"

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

inline constexpr int kFlamTicks = 30;   // how far a flam's grace note leads its stroke
inline constexpr int kShortGateTicks = 30; // how long a note sounds without "releasepattern"
inline constexpr std::uint8_t kBarClickVelocity = 100;
inline constexpr std::uint8_t kBeatClickVelocity = 80;

// Ticks of a note type (1 to 15) under these settings.
int noteTicks(int type, const DrumSettings& settings);
// The velocity of a volume: 0 silent, 1 to 9 rising evenly to 127.
std::uint8_t velocityOf(int volume);

// The reason the tempo leaves the MIDI range over the repeats, or "".
std::string tempoRangeProblem(const DrumSettings& settings);

// Streams the MIDI file into `sink`; false when the sink refused bytes.
bool compileSong(const DrumProgram& program, const DrumSettings& settings, const SongParts& parts,
                 std::string_view trackName, MidiSink& sink);
// The same, into memory.
std::vector<std::uint8_t> compileSong(const DrumProgram& program, const DrumSettings& settings,
                                      const SongParts& parts, std::string_view trackName);

// A rudiment as a text grid, one column per note: the note types, the
// flams ("X") and one row per voice used, holding the volume where it sounds.
std::string patternGrid(std::string_view name, std::span<const PackedNote> notes, const DrumSettings& settings);
