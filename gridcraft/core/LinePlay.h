#pragma once
// Play of the builder: the line compiled in memory exactly as TEST would
// write and compile it (the same test file text, the same compiler
// settings), with no file written and no process started; and where each
// column starts in one pass, for the playhead.
#include "support/CompilerFolder.h"
#include "beatsmith/core/SongCompiler.h"

#include <QByteArray>
#include <QString>

inline const QString kPlayTitle = QStringLiteral("Play");

struct LineSong {
    bool succeeded = false;
    QByteArray midi;   // one pass of the line, as TEST's .mid holds it
    LineTiming timing; // the ticks of that pass and where each column starts
    QString message;   // why it cannot be played, for the user
};

// The song of TEST's file for this header and line.
LineSong compileTestLine(const CompilerPaths& paths, const QString& header, const QString& rawLine);
