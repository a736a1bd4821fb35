#include "GridcraftStartup.h"

#include "Desktop.h"
#include "MaxNotesSetting.h"
#include "Startup.h"

bool gridcraftStartup(GridcraftGlobals& globals, Desktop& desktop, const QString& ownFolder)
{
    const std::optional<CompilerPaths> paths = startupCompilerFolder(desktop, ownFolder);
    if (!paths)
        return false;
    const std::optional<qint16> maxNotes = readMaxGridcraftNotes(paths->gsIniFile);
    if (!maxNotes) {
        desktop.messageBox(nullptr, kInvalidMaxNotesText, kInvalidMaxNotesTitle, BoxIcon::Information);
        return false;
    }
    globals.paths = *paths;
    globals.giMaxNotes = *maxNotes;
    return true;
}
