/*
 * Finds the compiler folder and checks for its INI file. On either failure it shows a warning box
 * and returns nothing.
 */
#include "support/ui/Startup.h"

#include "support/ui/Desktop.h"

std::optional<CompilerPaths> startupCompilerFolder(Desktop& desktop, const QString& ownFolder)
{
    QString setupError;
    const CompilerPaths paths = locateCompilerFolder(ownFolder, &setupError);
    if (!setupError.isEmpty()) {
        desktop.messageBox(nullptr, kSetupFailedText.arg(paths.gsCompilerFolder, setupError), kNotInitializedTitle,
                           BoxIcon::Warning);
        return std::nullopt;
    }
    // Only existence is checked here; a pipe of that name counts as present.
    if (!gfnFileExists(paths.gsIniFile)) {
        desktop.messageBox(nullptr, kNotInitializedText, kNotInitializedTitle, BoxIcon::Warning);
        return std::nullopt;
    }
    return paths;
}
