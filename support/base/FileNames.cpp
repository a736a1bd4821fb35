/*
 * Builds file paths by joining strings, with "/" as the only separator it handles.
 */
#include "support/base/FileNames.h"

#include "support/base/AsciiText.h"

std::string joinPath(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (!path.empty() && !path.ends_with('/'))
        path += '/';
    path += name;
    return path;
}

std::string siblingPath(std::string_view drumPath, std::string_view extension)
{
    constexpr std::string_view kDrumExtension = ".drum";
    // The size check keeps substr in range for names shorter than ".drum"; "x" simply gets the
    // extension added.
    if (drumPath.size() >= kDrumExtension.size()
        && equalsIgnoringAsciiCase(drumPath.substr(drumPath.size() - kDrumExtension.size()), kDrumExtension))
        drumPath.remove_suffix(kDrumExtension.size());
    return std::string(drumPath) + std::string(extension);
}
