#include "CuebenchLauncher.h"

#include "Desktop.h"
#include "MakeAndPlay.h"

bool launchCompiler(const CompilerPaths& paths, const QString& argumentText, Desktop& desktop)
{
    const CompileCommand command = gfnCompileDrumFile(paths.gsCompilerFolder, argumentText, false);
    const StartResult result = desktop.startProgram(command.call);
    if (!result.started)
        desktop.messageBox(nullptr, compilerStartFailureText(command.call, result), QString(),
                           BoxIcon::None);
    return result.started;
}
