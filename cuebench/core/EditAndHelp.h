#pragma once
// The texts and paths of the Edit File and Help commands.
#include "CompilerFolder.h"

#include <QString>

inline const QString kNoFilesEditText = QStringLiteral(
    "There's nothing in the list to \"Edit\".\n\n"
    "There should be a subdirectory called \"MyMidi\" within the Beatsmith folder where you stored this file.");

// The compiler's help document.
inline QString helpDocumentPath(const QString& compilerFolder)
{
    return gfnAddBackslash(compilerFolder) + QString::fromLatin1(kHelpFileName);
}
