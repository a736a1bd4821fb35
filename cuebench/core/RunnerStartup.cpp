/*
 * Builds the runner's start-up state and reads its command line. The INI items are loaded before
 * the last folder, because that folder is one of their values. openArgument and launcherArgument
 * turn the words after the program name into one text.
 */
#include "cuebench/core/RunnerStartup.h"

#include "support/base/IniSettings.h"
#include "support/TextUtils.h"

RunnerState loadRunnerState(const CompilerPaths& paths)
{
    RunnerState state;
    state.paths = paths;
    state.gcolIniItems = gsbLoadIniItems(paths.gsIniFile);
    state.gsLastFolder = state.gcolIniItems.value(utf8Text(iniSetting("lastfolder").key));
    state.gsPatterns = gsbLoadPatternList(paths.gsCompilerFolder);
    return state;
}

std::optional<QString> openArgument(const QStringList& argumentsAfterProgram)
{
    // The first word must be exactly "--open"; "--open a b" gives "a b".
    if (argumentsAfterProgram.isEmpty() || argumentsAfterProgram.first() != kOpenOption)
        return std::nullopt;
    return launcherArgument(argumentsAfterProgram.mid(1));
}

QString launcherArgument(const QStringList& argumentsAfterProgram)
{
    QStringList words = argumentsAfterProgram;
    // Only one leading "--" goes, so "-- -- x" gives "-- x".
    if (!words.isEmpty() && words.first() == QStringLiteral("--"))
        words.removeFirst();
    return words.join(QLatin1Char(' '));
}
