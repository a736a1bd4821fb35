#pragma once
// The start-up steps both tools share: find the compiler folder and refuse
// to go on without its INI file.
#include "support/CompilerFolder.h"

#include <optional>

class Desktop;

inline const QString kNotInitializedText = QStringLiteral(
    "You have to run the BEATSMITH.EXE file once to initialize before you can continue with this program.");
inline const QString kNotInitializedTitle = QStringLiteral("BEATSMITH.EXE has to be Initialized!");
// An installed tool could not set up the user's compiler folder (%1), for the reason %2.
inline const QString kSetupFailedText = QStringLiteral("Your compiler folder %1 could not be set up:\n%2");

// The compiler folder and INI path; nothing (after the warning box) when
// the INI file does not exist or the user's folder could not be set up, and
// the program must end.
std::optional<CompilerPaths> startupCompilerFolder(Desktop& desktop, const QString& ownFolder);
