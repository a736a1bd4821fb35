#include "CuebenchLauncher.h"

#include "Desktop.h"
#include "MakeAndPlay.h"

bool launchCompiler(const CompilerPaths& paths, const QString& argumentText, Desktop& desktop)
{
    CompileCommand command = gfnCompileDrumFile(paths.gsCompilerFolder, argumentText, false);
    // The compiler had a console window of its own; here its messages (and
    // its wait at the end) go to the terminal Cuebench was started from.
    command.call.inheritChannels = true;
    const StartResult result = desktop.startProgram(command.call);
    if (!result.started)
        desktop.messageBox(nullptr, compilerStartFailureText(command.call, result), QString(),
                           BoxIcon::None);
    return result.started;
}
