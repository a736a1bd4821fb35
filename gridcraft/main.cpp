// Gridcraft, the pattern builder: find the compiler, check the note limit,
// then show the one main window until it closes.
#include "gridcraft/core/GridcraftArguments.h"
#include "gridcraft/GridcraftStartup.h"
#include "support/NativePath.h"
#include "support/ui/QtDesktop.h"
#include "support/ToolCommandLine.h"
#include "gridcraft/frmGridcraft.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    const ToolDescription tool{QStringLiteral("gridcraft"), QStringLiteral("Gridcraft"),
                               QStringLiteral("Gridcraft, the pattern builder: edits one RAW line of a drum pattern "
                                              "note by note and test-plays it with BEATSMITH.EXE."),
                               kGridcraftArgumentsName, kGridcraftArgumentsHelp};
    if (printHelpOrVersion(argc, argv, tool))
        return 0;
    QApplication app(argc, argv);
    // From argv itself, as QApplication left it (its own options taken out):
    // QCoreApplication::arguments() loses the bytes of a name that is not UTF-8.
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << decodeNativePath(argv[i]);
    const GridcraftArguments arguments = readGridcraftArguments(words);
    if (!arguments.error.isEmpty()) {
        std::fprintf(stderr, "gridcraft: %s\nTry 'gridcraft --help'.\n", arguments.error.toLocal8Bit().constData());
        return 2;
    }
    setUpGridcraftApplication();
    QtDesktop desktop;
    GridcraftGlobals globals;
    // A new number of columns starts this same program again.
    globals.programFile = QCoreApplication::applicationFilePath();
    const std::unique_ptr<frmGridcraft> window =
        startGridcraft(globals, desktop, QCoreApplication::applicationDirPath(), arguments);
    if (!window)
        return 1;
    return app.exec();
}
