#pragma once
// Play of the builder: the line compiled in memory exactly as TEST would
// write and compile it (the same test file text, the same compiler
// settings), with no file written and no process started; and where each
// column starts in one pass, for the playhead.
#include "support/CompilerFolder.h"
#include "beatsmith/core/SongCompiler.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

inline const QString kPlayTitle = QStringLiteral("Play");

struct LineSong {
    bool succeeded = false;
    QByteArray midi;   // one pass of the line, as TEST's .mid holds it
    LineTiming timing; // the ticks of that pass and where each column starts
    QString message;   // why it cannot be played, for the user
};

// The song of TEST's file for this header and line.
LineSong compileTestLine(const CompilerPaths& paths, const QString& header, const QString& rawLine);

// One column heard alone, as it sounds in the line (audition): TEST's text
// for the line up to that column, the columns before it silent with their
// note types kept (the same ticks, and the same room for a flam's grace
// note), played once, without the metronome. Nothing when the column is no
// token of the line, is silent or does not compile.
struct ColumnSound {
    QByteArray midi;
    std::int64_t from = 0; // the tick of its first sound, where it plays from
};
std::optional<ColumnSound> compileColumnSound(const CompilerPaths& paths, const QString& header, const QString& rawLine,
                                              int column);

// Whether setting a column plays it (audition); on unless the user turned
// it off. Kept in the tools' per-user settings, as kAuditionValue.
inline const QString kAuditionValue = QStringLiteral("GridcraftAudition");
bool auditionSetting();
void setAuditionSetting(bool on);
