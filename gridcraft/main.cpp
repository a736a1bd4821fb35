// Gridcraft, the pattern builder: find the compiler, check the note limit,
// then show the one main window until it closes.
#include "GridcraftStartup.h"
#include "QtDesktop.h"
#include "frmGridcraft.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gridcraft"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/gridcraft/gridcraft.svg")));

    QtDesktop desktop;
    GridcraftGlobals globals;
    if (!gridcraftStartup(globals, desktop, QCoreApplication::applicationDirPath()))
        return 1;

    frmGridcraft window(globals, desktop);
    window.show();
    return app.exec();
}
