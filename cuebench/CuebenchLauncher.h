#pragma once
// Launcher mode: the argument goes to the compiler, and the runner ends
// with the compile's status.
#include "support/CompilerFolder.h"

class Desktop;

// Runs the compiler on `argumentText` (a relative name taken from the
// current folder) in its own folder, its output on standard output, its
// input the caller's. The status to end with: 0 only for a successful
// compile (TerminalRun.h); 1, after a box that names the program and the
// reason, when it cannot be started.
int launchCompiler(const CompilerPaths& paths, const QString& argumentText, Desktop& desktop);
