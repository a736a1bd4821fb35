// Cuebench, the runner: with one argument it hands that .drum file to the
// compiler and ends; without, it shows the drum file list.
#include "CuebenchLauncher.h"
#include "NativePath.h"
#include "QtDesktop.h"
#include "RunnerPreferences.h"
#include "RunnerStartup.h"
#include "Startup.h"
#include "ToolCommandLine.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const ToolDescription tool{
        QStringLiteral("cuebench"), QStringLiteral("Cuebench"),
        QStringLiteral("Cuebench, the runner: lists the .drum files of a folder, compiles them with BEATSMITH.EXE "
                       "and plays them."),
        QStringLiteral("[FILE.drum]"),
        QStringLiteral("open no window: hand the file to BEATSMITH.EXE, which compiles and plays it, and end "
                       "(a relative name is taken in the compiler folder)")};
    if (printHelpOrVersion(argc, argv, tool))
        return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cuebench"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.stickwerks.Cuebench"));
    QtDesktop desktop;

    const std::optional<CompilerPaths> paths =
        startupCompilerFolder(desktop, QCoreApplication::applicationDirPath());
    if (!paths)
        return 1;

    // From argv itself: QCoreApplication::arguments() loses the bytes of a
    // file name that is not UTF-8. QApplication has taken out its own options.
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << decodeNativePath(argv[i]);
    const QString argument = launcherArgument(words);
    if (!argument.isEmpty())
        return launchCompiler(*paths, argument, desktop) ? 0 : 1;

    RunnerState state = loadRunnerState(*paths);
    RunnerPreferences preferences;
    frmMain window(state, desktop, preferences);
    window.show();
    return app.exec();
}
