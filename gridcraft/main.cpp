// Gridcraft, the pattern builder: find the compiler, check the note limit,
// then show the one main window until it closes.
#include "GridcraftStartup.h"
#include "QtDesktop.h"
#include "ToolCommandLine.h"
#include "frmGridcraft.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const ToolDescription tool{QStringLiteral("gridcraft"), QStringLiteral("Gridcraft"),
                               QStringLiteral("Gridcraft, the pattern builder: edits one RAW line of a drum pattern "
                                              "note by note and test-plays it with BEATSMITH.EXE."),
                               QString(), QString()};
    if (printHelpOrVersion(argc, argv, tool))
        return 0;
    QApplication app(argc, argv);
    setUpGridcraftApplication();
    QtDesktop desktop;
    GridcraftGlobals globals;
    const std::unique_ptr<frmGridcraft> window =
        startGridcraft(globals, desktop, QCoreApplication::applicationDirPath());
    if (!window)
        return 1;
    return app.exec();
}
