#pragma once
// The runner's start-up steps that need no window.
#include "cuebench/core/RunnerSettings.h"

#include <QStringList>
#include <optional>

// The settings items, "lastfolder" as the listed folder, and the pattern list.
RunnerState loadRunnerState(const CompilerPaths& paths);

// The launcher's argument text: the words after the program's name, joined
// by blanks as a command line would have held them, less a leading "--"
// that ends the options. "" without any.
QString launcherArgument(const QStringList& argumentsAfterProgram);

// The option that opens a file in the window: "--open FILE".
inline const QString kOpenOption = QStringLiteral("--open");
// The file of "--open FILE" (the words after the option as launcherArgument
// joins them), or nothing when the command line does not start so.
std::optional<QString> openArgument(const QStringList& argumentsAfterProgram);
