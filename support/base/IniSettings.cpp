/*
 * Chooses the values of a first BEATSMITH.INI from what the machine offers, writes that file, and
 * checks values entered for integer and time-signature keys. A MachineProbe bundles two tests, for
 * a program on the path and for an existing regular file, so the choosing functions depend only on
 * the probe they are given. createFirstRunIni writes the whole text in one commit.
 */
#include "support/base/IniSettings.h"

#include "support/base/AsciiText.h"
#include "support/base/IniText.h"
#include "support/base/ReplacingFile.h"
#include "support/base/Spawn.h"

#include <cerrno>
#include <charconv>

#include <sys/stat.h>

MachineProbe systemProbe()
{
    const auto isFile = [](const std::string& path) {
        struct stat info { };
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    };
    // A program counts as on the path when spawn::startError reports no error for it.
    return {[](const std::string& program) { return spawn::startError(program) == 0; }, isFile};
}

std::string firstRunPlayer(const FirstRun& firstRun)
{
    const MachineProbe& probe = firstRun.probe;
    // fluidsynth plays a file given last and ends; Debian's fluid-soundfont-gm
    // installs its default General MIDI sound font.
    const std::string fontFolder = "/usr/share/sounds/sf2/";
    // The first match wins: fluidsynth with a known sound font, then timidity with one of its
    // configurations present, else xdg-open. When default-GM.sf2 exists, no font is named on the
    // command line.
    if (probe.isOnPath("fluidsynth")) {
        if (probe.fileExists(fontFolder + "default-GM.sf2"))
            return "fluidsynth -q -n -i";
        for (const char* font : {"FluidR3_GM.sf2", "TimGM6mb.sf2"}) {
            if (probe.fileExists(fontFolder + font))
                return "fluidsynth -q -n -i " + fontFolder + font;
        }
    }
    // timidity without a sound set ends with success and plays silence.
    if (probe.isOnPath("timidity")) {
        for (const char* set : {"/etc/timidity/fluidr3_gm.cfg", "/etc/timidity/freepats.cfg"}) {
            if (probe.fileExists(set))
                return "timidity";
        }
    }
    return "xdg-open";
}

std::string firstRunEditor(const FirstRun& firstRun)
{
    // The first editor found on the path, in this order, is chosen; when none is found, xdg-open
    // is used.
    for (const char* editor : {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "xed", "pluma", "geany",
                               "featherpad", "leafpad"}) {
        if (firstRun.probe.isOnPath(editor))
            return editor;
    }
    return "xdg-open";
}

std::string firstRunDrumFolder(const FirstRun& firstRun)
{
    const std::string& folder = firstRun.compilerFolder;
    std::string drums = folder;
    if (!drums.empty() && !drums.ends_with('/'))
        drums += '/';
    return drums.append(kDrumFolderName);
}

std::string firstRunValue(const IniSetting& setting, const FirstRun& firstRun)
{
    // A setting with a machineValue function is worked out from the machine; the others take their
    // fixed firstValue.
    return setting.machineValue ? setting.machineValue(firstRun) : std::string(setting.firstValue);
}

namespace {
std::string firstRunIniText(const FirstRun& firstRun)
{
    std::string content;
    for (const IniSetting& setting : kIniSettings)
        content = initext::withValue(content, setting.section, setting.key, firstRunValue(setting, firstRun));
    return content;
}
} // namespace

bool createFirstRunIni(const std::string& iniFile, const FirstRun& firstRun, int& errorNumber)
{
    // One write of the whole file: a run stopped halfway leaves no INI,
    // which the next run creates, never a short one that no run completes.
    const std::string content = firstRunIniText(firstRun);
    ReplacingFile file(iniFile);
    if (!file.append(content.data(), content.size()) || !file.commit()) {
        // A failure with no recorded error number is reported as EIO, so the caller always gets a
        // nonzero number.
        errorNumber = file.errorNumber() ? file.errorNumber() : EIO;
        return false;
    }
    ::mkdir(firstRunDrumFolder(firstRun).c_str(), 0777);
    return true;
}

std::optional<int> parseInteger(std::string_view text)
{
    text = trimBlanks(text);
    // A leading "+" is removed because std::from_chars does not take one: " +12 " gives 12.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be the number: "12x", an empty text and values beyond the range
    // of int give nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<TimeSigValue> parseTimeSignature(std::string_view text)
{
    text = trimBlanks(text);
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::optional<int> numerator = parseInteger(text.substr(0, slash));
    const std::optional<int> denominator = parseInteger(text.substr(slash + 1));
    const bool powerOfTwo =
        denominator && *denominator >= 1 && *denominator <= kMaxTimeSigNote && (*denominator & (*denominator - 1)) == 0;
    if (!numerator || *numerator < 1 || *numerator > kMaxTimeSigBeats || !powerOfTwo)
        return std::nullopt;
    return TimeSigValue{*numerator, *denominator};
}

namespace {
struct IntegerRule {
    std::string_view key;
    int low;
    int high;
};

// Keys are compared exactly, so they must be given in this lower-case form. deltatempo may be
// negative, down to -kMaxTempo.
constexpr IntegerRule kIntegerRules[] = {
    {"starttempo", kMinTempo, kMaxTempo},
    {"deltatempo", -kMaxTempo, kMaxTempo},
    {"repeatpattern", 1, kMaxRepeats},
    {"voicemain", 0, 127},
    {"voicebar", 0, 127},
    {"voicebeat", 0, 127},
};

const IntegerRule* integerRule(std::string_view key)
{
    for (const IntegerRule& rule : kIntegerRules) {
        if (rule.key == key)
            return &rule;
    }
    return nullptr;
}
} // namespace

std::string iniValueRule(std::string_view key)
{
    if (const IntegerRule* rule = integerRule(key))
        return "a whole number from " + std::to_string(rule->low) + " to " + std::to_string(rule->high);
    if (key == "timesig")
        return "a time signature such as 4/4 (beats 1 to 32, a note value of 1, 2, 4, 8, 16 or 32), or nothing";
    return {};
}

bool iniValueAccepted(std::string_view key, std::string_view value)
{
    // An empty value leaves the compiler's built-in one.
    if (trimBlanks(value).empty())
        return true;
    if (const IntegerRule* rule = integerRule(key)) {
        const std::optional<int> number = parseInteger(value);
        return number && *number >= rule->low && *number <= rule->high;
    }
    if (key == "timesig")
        return parseTimeSignature(value).has_value();
    return true;
}
