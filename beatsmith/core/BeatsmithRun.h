#pragma once
// One run of BEATSMITH.EXE: switches, first-run initialisation of
// BEATSMITH.INI (its values in IniSettings.h), compiling FILE.drum into
// FILE.mid, and playing it.
// Plain C++ without Qt, so that the program starts in a few milliseconds.
#include "support/base/CompilerContract.h"
#include "support/base/IniSettings.h"
#include "beatsmith/core/SongCompiler.h"
#include "support/base/Spawn.h"
#include "support/base/UserFolders.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMaxShownErrors = 100;

struct Switches {
    bool noWait = false;
    bool noPlay = false;
    bool noTimeSig = false;
    bool check = false;  // read and check everything, write nothing
    bool events = false; // print the song's events, write nothing
    bool help = false;
    bool version = false;
    std::string drumFile; // empty: initialise only
    std::string error;    // a bad command line
};
// Switches in any order and any case; "--" ends them.
Switches parseSwitches(const std::vector<std::string>& arguments);

// Standard output and the wait for Enter at the end.
class Console {
public:
    virtual ~Console() = default;
    virtual void write(std::string_view text) = 0; // whole lines, flushed at once
    virtual bool isInteractive() const = 0;        // a person can press Enter
    virtual void waitForEnter() = 0;
};

// A console that keeps what is written, for an in-memory compile and tests;
// no one is there to press Enter.
class KeptConsole : public Console {
public:
    void write(std::string_view text) override { output += text; }
    bool isInteractive() const override { return false; }
    void waitForEnter() override { }

    std::string output;
};

struct RunServices {
    // The folder of the program file. In the build tree it is the compiler
    // folder (BEATSMITH.INI, patterns.lst, help.html); installed, the
    // compiler works in the user's folder (InstalledTree.h).
    std::string ownFolder;
    UserFolders user;
    Console* console = nullptr;
    MachineProbe probe;
    std::function<spawn::Started(const spawn::Call&)> startProgram; // the player: spawn::startDetached
    std::uint64_t maxSongBytes = kMaxSongBytes; // a longer song is refused before anything is written
};

// The exit status: 0 success, 1 errors.
int runBeatsmith(const std::vector<std::string>& arguments, const RunServices& services);

// A .drum text compiled in memory as the compiler compiles a file named
// `drumPath` holding that text (`noTimeSig` as "-notimesig"), with the
// BEATSMITH.INI and patterns.lst of `compilerFolder`: the same MIDI bytes,
// the same messages, and no file written. A tool's Play uses it in place of
// a compiler run.
struct CompiledText {
    bool succeeded = false;
    std::vector<std::uint8_t> midi;
    std::string messages; // the error and warning lines the compiler prints
};
CompiledText compileDrumText(std::string_view drumText, const std::string& drumPath, const std::string& compilerFolder,
                             bool noTimeSig, std::uint64_t maxSongBytes = kMaxSongBytes);
