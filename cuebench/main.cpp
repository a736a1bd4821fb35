// Cuebench, the runner: with one argument it hands that .drum file to the
// compiler and ends with the compile's status; without, it shows the drum
// file list; with "--open FILE" the list of the file's folder, making and
// playing the file; with "--export-audio FILE.drum OUT" no window either: the
// file's song written as audio.
#include "cuebench/CuebenchLauncher.h"
#include "support/NativePath.h"
#include "support/ui/QtDesktop.h"
#include "cuebench/core/RunnerPreferences.h"
#include "cuebench/core/RunnerStartup.h"
#include "cuebench/core/DrumAudioExport.h"
#include "support/base/SignalCleanup.h"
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
        QStringLiteral("[FILE.drum | --open FILE.drum | --export-audio FILE.drum OUT]"),
        QStringLiteral("open no window: hand the file to BEATSMITH.EXE, which compiles and plays it with its "
                       "output here, and end with its status, 0 only when the .mid file was made (a relative "
                       "name is taken from the current folder). With --open: show the window, list the "
                       "file's folder, select the file and make and play it, the output in the results box. With "
                       "--export-audio: open no window (no display needed), compile FILE.drum as Make & Play does, "
                       "render its song with the built-in synthesizer and sound font (reverb on, chorus off) and "
                       "write OUT as WAV, FLAC or Ogg Vorbis by its extension (.wav, .flac, .ogg); the status is 0 "
                       "only when OUT is complete, errors go to standard error")};
    if (printHelpOrVersion(argc, argv, tool))
        return 0;
    if (argc > 1 && decodeNativePath(argv[1]) == kExportAudioOption) {
        // No QApplication: no display is needed, nor opened.
        QCoreApplication app(argc, argv);
        removeTemporaryFilesOnSignals(); // Ctrl+C leaves no partial file
        QStringList words;
        for (int i = 2; i < argc; ++i)
            words << decodeNativePath(argv[i]);
        return exportAudioCommand(words, QCoreApplication::applicationDirPath());
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cuebench"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.stickwerks.Cuebench"));
    QtDesktop desktop;

    const std::optional<CompilerPaths> paths = startupCompilerFolder(desktop, QCoreApplication::applicationDirPath());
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
