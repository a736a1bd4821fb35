#pragma once
// Documents (the compiler's help) are shown by the desktop's opener with
// the program the user has for them. Started and watched as the player and
// editor are, it tells when there is none (QDesktopServices would only say
// "false").
#include "support/base/CompilerContract.h"
#include "support/CompilerFolder.h"
#include "support/WatchedProgram.h"

#include <QString>

inline const QString kDocumentOpener = QStringLiteral("xdg-open");

// The compiler's help document.
inline QString helpDocumentPath(const QString& compilerFolder)
{
    return gfnAddBackslash(compilerFolder) + QString::fromLatin1(kHelpFileName);
}

// The opener's statuses for "no program here can open it": 3 (no tool
// found) and 4 (the opening failed).
inline bool foundNoViewer(const ProgramEnd& end)
{
    return !end.crashed && (end.exitCode == 3 || end.exitCode == 4);
}
