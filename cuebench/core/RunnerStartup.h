#pragma once
// The runner's start-up steps that need no window.
#include "RunnerSettings.h"

#include <QStringList>

// The settings items, "lastfolder" as the listed folder, and the pattern list.
RunnerState loadRunnerState(const CompilerPaths& paths);

// The launcher's argument text: the words after the program's name, joined
// by blanks as a command line would have held them, less a leading "--"
// that ends the options. "" without any.
QString launcherArgument(const QStringList& argumentsAfterProgram);
