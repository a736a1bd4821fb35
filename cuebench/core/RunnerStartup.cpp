#include "RunnerStartup.h"

RunnerState loadRunnerState(const CompilerPaths& paths)
{
    RunnerState state;
    state.paths = paths;
    state.gcolIniItems = gsbLoadIniItems(paths.gsIniFile);
    if (const clsIniItem* lastFolder = state.gcolIniItems.item(QStringLiteral("lastfolder")))
        state.gsLastFolder = lastFolder->Value;
    state.gsPatterns = gsbLoadPatternList(paths.gsCompilerFolder);
    return state;
}

QString launcherArgument(const QStringList& argumentsAfterProgram)
{
    return argumentsAfterProgram.join(QLatin1Char(' '));
}
