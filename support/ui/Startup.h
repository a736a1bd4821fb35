#pragma once
// The start-up steps both tools share: find the compiler folder and refuse
// to go on without its INI file.
#include "support/CompilerFolder.h"

#include <optional>

class Desktop;

// The texts of its boxes are in CompilerFolder.h: a tool that runs without a
// window prints them.

// The compiler folder and INI path; nothing (after the warning box) when
// the INI file does not exist or the user's folder could not be set up, and
// the program must end.
std::optional<CompilerPaths> startupCompilerFolder(Desktop& desktop, const QString& ownFolder);
