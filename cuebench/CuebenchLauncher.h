#pragma once
// Launcher mode: the argument goes to the compiler, and the runner ends.
#include "CompilerFolder.h"

class Desktop;

// Starts the compiler on `argumentText` in its own folder without waiting.
// False, after a box that names the program and the reason, when it
// cannot be started.
bool launchCompiler(const CompilerPaths& paths, const QString& argumentText, Desktop& desktop);
