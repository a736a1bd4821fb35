#pragma once
// The texts, paths and calls of the Edit File and Help commands.
#include "support/CompilerFolder.h"
#include "support/DocumentOpener.h"
#include "support/ProgramCall.h"
#include "support/WatchedProgram.h"

#include <QString>

inline const QString kNoFilesEditText = QStringLiteral(
    "There's nothing in the list to \"Edit\".\n\n"
    "There should be a subdirectory called \"MyMidi\" within the Beatsmith folder where you stored this file.");

inline ProgramCall helpViewerCall(const QString& compilerFolder)
{
    return ProgramCall{kDocumentOpener, {pathForProgram(helpDocumentPath(compilerFolder))}, QString(), false};
}

inline const QString kHelpTitle = QStringLiteral("Help");

// The box when the help cannot be shown: the user can open the file elsewhere.
inline QString noHelpViewerText(const QString& helpDocument)
{
    return QStringLiteral("There is no program here to show the help, an HTML file. You can open it yourself "
                          "in a web browser:\n\n")
           + helpDocument;
}
