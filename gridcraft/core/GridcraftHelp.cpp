#include "gridcraft/core/GridcraftHelp.h"

#include "support/DocumentOpener.h"
#include "support/NativePath.h"

#include <QUrl>

namespace {
// The id of the builder's section in the document.
const QString kSection = QStringLiteral("gridcraft");
} // namespace

QString gridcraftHelpUrl(const QString& compilerFolder)
{
    // From the path's bytes, so that a folder name that is not UTF-8 stays
    // the same folder; every byte outside the safe ones is escaped.
    return QStringLiteral("file://")
           + QString::fromLatin1(QUrl::toPercentEncoding(encodeNativePath(helpDocumentPath(compilerFolder)), "/"))
           + QLatin1Char('#') + kSection;
}

ProgramCall gridcraftHelpCall(const QString& compilerFolder)
{
    return ProgramCall{kDocumentOpener, {gridcraftHelpUrl(compilerFolder)}, QString(), false};
}

QString gridcraftNoHelpViewerText(const QString& compilerFolder)
{
    return QStringLiteral("There is no program here to show the help, an HTML file. You can open it yourself "
                          "in a web browser (the part \"Gridcraft, the pattern builder\"):\n\n")
           + helpDocumentPath(compilerFolder);
}
