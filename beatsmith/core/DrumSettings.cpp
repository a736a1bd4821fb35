/*
 * Turns the name and value of a SET statement into a change of DrumSettings. settingFromName looks
 * the name up in a fixed table after removing blanks and upper-casing it. applySetting sends the
 * value to a reader for its kind (ranged integer, MIDI note, yes/no word, list of drums, time
 * signature, pattern name); each reader returns an empty string on success and a message
 * otherwise. iniSettingOf gives the INI key behind a setting, and inQuotes and patternNameOf are
 * shared with the .drum reader.
 */
#include "beatsmith/core/DrumSettings.h"

#include "support/base/AsciiText.h"
#include "support/base/BooleanWords.h"

namespace {
// In kSetNames below, the "(1)" forms let a SET name track 1 explicitly. The INI-only ids have no
// entry, so no SET can give them.
struct NamedSetting {
    const char* name;
    SettingId id;
};

// SET names, compared after blanks are removed and letters upper-cased.
constexpr NamedSetting kSetNames[] = {
    {"TRACKVOICES(1)", SettingId::TrackVoices},
    {"TRACKVOICES", SettingId::TrackVoices},
    {"TRACKINSTRUMENT(1)", SettingId::TrackInstrument},
    {"TRACKINSTRUMENT", SettingId::TrackInstrument},
    {"TEMPO", SettingId::Tempo},
    {"REPEATS", SettingId::Repeats},
    {"TEMPOCHANGE", SettingId::TempoChange},
    {"TIMESIG", SettingId::TimeSig},
    {"PLAYBEAT", SettingId::PlayBeat},
    {"PLAYBAR", SettingId::PlayBar},
    {"INTRO", SettingId::Intro},
    {"TRANSITION", SettingId::Transition},
    {"ATICKS", SettingId::ATicks},
    {"BTICKS", SettingId::BTicks},
    {"CTICKS", SettingId::CTicks},
    {"DTICKS", SettingId::DTicks},
    {"ETICKS", SettingId::ETicks},
    {"FTICKS", SettingId::FTicks},
};

// Writes `out` only when the value parses and lies within low to high, both included. Otherwise
// `out` keeps its value and, for "200" with 0 and 127, the message reads "200" is not a whole
// number from 0 to 127.
std::string readRanged(std::string_view value, int low, int high, int& out)
{
    const std::optional<int> number = parseInteger(value);
    if (number && *number >= low && *number <= high) {
        out = *number;
        return {};
    }
    // Built in one piece: a bad file may hold millions of these values.
    std::string text;
    // The 56 spare bytes hold the 34 fixed characters and two numbers of up to 11 characters each.
    text.reserve(value.size() + 56);
    text.append("\"").append(value).append("\" is not a whole number from ").append(std::to_string(low));
    return text.append(" to ").append(std::to_string(high));
}

// Only 0 to 127 pass. On error the ranged message is replaced by one that names MIDI note numbers,
// and `out` is left unchanged.
std::string readNote(std::string_view value, std::uint8_t& out)
{
    int note = 0;
    std::string error = readRanged(value, 0, 127, note);
    if (error.empty())
        out = static_cast<std::uint8_t>(note);
    else
        error = inQuotes(value) + " is not a MIDI note number from 0 to 127";
    return error;
}

// A SET takes only words that say yes or no; a typing slip is an error.
std::string readBoolean(std::string_view value, bool& out)
{
    // The value is trimmed before the comparison, and false words are compared without regard to
    // case, but the message quotes the value as given.
    const std::string_view word = trimBlanks(value);
    if (isTrueWord(word)) {
        out = true;
        return {};
    }
    for (const std::string_view no : {"FALSE", "NO", "NON", "OFF", "0"}) {
        if (equalsIgnoringAsciiCase(word, no)) {
            out = false;
            return {};
        }
    }
    return inQuotes(value) + " is neither YES nor NO";
}

std::string readVoices(std::string_view value, std::array<std::uint8_t, 6>& voices)
{
    // Works on a copy and stores it only at the end, so a bad list changes nothing. Drums not
    // given keep their values: "36,38" sets voices A and B and leaves C to F.
    std::array<std::uint8_t, 6> result = voices;
    std::size_t count = 0;
    while (true) {
        const std::size_t comma = value.find(',');
        const std::string_view item = value.substr(0, comma);
        // Checked before the item is read, so "1,2,3,4,5,6," fails on its empty seventh item.
        if (count == result.size())
            return "at most six drums can be given, one for each voice A to F";
        if (std::string error = readNote(item, result[count]); !error.empty())
            return "drum " + std::to_string(count + 1) + ": " + error;
        ++count;
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    voices = result;
    return {};
}

std::string readTimeSignature(std::string_view value, std::optional<TimeSignature>& out)
{
    const std::string_view text = trimBlanks(value);
    // An empty value clears the time signature rather than failing.
    if (text.empty()) {
        out.reset();
        return {};
    }
    const std::optional<TimeSigValue> parsed = parseTimeSignature(text);
    if (!parsed)
        return inQuotes(value)
               + " is not a time signature such as 4/4 (beats 1 to 32, a note value of 1, 2, 4, 8, 16 or 32)";
    out = TimeSignature{parsed->numerator, parsed->denominator};
    return {};
}
} // namespace

std::string inQuotes(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    result += text;
    result += '"';
    return result;
}

// Strips one pair of brackets and the blanks inside them: "[ {None} ]" becomes "{None}", which
// gives "" in any letter case.
std::string patternNameOf(std::string_view value)
{
    std::string_view name = trimBlanks(value);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        name = trimBlanks(name.substr(1, name.size() - 2));
    if (upperAscii(name) == "{NONE}")
        return {};
    return std::string(name);
}

std::optional<SettingId> settingFromName(std::string_view name, std::string& error)
{
    std::string key;
    // Blanks anywhere are dropped, so "Track Voices ( 1 )" matches TRACKVOICES(1).
    for (const char c : name) {
        if (!isBlank(c))
            key += c;
    }
    key = upperAscii(key);
    for (const NamedSetting& named : kSetNames) {
        if (key == named.name)
            return named.id;
    }
    // Other track numbers get a reason, and any other unknown name leaves `error` as it was.
    if (key.starts_with("TRACKVOICES(") || key.starts_with("TRACKINSTRUMENT("))
        error = "only track 1 exists";
    return std::nullopt;
}

std::string applySetting(DrumSettings& settings, SettingId id, std::string_view value)
{
    switch (id) {
    case SettingId::TrackVoices: return readVoices(value, settings.voices);
    case SettingId::TrackInstrument: return readRanged(value, 0, 127, settings.instrument);
    case SettingId::Tempo: return readRanged(value, kMinTempo, kMaxTempo, settings.tempo);
    case SettingId::Repeats: return readRanged(value, 1, kMaxRepeats, settings.repeats);
    case SettingId::TempoChange: return readRanged(value, -kMaxTempo, kMaxTempo, settings.tempoChange);
    case SettingId::TimeSig: return readTimeSignature(value, settings.timeSignature);
    case SettingId::PlayBeat: return readBoolean(value, settings.playBeat);
    case SettingId::PlayBar: return readBoolean(value, settings.playBar);
    // Pattern names are not checked here, so these two settings never fail.
    case SettingId::Intro: settings.intro = patternNameOf(value); return {};
    case SettingId::Transition: settings.transition = patternNameOf(value); return {};
    case SettingId::ATicks:
    case SettingId::BTicks:
    case SettingId::CTicks:
    case SettingId::DTicks:
    case SettingId::ETicks:
    case SettingId::FTicks:
        // ATicks to FTicks are consecutive in SettingId, so the difference indexes oddTicks:
        // ATicks gives 0 and FTicks 5.
        return readRanged(
            value, 1, kMaxOddTicks,
            settings.oddTicks[static_cast<std::size_t>(id) - static_cast<std::size_t>(SettingId::ATicks)]);
    // VoiceMain writes voices[0], the same drum as voice A of TrackVoices.
    case SettingId::VoiceMain: return readNote(value, settings.voices[0]);
    case SettingId::VoiceBeat: return readNote(value, settings.voiceBeat);
    case SettingId::VoiceBar: return readNote(value, settings.voiceBar);
    case SettingId::ReleasePattern: return readBoolean(value, settings.releasePattern);
    case SettingId::FlamRelease: return readBoolean(value, settings.flamRelease);
    // Count is no setting, so it falls through to the message below.
    case SettingId::Count: break;
    }
    return "no such setting";
}

const IniSetting* iniSettingOf(SettingId id)
{
    switch (id) {
    case SettingId::Tempo: return &iniSetting("starttempo");
    case SettingId::Repeats: return &iniSetting("repeatpattern");
    case SettingId::TempoChange: return &iniSetting("deltatempo");
    case SettingId::TimeSig: return &iniSetting("timesig");
    case SettingId::PlayBeat: return &iniSetting("beatindicator");
    case SettingId::PlayBar: return &iniSetting("barindicator");
    case SettingId::Intro: return &iniSetting("intro");
    case SettingId::Transition: return &iniSetting("transition");
    case SettingId::VoiceMain: return &iniSetting("voicemain");
    case SettingId::VoiceBeat: return &iniSetting("voicebeat");
    case SettingId::VoiceBar: return &iniSetting("voicebar");
    case SettingId::ReleasePattern: return &iniSetting("releasepattern");
    case SettingId::FlamRelease: return &iniSetting("flamrelease");
    // TrackVoices, TrackInstrument and the six tick settings have no INI key.
    default: return nullptr;
    }
}
