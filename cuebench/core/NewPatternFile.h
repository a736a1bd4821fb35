#pragma once
// New Pattern File: a starter .drum file in the listed folder, from a name
// the user types.
#include "support/base/ReplacingFile.h"

#include <QByteArray>
#include <QString>
#include <climits>

inline const QString kNewPatternTitle = QStringLiteral("New Pattern File");
inline const QString kNewPatternPrompt =
    QStringLiteral("Name of the new pattern file in the listed folder (\".drum\" is added when it is missing):");

// The typed name as a file name, or why it cannot be one.
struct NewFileName {
    QString name;    // blanks at either end dropped, ".drum" added unless it ends so (any case)
    QString refusal; // for the box; "" when the name is good
};

// The longest name of a new file, in bytes: the system's limit less what the
// writer's temporary name adds.
inline constexpr qsizetype kMaxNewFileNameBytes = NAME_MAX - qsizetype(kTemporaryNameExtraBytes);

// Refused: an empty name, one holding "/" or a control character (a tab, a
// line break, NUL...), one starting with "." (hidden, so never listed; "."
// and ".." among them), and one longer than kMaxNewFileNameBytes.
NewFileName newPatternFileName(const QString& typed);

// The builder's default header, a RAW line and the line that plays it, each
// line ended by CR LF.
QByteArray starterPatternBytes();

// Writes the starter file at `path` whole, never over anything of that name
// (a file made meanwhile included). "" when written, else why not, for a box.
QString writeStarterPatternFile(const QString& path);
