#pragma once
// The builder's start-up before any window exists: the compiler folder, the
// INI file and the maximum number of note columns.
#include "gridcraft/core/GridcraftArguments.h"
#include "gridcraft/core/GridcraftGlobals.h"

#include <memory>

class Desktop;
class frmGridcraft;

inline const QString kInvalidMaxNotesText = QStringLiteral("The maximum number of notes has to be between 32 and 64");
inline const QString kInvalidMaxNotesTitle = QStringLiteral("Invalid number of notes");

// Fills `globals` and returns true; after a refusal box returns false, and
// the program must end without showing a window. `ownFolder` is the folder
// of the program file, used when no compiler folder is configured.
bool gridcraftStartup(GridcraftGlobals& globals, Desktop& desktop, const QString& ownFolder);

// The program's name and icon for every window and box.
void setUpGridcraftApplication();

// The whole start: gridcraftStartup, then the main window built and shown;
// nothing after a refusal box. `globals` must outlive the window. The window
// then takes over a handed-over line or opens the definition the command
// line names; where that fails it says why and stays open with its line.
std::unique_ptr<frmGridcraft> startGridcraft(GridcraftGlobals& globals, Desktop& desktop, const QString& ownFolder,
                                             const GridcraftArguments& arguments = {});
