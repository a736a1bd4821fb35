#pragma once
// The compiler's settings: built-in defaults, then the INI's "midi"
// section, then the file's SET statements, each later source winning.
#include "support/base/IniSettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TimeSignature {
    int numerator = 4;
    int denominator = 4; // a power of two from 1 to 32
    bool operator==(const TimeSignature&) const = default;
};

// Every setting that a SET statement or an INI key can give.
enum class SettingId {
    TrackVoices,
    TrackInstrument,
    Tempo,
    Repeats,
    TempoChange,
    TimeSig,
    PlayBeat,
    PlayBar,
    Intro,
    Transition,
    ATicks,
    BTicks,
    CTicks,
    DTicks,
    ETicks,
    FTicks,
    // INI-only keys of the "midi" section.
    VoiceMain,
    VoiceBeat,
    VoiceBar,
    ReleasePattern,
    FlamRelease,
    Count
};
inline constexpr int kSettingCount = static_cast<int>(SettingId::Count);

inline constexpr int kMaxOddTicks = 30720; // sixteen whole notes

struct DrumSettings {
    std::array<std::uint8_t, 6> voices{40, 35, 42, 46, 50, 45}; // voices A to F
    int instrument = 0;
    int tempo = 100;
    int repeats = 1;
    int tempoChange = 0;
    std::optional<TimeSignature> timeSignature = TimeSignature{};
    bool playBeat = false;
    bool playBar = false;
    std::uint8_t voiceBeat = 77;
    std::uint8_t voiceBar = 76;
    std::string intro;                                         // empty: none
    std::string transition;                                    // empty: none
    std::array<int, 6> oddTicks{120, 120, 120, 120, 120, 120}; // note types A to F
    bool releasePattern = true;
    bool flamRelease = true;
};

// The setting a SET name stands for ("tempo", "TrackVoices (1)"), or
// nothing when no setting has that name. `error` explains a name that is
// close but wrong (another track than 1).
std::optional<SettingId> settingFromName(std::string_view name, std::string& error);

// Sets one setting from its text; returns the reason when the text is not a
// valid value. Booleans accept only true words and false words.
std::string applySetting(DrumSettings& settings, SettingId id, std::string_view value);

// The setting of BEATSMITH.INI that gives a setting, or null for none.
const IniSetting* iniSettingOf(SettingId id);

// The text between double quotes, as messages show a value. Built by
// appending: GCC 12 at -O3 takes a one-character literal put in front of a
// temporary string for an overlapping copy (a false -Wrestrict).
std::string inQuotes(std::string_view text);

// "PATTERN" or "[pattern]" -> the name between optional brackets; "" and "{none}" give "".
std::string patternNameOf(std::string_view value);
