#pragma once
// What the whole pattern builder shares: where the compiler lives, how many
// note columns a RAW line may hold, and the header line put in front of the
// RAW line when a test pattern is written.
#include "support/CompilerFolder.h"

#include <QString>
#include <QtGlobal>

struct GridcraftGlobals {
    CompilerPaths paths;
    qint16 giMaxNotes = 32;
    QString gsTestHeader;
    // The builder's own program, started again after a new number of columns.
    QString programFile;
};
