#pragma once
// One run of BEATSMITH.EXE: switches, first-run initialisation of
// BEATSMITH.INI, compiling FILE.drum into FILE.mid, and playing it.
#include "ProgramCall.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>
#include <vector>

inline const QString kSuccessLine = QStringLiteral("***   File Successfully created   ***");
inline constexpr int kMaxShownErrors = 100;

struct Switches {
    bool noWait = false;
    bool noPlay = false;
    bool noTimeSig = false;
    bool help = false;
    bool version = false;
    QString drumFile; // empty: initialise only
    QString error;    // a bad command line
};
// Switches in any order and any case; "--" ends them.
Switches parseSwitches(const QStringList& arguments);

// Standard output and the wait for Enter at the end.
class Console {
public:
    virtual ~Console() = default;
    virtual void write(std::string_view text) = 0; // whole lines, flushed at once
    virtual bool isInteractive() const = 0;         // a person can press Enter
    virtual void waitForEnter() = 0;
};

// What this machine offers, for the INI's first defaults.
struct MachineProbe {
    std::function<QString(const QString&)> findExecutable; // "" when not on PATH
    std::function<bool(const QString&)> fileExists;
};
MachineProbe systemProbe();

struct IniDefault {
    QString section;
    QString key;
    QString value;
};
// The 19 keys of sections "program" and "midi", with values for this machine.
std::vector<IniDefault> iniDefaults(const QString& compilerFolder, const MachineProbe& probe);

struct RunServices {
    QString ownFolder; // the compiler folder: BEATSMITH.INI, patterns.lst, help.html
    Console* console = nullptr;
    MachineProbe probe;
    std::function<StartResult(const ProgramCall&)> startProgram;
};

// The exit status: 0 success, 1 errors.
int runBeatsmith(const QStringList& arguments, const RunServices& services);

// FILE.drum -> FILE.mid ("FILE.drum" ends in any case; other names get the extension added).
QString siblingPath(const QString& drumPath, const QString& extension);
