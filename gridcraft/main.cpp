// Gridcraft, the pattern builder: find the compiler, check the note limit,
// then show the one main window until it closes.
#include "GridcraftStartup.h"
#include "QtDesktop.h"
#include "frmGridcraft.h"

#include <QApplication>

int main(int argc, char** argv)
{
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
