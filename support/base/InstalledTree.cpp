/*
 * Works out whether a program runs from an install tree and, if so, builds a per-user compiler
 * folder from it. installedTree strips the layout folder for the program's kind from its own
 * folder to get the prefix, then requires the data folder under that prefix. chooseCompilerFolder
 * picks the configured folder, the program's own folder or the user's folder. Only in the last
 * case, and only when setup is allowed, does it run Setup. Setup links, copies and creates files
 * in a fixed order, stops at the first failure and keeps that message in the returned choice.
 */
#include "support/base/InstalledTree.h"

#include "support/base/CompilerContract.h"
#include "support/base/PatternListText.h"
#include "support/base/ReplacingFile.h"
#include "support/base/UserSettings.h"
#include "support/base/WholeFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef BEATSMITH_INSTALL_TOOLDIR
// These defaults apply when the build defines no layout. A relative part is taken under the prefix
// and an absolute one as it stands.
#define BEATSMITH_INSTALL_TOOLDIR "bin"
#endif
#ifndef BEATSMITH_INSTALL_COMPILERDIR
#define BEATSMITH_INSTALL_COMPILERDIR "libexec/beatsmith"
#endif
#ifndef BEATSMITH_INSTALL_DATADIR
#define BEATSMITH_INSTALL_DATADIR "share/beatsmith"
#endif

namespace {
// A slash is added only when the folder lacks one, so an empty folder gives "/name".
std::string join(const std::string& folder, std::string_view name)
{
    std::string path = folder;
    if (!path.ends_with('/'))
        path += '/';
    return path.append(name);
}

bool isFolder(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// When realpath fails, for example on a path that does not exist, the path is returned as given.
std::string canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The prefix under which `folder` is the layout's `part`; nothing when it is not.
std::optional<std::string> prefixOf(const std::string& folder, const std::string& part)
{
    // An absolute part must equal the folder exactly, and the prefix is then empty.
    if (part.starts_with('/'))
        return folder == part ? std::optional<std::string>(std::string()) : std::nullopt;
    // The part must end the folder at a component boundary: "/usr/libexec/beatsmith" with
    // "libexec/beatsmith" gives "/usr", while "/usr/xlibexec/beatsmith" or the part alone gives
    // nothing.
    if (folder.size() <= part.size() || !folder.ends_with(part) || folder[folder.size() - part.size() - 1] != '/')
        return std::nullopt;
    return folder.substr(0, folder.size() - part.size() - 1);
}

std::string under(const std::string& prefix, const std::string& part)
{
    return part.starts_with('/') ? part : prefix + "/" + part;
}

// Everything the setup does, in order; the first failure ends it.
class Setup {
public:
    // Setup keeps references to the tree and the probe, so it must not outlive them.
    // setUpUserCompilerFolder uses it only as a temporary.
    Setup(const InstalledTree& tree, const UserFolders& user, const MachineProbe& probe)
        : m_tree(tree), m_probe(probe), m_settingsFile(user.settingsFile())
    {
        m_choice.folder = user.compilerFolder();
    }

    CompilerFolderChoice run()
    {
        const std::string& folder = m_choice.folder;
        // The drum folder is made first, because the links and copies that follow go into it and
        // into the folder above it.
        const std::string drums = join(folder, kDrumFolderName);
        // Each step reports its failure in m_choice.error and stops the rest.
        (void)(makeFolders(drums) && linkTo(m_tree.compilerProgram, kCompilerProgramName)
               && linkTo(join(m_tree.dataFolder, kHelpFileName), kHelpFileName)
               && copy(join(m_tree.dataFolder, kPatternListFileName), join(folder, kPatternListFileName))
               && copySamples(join(m_tree.dataFolder, kDrumFolderName), drums) && createIni() && record());
        // On failure the choice still names the folder, with error set. createdIni is true only if
        // createIni wrote the file before a later step failed.
        return m_choice;
    }

private:
    bool fail(const std::string& what, const std::string& reason)
    {
        m_choice.error = what + ": " + reason;
        return false;
    }
    bool fail(const std::string& what, int errorNumber)
    {
        // An error number of 0 is reported as EIO, so the message never reads as success.
        return fail(what, std::string(std::strerror(errorNumber ? errorNumber : EIO)));
    }

    bool makeFolders(const std::string& path)
    {
        int errorNumber = 0;
        std::string failedFolder;
        return makeUserFolders(path, errorNumber, failedFolder) || fail("cannot create " + failedFolder, errorNumber);
    }

    // A link to the installed file; a link that leads nowhere (the tree
    // moved) is made again, anything else of that name is left alone.
    bool linkTo(const std::string& target, std::string_view name)
    {
        const std::string path = join(m_choice.folder, name);
        struct stat info { };
        // Anything of that name that is not a link is kept, and so is a link whose target stat
        // reaches. Only a dangling link is removed and made again.
        if (::lstat(path.c_str(), &info) == 0) {
            if (!S_ISLNK(info.st_mode) || ::stat(path.c_str(), &info) == 0)
                return true;
            ::unlink(path.c_str());
        }
        // EEXIST counts as success, so a name that has appeared since the lstat is left alone.
        if (::symlink(target.c_str(), path.c_str()) != 0 && errno != EEXIST)
            return fail("cannot link " + path + " to " + target, errno);
        return true;
    }

    // A copy of `from` at `to`, unless a file is there.
    bool copy(const std::string& from, const std::string& to)
    {
        // An existing file is never overwritten, so the user's own copy of it survives a later
        // setup.
        if (::access(to.c_str(), F_OK) == 0)
            return true;
        std::string error;
        const std::optional<std::string> bytes = readWholeFile(from, error);
        if (!bytes)
            return fail("cannot read " + from, error);
        ReplacingFile file(to);
        // EEXIST from commitNew is not a failure, just like the existing-file check above.
        if (!file.append(bytes->data(), bytes->size()) || (!file.commitNew() && file.errorNumber() != EEXIST))
            return fail("cannot write " + to, file.errorNumber());
        return true;
    }

    bool copySamples(const std::string& from, const std::string& to)
    {
        DIR* folder = ::opendir(from.c_str());
        if (!folder)
            return fail("cannot read " + from, errno);
        std::vector<std::string> names;
        // Names starting with '.' are skipped, which leaves out "." and ".." as well as hidden
        // files.
        while (const dirent* entry = ::readdir(folder)) {
            if (entry->d_name[0] != '.')
                names.emplace_back(entry->d_name);
        }
        ::closedir(folder);
        for (const std::string& name : names) {
            struct stat info { };
            const std::string sample = join(from, name);
            // Only regular files are copied, following links. Subfolders and other kinds are
            // passed over, and the first failed copy stops the setup.
            if (::stat(sample.c_str(), &info) == 0 && S_ISREG(info.st_mode) && !copy(sample, join(to, name)))
                return false;
        }
        return true;
    }

    bool createIni()
    {
        const std::string iniFile = join(m_choice.folder, kIniFileName);
        // An existing INI is kept, and createdIni then stays false.
        if (::access(iniFile.c_str(), F_OK) == 0)
            return true;
        int errorNumber = 0;
        if (!createFirstRunIni(iniFile, {m_choice.folder, m_probe}, errorNumber))
            return fail("cannot create " + iniFile, errorNumber);
        m_choice.createdIni = true;
        return true;
    }

    bool record()
    {
        // The settings file is written only when the recorded folder differs, so a repeated start
        // leaves it untouched.
        if (usersettings::compilerFolder(m_settingsFile) == m_choice.folder)
            return true;
        int errorNumber = 0;
        if (!usersettings::setCompilerFolder(m_settingsFile, m_choice.folder, errorNumber))
            return fail("cannot record the compiler folder in " + m_settingsFile, errorNumber);
        return true;
    }

    const InstalledTree& m_tree;
    const MachineProbe& m_probe;
    std::string m_settingsFile;
    CompilerFolderChoice m_choice;
};
} // namespace

InstallLayout installLayout()
{
    return {BEATSMITH_INSTALL_TOOLDIR, BEATSMITH_INSTALL_COMPILERDIR, BEATSMITH_INSTALL_DATADIR};
}

std::optional<InstalledTree> installedTree(const std::string& ownFolder, ProgramKind kind)
{
    const InstallLayout layout = installLayout();
    // A tool is looked for under the tool folder and the compiler under the compiler folder.
    const std::optional<std::string> prefix =
        prefixOf(ownFolder, kind == ProgramKind::Tool ? layout.toolFolder : layout.compilerFolder);
    if (!prefix)
        return std::nullopt;
    const std::string data = under(*prefix, layout.dataFolder);
    // A folder whose name matches the layout is still not an install tree unless the data folder
    // exists under the prefix.
    if (!isFolder(data))
        return std::nullopt;
    // Both paths go through realpath, so the links made later in the user folder hold resolved
    // paths. A path that realpath cannot resolve is kept as built.
    return InstalledTree{canonical(join(under(*prefix, layout.compilerFolder), kCompilerProgramName)), canonical(data)};
}

CompilerFolderChoice setUpUserCompilerFolder(const InstalledTree& tree, const UserFolders& user,
                                             const MachineProbe& probe)
{
    return Setup(tree, user, probe).run();
}

CompilerFolderChoice chooseCompilerFolder(const std::string& ownFolder, ProgramKind kind, const std::string& configured,
                                          const UserFolders& user, const MachineProbe& probe, FolderSetup setup)
{
    const std::optional<InstalledTree> tree = installedTree(ownFolder, kind);
    CompilerFolderChoice choice;
    // A configured folder wins for a tool anywhere, but for the compiler only when it is
    // installed. So the compiler in a build folder with ExeIniLocn set still uses ownFolder.
    if (!configured.empty() && (tree || kind == ProgramKind::Tool))
        choice.folder = configured;
    else if (!tree)
        choice.folder = ownFolder;
    else if (setup == FolderSetup::None)
        choice.folder = user.compilerFolder();
    else
        choice = setUpUserCompilerFolder(*tree, user, probe);
    return choice;
}
