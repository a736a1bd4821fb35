#pragma once
// Programs run from an install tree never write into it. Each user gets a
// compiler folder of their own under $XDG_DATA_HOME instead, set up by the
// first start of any of the three programs and recorded as ExeIniLocn. A
// program anywhere else (the build's ready compiler folder, a copy of it)
// keeps using the folder it is in.
#include "support/base/IniSettings.h"
#include "support/base/UserFolders.h"

#include <optional>
#include <string>

enum class ProgramKind { Tool, Compiler };

// Where the install puts each part, relative to its prefix (or absolute).
struct InstallLayout {
    std::string toolFolder;     // cuebench, gridcraft: "bin"
    std::string compilerFolder; // BEATSMITH.EXE: "libexec/beatsmith"
    std::string dataFolder;     // help.html, patterns.lst, MyMidi/: "share/beatsmith"
};
// The layout of this build's install.
InstallLayout installLayout();

struct InstalledTree {
    std::string compilerProgram; // the installed BEATSMITH.EXE
    std::string dataFolder;
};
// The install tree of a program whose file lies in `ownFolder`: that folder
// is the layout's folder for its kind under some prefix, and the prefix
// holds the data folder. Nothing for a program anywhere else.
std::optional<InstalledTree> installedTree(const std::string& ownFolder, ProgramKind kind);

struct CompilerFolderChoice {
    std::string folder;
    bool createdIni = false; // BEATSMITH.INI was created just now
    std::string error;       // why the per-user folder could not be set up
};

// Sets up what is missing of the user's compiler folder: the folder,
// BEATSMITH.EXE and help.html as links to the installed ones, copies of
// patterns.lst and the samples (never over a file that is there), then
// BEATSMITH.INI as the compiler's first run creates it, and last records
// the folder as ExeIniLocn.
CompilerFolderChoice setUpUserCompilerFolder(const InstalledTree& tree, const UserFolders& user,
                                             const MachineProbe& probe);

enum class FolderSetup {
    WhenMissing, // the user's folder is set up when it is to be used and is not yet
    None,        // nothing is written (a check): the folder is named as it would be
};

// The compiler folder of a program in `ownFolder`. A tool takes ExeIniLocn
// (`configured`) wherever it runs, the compiler only when installed (in the
// build tree it works in its own folder). An installed program without
// ExeIniLocn sets up the user's folder (unless `setup` is None) and takes
// it. Otherwise: `ownFolder`.
CompilerFolderChoice chooseCompilerFolder(const std::string& ownFolder, ProgramKind kind, const std::string& configured,
                                          const UserFolders& user, const MachineProbe& probe,
                                          FolderSetup setup = FolderSetup::WhenMissing);
