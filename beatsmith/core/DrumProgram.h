#pragma once
// Reading a .drum file: settings, rudiment definitions and play lines.
#include "beatsmith/core/Diagnostics.h"
#include "beatsmith/core/DrumSettings.h"
#include "support/base/NoteTokenText.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A note value in two bytes, so that long patterns stay small in memory:
// bits 0-3 the type, 4-7 the volume, 8 the flam, 9-14 the voices.
struct PackedNote {
    std::uint16_t bits = 0;

    static PackedNote from(const NoteValue& note)
    {
        return {static_cast<std::uint16_t>((note.type & 15) | (note.volume & 15) << 4 | (note.flammed ? 1 << 8 : 0)
                                           | (note.voices & 63) << 9)};
    }
    int type() const { return bits & 15; }
    int volume() const { return bits >> 4 & 15; }
    bool flammed() const { return bits >> 8 & 1; }
    int voices() const { return bits >> 9 & 63; }
    NoteValue value() const
    {
        return {static_cast<std::int16_t>(type()), static_cast<std::int16_t>(volume()), flammed(),
                static_cast<std::int16_t>(voices())};
    }
};

struct Rudiment {
    std::string name; // as written, without brackets
    int line = 0;
    std::vector<PackedNote> notes;
};

struct PlayStep {
    int rudiment = -1;
    int line = 0;
};

struct DrumProgram {
    std::vector<Rudiment> rudiments;
    std::vector<PlayStep> playList;               // every play line, in file order
    DrumSettings settings;                        // built-in defaults with the file's SETs applied
    std::array<int, kSettingCount> setOnLine{};   // the line of the SET that gave each setting, 0: none
    std::array<int, kSettingCount> setOnColumn{}; // the column of its value on that line

    // The rudiment of that name, without regard to case; -1 when none.
    int findRudiment(std::string_view name) const;

    std::unordered_map<std::string, int> m_index; // upper-cased name -> rudiment
};

// Reads a RAW line (note tokens joined by ",") exactly as the pattern
// builder reads it: the tokens are not trimmed. Appends the notes of the
// good tokens and calls `refused` with each bad one and its number from 1.
using RefusedToken = std::function<void(std::size_t number, std::string_view token, TokenError error)>;
void readRawLine(std::string_view line, std::vector<PackedNote>& notes, const RefusedToken& refused);
// The same, with one text per refused token ("note 3: ...").
std::vector<std::string> readRawLine(std::string_view line, std::vector<PackedNote>& notes);
std::string refusedTokenText(std::size_t number, std::string_view token, TokenError error);

// Reads the whole file text. Errors go to `diagnostics` in line order with
// their line numbers and columns; the program is usable only when none was added.
DrumProgram readDrumProgram(std::string_view text, const std::string& fileName, DiagnosticList& diagnostics);
// The same, keeping every error.
DrumProgram readDrumProgram(std::string_view text, const std::string& fileName, std::vector<Diagnostic>& diagnostics);
