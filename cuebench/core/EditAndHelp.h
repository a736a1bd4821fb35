#pragma once
// The texts, paths and calls of the Edit File and Help commands.
#include "CompilerFolder.h"
#include "ProgramCall.h"
#include "WatchedProgram.h"

#include <QString>

inline const QString kNoFilesEditText = QStringLiteral(
    "There's nothing in the list to \"Edit\".\n\n"
    "There should be a subdirectory called \"MyMidi\" within the Beatsmith folder where you stored this file.");

// The compiler's help document.
inline QString helpDocumentPath(const QString& compilerFolder)
{
    return gfnAddBackslash(compilerFolder) + QString::fromLatin1(kHelpFileName);
}

// The desktop's opener shows the help document with the program the user
// has for HTML files. Started and watched as the player and editor are, it
// tells when there is none (QDesktopServices would only say "false").
inline const QString kDocumentOpener = QStringLiteral("xdg-open");

inline ProgramCall helpViewerCall(const QString& compilerFolder)
{
    return ProgramCall{kDocumentOpener, {pathForProgram(helpDocumentPath(compilerFolder))}, QString(), false};
}

// The opener's statuses for "no program here can open it": 3 (no tool
// found) and 4 (the opening failed).
inline bool foundNoViewer(const ProgramEnd& end)
{
    return !end.crashed && (end.exitCode == 3 || end.exitCode == 4);
}

inline const QString kHelpTitle = QStringLiteral("Help");

// The box when the help cannot be shown: the user can open the file elsewhere.
inline QString noHelpViewerText(const QString& helpDocument)
{
    return QStringLiteral("There is no program here to show the help, an HTML file. You can open it yourself "
                          "in a web browser:\n\n")
           + helpDocument;
}
