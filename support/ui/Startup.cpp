#include "Startup.h"

#include "Desktop.h"

std::optional<CompilerPaths> startupCompilerFolder(Desktop& desktop, const QString& ownFolder)
{
    const CompilerPaths paths = locateCompilerFolder(ownFolder);
    if (!gfnFileExists(paths.gsIniFile)) {
        desktop.messageBox(nullptr, kNotInitializedText, kNotInitializedTitle, BoxIcon::Warning);
        return std::nullopt;
    }
    return paths;
}
