#pragma once
// The Help command: the compiler's help document opened at the builder's
// section, shown by the desktop's opener with the user's program for HTML.
#include "support/ProgramCall.h"
#include "support/WatchedProgram.h"

#include <QString>

inline const QString kGridcraftHelpTitle = QStringLiteral("Help");

// help.html of the compiler folder as a file URL to the builder's section.
QString gridcraftHelpUrl(const QString& compilerFolder);
// The opener with that URL, one argument.
ProgramCall gridcraftHelpCall(const QString& compilerFolder);
// The box when the help cannot be shown: the user can open the file elsewhere.
QString gridcraftNoHelpViewerText(const QString& compilerFolder);
