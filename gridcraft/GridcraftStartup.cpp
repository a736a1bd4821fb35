/*
 * Starts the builder: finds the compiler folder, reads the maximum note count from its INI file
 * into the globals, then builds and shows the main window. startGridcraft calls gridcraftStartup
 * first and returns null when it refuses, so no window appears. Otherwise the window gets a
 * Playback that it parents and a sound-font finder, then restores a handed-over file or opens the
 * definition the arguments name.
 */
#include "gridcraft/GridcraftStartup.h"

#include "support/ui/Desktop.h"
#include "gridcraft/core/MaxNotesSetting.h"
#include "playback/Playback.h"
#include "playback/SoundFont.h"
#include "support/ui/Startup.h"
#include "gridcraft/frmGridcraft.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

bool gridcraftStartup(GridcraftGlobals& globals, Desktop& desktop, const QString& ownFolder)
{
    const std::optional<CompilerPaths> paths = startupCompilerFolder(desktop, ownFolder);
    // With no paths, start-up ends here without a box of its own.
    if (!paths)
        return false;
    const std::optional<qint16> maxNotes = readMaxGridcraftNotes(paths->gsIniFile);
    if (!maxNotes) {
        desktop.messageBox(nullptr, kInvalidMaxNotesText, kInvalidMaxNotesTitle, BoxIcon::Information);
        return false;
    }
    // globals is written only once both checks pass, so a refusal leaves it unchanged.
    globals.paths = *paths;
    globals.giMaxNotes = *maxNotes;
    return true;
}

void setUpGridcraftApplication()
{
    Q_INIT_RESOURCE(gridcraft);
    QApplication::setApplicationName(QStringLiteral("Gridcraft"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.stickwerks.Gridcraft"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/gridcraft/gridcraft.svg")));
}

std::unique_ptr<frmGridcraft> startGridcraft(GridcraftGlobals& globals, Desktop& desktop, const QString& ownFolder,
                                             const GridcraftArguments& arguments)
{
    if (!gridcraftStartup(globals, desktop, ownFolder))
        return nullptr;
    // Cheap until the first Play: no font, no output yet. The window owns it.
    auto* playback = new Playback();
    auto window = std::make_unique<frmGridcraft>(
        globals, desktop,
        LinePlayback{*playback, [] { return findSoundFont(soundFontSetting(), systemSoundFontFolders()); }});
    // With the window as its parent, the playback is deleted along with the window.
    playback->setParent(window.get());
    window->show();
    if (!arguments.restoreFile.isEmpty())
        window->restoreHandedOver(arguments.restoreFile);
    else if (!arguments.drumFile.isEmpty())
        // Absolute, so that the caption and a later save name the same file
        // whatever the working folder becomes.
        window->openRawDefinition(QDir::current().absoluteFilePath(arguments.drumFile), arguments.definitionName);
    return window;
}
