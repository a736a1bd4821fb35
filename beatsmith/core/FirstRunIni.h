#pragma once
// The values BEATSMITH.INI gets when the compiler creates it: the 19 keys of
// sections "program" and "midi", with a player and an editor of this machine.
#include <functional>
#include <string>
#include <vector>

// What this machine offers, for the INI's first defaults.
struct MachineProbe {
    std::function<bool(const std::string&)> isOnPath; // an executable of that name is on PATH
    std::function<bool(const std::string&)> fileExists;
};
MachineProbe systemProbe();

struct IniDefault {
    std::string section;
    std::string key;
    std::string value;
};
// The 19 keys of sections "program" and "midi", with values for this machine.
std::vector<IniDefault> iniDefaults(const std::string& compilerFolder, const MachineProbe& probe);

