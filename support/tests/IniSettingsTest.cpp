// The first-run values of BEATSMITH.INI that depend on the machine.
#include "IniSettings.h"

#include <gtest/gtest.h>

#include <set>

namespace {
struct MachineCase {
    std::set<std::string> onPath;
    std::set<std::string> files;
    const char* player;
    const char* editor;
};

std::string valueOn(const MachineCase& machine, const IniSetting& setting)
{
    const MachineProbe probe{[&](const std::string& program) { return machine.onPath.contains(program); },
                             [&](const std::string& file) { return machine.files.contains(file); }};
    return firstRunValue(setting, {"/opt/Beatsmith", probe});
}
} // namespace

TEST(FirstRunValues, PickAPlayerThatReallyPlaysAndAnEditor)
{
    const MachineCase machines[] = {
        {{"fluidsynth", "gedit"}, {"/usr/share/sounds/sf2/default-GM.sf2"}, "fluidsynth -q -n -i", "gedit"},
        {{"fluidsynth", "timidity"}, {"/usr/share/sounds/sf2/FluidR3_GM.sf2"},
         "fluidsynth -q -n -i /usr/share/sounds/sf2/FluidR3_GM.sf2", "xdg-open"},
        // fluidsynth without a sound font and timidity without a sound set play silence.
        {{"fluidsynth", "timidity", "kate"}, {}, "xdg-open", "kate"},
        {{"timidity"}, {"/etc/timidity/freepats.cfg"}, "timidity", "xdg-open"},
    };
    for (const MachineCase& machine : machines) {
        EXPECT_EQ(valueOn(machine, iniSetting("midiplayer")), machine.player);
        EXPECT_EQ(valueOn(machine, iniSetting("texteditor")), machine.editor) << machine.player;
        EXPECT_EQ(valueOn(machine, iniSetting("lastfolder")), "/opt/Beatsmith/MyMidi");
        EXPECT_EQ(valueOn(machine, iniSetting("flamrelease")), "True");
    }
}
