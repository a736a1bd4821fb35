#include "cuebench/CuebenchLauncher.h"

#include "support/ui/Desktop.h"
#include "cuebench/core/MakeAndPlay.h"
#include "cuebench/core/TerminalRun.h"

#include <unistd.h>

int launchCompiler(const CompilerPaths& paths, const QString& argumentText, Desktop& desktop)
{
    const ProgramCall call = gfnCompileDrumFile(paths.gsCompilerFolder, argumentText, false);
    // The compiler had a console window of its own; here its messages (and
    // its wait at the end) are in the terminal Cuebench was started from.
    const TerminalRun run = runPassingOutput(call, STDOUT_FILENO);
    if (!run.start.started) {
        desktop.messageBox(nullptr, compilerStartFailureText(call, run.start), QString(), BoxIcon::None);
        return 1;
    }
    return run.status;
}
