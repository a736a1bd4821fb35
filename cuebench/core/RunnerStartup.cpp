#include "RunnerStartup.h"

#include "IniSettings.h"
#include "TextUtils.h"

RunnerState loadRunnerState(const CompilerPaths& paths)
{
    RunnerState state;
    state.paths = paths;
    state.gcolIniItems = gsbLoadIniItems(paths.gsIniFile);
    state.gsLastFolder = state.gcolIniItems.value(utf8Text(iniSetting("lastfolder").key));
    state.gsPatterns = gsbLoadPatternList(paths.gsCompilerFolder);
    return state;
}

QString launcherArgument(const QStringList& argumentsAfterProgram)
{
    QStringList words = argumentsAfterProgram;
    if (!words.isEmpty() && words.first() == QStringLiteral("--"))
        words.removeFirst();
    return words.join(QLatin1Char(' '));
}
