#pragma once
// What the tools say about the programs they start (the player, the editor,
// the help viewer) when one fails: which program, how it ended, and the
// last lines of its error output. The runner writes it in its results box,
// the builder's TEST shows it in a box.
#include "support/ProgramCall.h"
#include "support/WatchedProgram.h"

#include <QString>

inline const QString kPlayerRole = QStringLiteral("The MIDI player");
inline const QString kEditorRole = QStringLiteral("The text editor");
inline const QString kHelpViewerRole = QStringLiteral("The help viewer");
// How many lines of a program's error output a report shows, at most.
inline constexpr int kReportedErrorLines = 10;

// "<role> (<program>) could not be started: <reason>."
QString startFailureReport(const QString& role, const ProgramCall& call, const StartResult& result);
// "<role> (<program>) ended with exit code N." (or "stopped abnormally
// (signal N).") and, when it wrote any, "Its last error output:" and the
// last lines of it, indented.
QString earlyEndReport(const QString& role, const ProgramCall& call, const ProgramEnd& end);
