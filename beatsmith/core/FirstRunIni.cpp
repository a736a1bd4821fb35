/*
 * Chooses the values BEATSMITH.INI starts with. It looks through a MachineProbe for a MIDI player
 * with a sound font or sound set and for a text editor, and falls back to xdg-open for either. The
 * probe is two functions, so the choice can be made against a described machine as well as against
 * the real one through systemProbe.
 */
#include "FirstRunIni.h"

#include "BeatsmithRun.h"
#include "DrumSettings.h"
#include "Spawn.h"

#include <sys/stat.h>

namespace {
bool isFile(const std::string& path)
{
    struct stat info {};
    // stat follows symbolic links, and only a regular file counts, so a folder of that name does
    // not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string defaultPlayer(const MachineProbe& probe)
{
    // fluidsynth plays a file given last and ends; Debian's fluid-soundfont-gm
    // installs its default General MIDI sound font.
    const std::string fontFolder = "/usr/share/sounds/sf2/";
    if (probe.isOnPath("fluidsynth")) {
        // With default-GM.sf2 present no font is named on the command line; otherwise the first
        // other font found is appended. With none found, fluidsynth is passed over and timidity is
        // tried.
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

std::string defaultEditor(const MachineProbe& probe)
{
    // The first editor on PATH in this order wins.
    for (const char* editor : {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "xed", "pluma", "geany",
                               "featherpad", "leafpad"}) {
        if (probe.isOnPath(editor))
            return editor;
    }
    return "xdg-open";
}

} // namespace

MachineProbe systemProbe()
{
    // A program counts as on PATH when spawn::startError returns 0 for it.
    return {[](const std::string& program) { return spawn::startError(program) == 0; }, isFile};
}

std::vector<IniDefault> iniDefaults(const std::string& compilerFolder, const MachineProbe& probe)
{
    const std::string program = "program";
    const std::string midi = "midi";
    // The midi values match the defaults of DrumSettings (tempo 100, voices 40, 76 and 77, time
    // 4/4, both releases on), so a change to one side leaves the other out of step.
    return {
        {program, "midiplayer", defaultPlayer(probe)},
        {program, "waitatend", booleanText(false)},
        {program, "makelogfiles", booleanText(false)},
        {program, "displaypattern", booleanText(false)},
        {program, "texteditor", defaultEditor(probe)},
        {program, "lastfolder", joinPath(compilerFolder, "MyMidi")},
        {midi, "releasepattern", booleanText(true)},
        {midi, "flamrelease", booleanText(true)},
        {midi, "barindicator", booleanText(false)},
        {midi, "beatindicator", booleanText(false)},
        {midi, "timesig", "4/4"},
        {midi, "repeatpattern", "1"},
        {midi, "starttempo", "100"},
        {midi, "deltatempo", "0"},
        {midi, "intro", "{none}"},
        {midi, "transition", "{none}"},
        {midi, "voicemain", "40"},
        {midi, "voicebar", "76"},
        {midi, "voicebeat", "77"},
    };
}

