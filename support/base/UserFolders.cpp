/*
 * Reads the user's home, XDG data and config folders and the current folder from the environment
 * once, and then derives two paths from them: the per-user settings file and the compiler folder.
 * Each path falls back to a folder under home when its XDG variable gives no absolute folder.
 * Trailing slashes are cut from home before joining, so a home of "/" joins as "/.config".
 * makeUserFolders then creates a path's missing folders one level at a time.
 */
#include "support/base/UserFolders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and an empty one both give "", so callers cannot tell them apart.
    return value ? value : "";
}

// The home folder without a trailing '/' (no home is the root, as for Qt).
std::string homeOf(const UserFolders& folders)
{
    std::string home = folders.home;
    // Example: "/home/u//" becomes "/home/u", and "/" becomes "".
    while (home.ends_with('/'))
        home.pop_back();
    return home;
}
} // namespace

UserFolders UserFolders::fromEnvironment()
{
    UserFolders folders;
    folders.home = variable("HOME");
    folders.dataHome = variable("XDG_DATA_HOME");
    folders.configHome = variable("XDG_CONFIG_HOME");
    char current[PATH_MAX];
    // When getcwd fails, workingFolder stays empty, and a relative configHome then joins as "/" +
    // folder.
    if (::getcwd(current, sizeof current))
        folders.workingFolder = current;
    return folders;
}

std::string UserFolders::settingsFile(std::string_view organisation) const
{
    // Qt takes a relative $XDG_CONFIG_HOME in the current folder.
    std::string folder = configHome;
    if (folder.empty())
        folder = homeOf(*this) + "/.config";
    else if (!folder.starts_with('/'))
        folder = workingFolder + "/" + folder;
    return folder + "/" + std::string(organisation) + ".conf";
}

std::string UserFolders::compilerFolder() const
{
    // A relative $XDG_DATA_HOME is no folder by the rules.
    const std::string data = dataHome.starts_with('/') ? dataHome : homeOf(*this) + "/.local/share";
    return data + "/Beatsmith";
}

bool makeUserFolders(const std::string& path, int& errorNumber, std::string& failedFolder)
{
    // The search starts at 1 so that a leading '/' gives no empty prefix. Example: "/a/b" makes
    // "/a" and then "/a/b", which is the whole path once find gives npos.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        failedFolder = path.substr(0, slash);
        // EEXIST is accepted even when the existing entry is a file, so the stat below checks that
        // the final path really is a folder.
        if (::mkdir(failedFolder.c_str(), 0700) != 0 && errno != EEXIST) {
            errorNumber = errno;
            return false;
        }
        if (slash == std::string::npos)
            break;
    }
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        errorNumber = ENOTDIR;
        return false;
    }
    failedFolder.clear();
    return true;
}
