#include "IniSettings.h"

#include "IniText.h"
#include "ReplacingFile.h"
#include "Spawn.h"

#include <cerrno>

#include <sys/stat.h>

MachineProbe systemProbe()
{
    const auto isFile = [](const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    };
    return {[](const std::string& program) { return spawn::startError(program) == 0; }, isFile};
}

std::string firstRunPlayer(const FirstRun& firstRun)
{
    const MachineProbe& probe = firstRun.probe;
    // fluidsynth plays a file given last and ends; Debian's fluid-soundfont-gm
    // installs its default General MIDI sound font.
    const std::string fontFolder = "/usr/share/sounds/sf2/";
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
        errorNumber = file.errorNumber() ? file.errorNumber() : EIO;
        return false;
    }
    ::mkdir(firstRunDrumFolder(firstRun).c_str(), 0777);
    return true;
}
