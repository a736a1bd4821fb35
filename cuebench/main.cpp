// Cuebench, the runner: with one argument it hands that .drum file to the
// compiler and ends with the compile's status; without, it shows the drum
// file list; with "--open FILE" the list of the file's folder, making and
// playing the file.
#include "cuebench/CuebenchLauncher.h"
#include "support/NativePath.h"
#include "support/ui/QtDesktop.h"
#include "cuebench/core/RunnerPreferences.h"
#include "cuebench/core/RunnerStartup.h"
#include "support/ui/Startup.h"
#include "support/ToolCommandLine.h"
#include "cuebench/frmMain.h"
#include "playback/Playback.h"
#include "playback/SoundFont.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const ToolDescription tool{
        QStringLiteral("cuebench"), QStringLiteral("Cuebench"),
        QStringLiteral("Cuebench, the runner: lists the .drum files of a folder, compiles them with BEATSMITH.EXE "
                       "and plays them."),
        QStringLiteral("[FILE.drum | --open FILE.drum]"),
        QStringLiteral("open no window: hand the file to BEATSMITH.EXE, which compiles and plays it with its "
                       "output here, and end with its status, 0 only when the .mid file was made (a relative "
                       "name is taken from the current folder). With --open: show the window, list the "
                       "file's folder, select the file and make and play it, the output in the results box")};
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
    const std::optional<QString> opened = openArgument(words);
    const QString argument = opened ? QString() : launcherArgument(words);
    if (!argument.isEmpty())
        return launchCompiler(*paths, argument, desktop);

    RunnerState state = loadRunnerState(*paths);
    RunnerPreferences preferences;
    // Cheap until the first Play: no font, no output yet.
    Playback playback;
    SongPlayer player(playback, [] { return findSoundFont(soundFontSetting(), systemSoundFontFolders()); });
    frmMain window(state, desktop, preferences, player, QProcessEnvironment::systemEnvironment());
    window.show();
    if (opened && !opened->isEmpty())
        window.openAndPlay(*opened);
    return app.exec();
}
