#pragma once
// The settings of BEATSMITH.INI that the compiler creates on its first run
// and the runner holds as its settings items, with their sections and
// first-run values: the one table of them. A new setting is one more row.
#include "support/base/BooleanWords.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The settings file, in the compiler folder.
inline constexpr std::string_view kIniFileName = "BEATSMITH.INI";
// The folder of the drum files that "lastfolder" starts at, in the compiler folder.
inline constexpr std::string_view kDrumFolderName = "MyMidi";

// What this machine offers, for the first-run values that depend on it.
struct MachineProbe {
    std::function<bool(const std::string&)> isOnPath; // an executable of that name is on PATH
    std::function<bool(const std::string&)> fileExists;
};
MachineProbe systemProbe();

// Where, and on what machine, the compiler creates BEATSMITH.INI.
struct FirstRun {
    std::string compilerFolder;
    MachineProbe probe;
};

// First-run values that depend on the machine.
std::string firstRunPlayer(const FirstRun& firstRun);     // a player that really plays, else xdg-open
std::string firstRunEditor(const FirstRun& firstRun);     // the first desktop editor found, else xdg-open
std::string firstRunDrumFolder(const FirstRun& firstRun); // <compiler folder>/MyMidi

struct IniSetting {
    std::string_view section;
    std::string_view key;
    std::string_view firstValue;                            // written on the first run...
    std::string (*machineValue)(const FirstRun&) = nullptr; // ...unless this gives the value
};

// In the order the runner holds them.
inline constexpr IniSetting kIniSettings[] = {
    {"program", "midiplayer", {}, firstRunPlayer},
    {"program", "waitatend", booleanWord(false)},
    {"program", "makelogfiles", booleanWord(false)},
    {"program", "displaypattern", booleanWord(false)},
    {"program", "texteditor", {}, firstRunEditor},
    {"program", "lastfolder", {}, firstRunDrumFolder},
    {"midi", "releasepattern", booleanWord(true)},
    {"midi", "flamrelease", booleanWord(true)},
    {"midi", "barindicator", booleanWord(false)},
    {"midi", "beatindicator", booleanWord(false)},
    {"midi", "timesig", "4/4"},
    {"midi", "repeatpattern", "1"},
    {"midi", "starttempo", "100"},
    {"midi", "deltatempo", "0"},
    {"midi", "intro", "{none}"},
    {"midi", "transition", "{none}"},
    {"midi", "voicemain", "40"},
    {"midi", "voicebar", "76"},
    {"midi", "voicebeat", "77"},
};

// The setting of that key. A key that the table lacks does not compile.
consteval const IniSetting& iniSetting(std::string_view key)
{
    for (const IniSetting& setting : kIniSettings) {
        if (setting.key == key)
            return setting;
    }
    throw "BEATSMITH.INI has no such setting";
}

// The values the compiler takes, for its SET statements and the same keys
// of the INI's "midi" section: one rule for the compiler and for the
// runner's Setup, which refuses what the compiler would refuse.
inline constexpr int kMinTempo = 4; // slower does not fit a MIDI tempo event
inline constexpr int kMaxTempo = 999;
inline constexpr int kMaxRepeats = 99;
inline constexpr int kMaxTimeSigBeats = 32;
inline constexpr int kMaxTimeSigNote = 32;

// A whole decimal integer (optional sign, blanks around it allowed).
std::optional<int> parseInteger(std::string_view text);

// "N/D": N beats from 1 to 32 of the note value D, a power of two from 1 to 32.
struct TimeSigValue {
    int numerator = 4;
    int denominator = 4;
};
std::optional<TimeSigValue> parseTimeSignature(std::string_view text);

// What a key of the "midi" section takes, when the compiler checks it
// ("a whole number from 4 to 999"); "" for a key it takes any value of.
std::string iniValueRule(std::string_view key);
// Whether the compiler takes `value` for `key`: an empty value (the built-in
// one is used) and any value of a key without a rule are taken.
bool iniValueAccepted(std::string_view key, std::string_view value);

// The value the setting gets when the compiler creates BEATSMITH.INI.
std::string firstRunValue(const IniSetting& setting, const FirstRun& firstRun);

// BEATSMITH.INI as the compiler's first run creates it, in one atomic
// write, and the drum folder. False with the system error number when the
// file cannot be written.
bool createFirstRunIni(const std::string& iniFile, const FirstRun& firstRun, int& errorNumber);
