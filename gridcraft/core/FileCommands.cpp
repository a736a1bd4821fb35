/*
 * Builds the texts of the builder's file boxes by filling QStringLiteral templates through
 * QString::arg. Most texts name a file by its file name alone, while the read and write errors,
 * the restore state file and the hand-over folder show the path as it was given, so the user can
 * see exactly which place failed.
 */
#include "gridcraft/core/FileCommands.h"

#include <QFileInfo>

namespace FileCommands {
namespace {
// Only the last part of the path, worked out from the string: "/songs/Rock Beat.drum" gives "Rock
// Beat.drum".
QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}
} // namespace

QString choosePrompt(const QString& path)
{
    return QStringLiteral("The RAW definitions of %1:").arg(fileName(path));
}

QString noDefinitionsText(const QString& path)
{
    return QStringLiteral("%1 holds no RAW definition (a line RAW [name]=notes).").arg(fileName(path));
}

QString noSuchDefinitionText(const QString& path, const QString& name)
{
    // The two-argument arg fills %1 and %2 in one pass, so a file name that itself holds "%2" is
    // not replaced by the definition's name.
    return QStringLiteral("%1 holds no RAW definition named [%2].").arg(fileName(path), name);
}

QString readErrorText(const QString& path, const QString& error)
{
    // The whole path here, and the error text on a line of its own below it.
    return QStringLiteral("Could not read %1:\n%2").arg(path, error);
}

QString writeErrorText(const QString& path, const QString& error)
{
    return QStringLiteral("Could not save %1:\n%2\n\nThe file is as it was.").arg(path, error);
}

QString changedOnDiskText(const QString& path)
{
    // The two adjacent literals join into one string before arg fills in the file name.
    return QStringLiteral("%1 has changed on disk since it was opened.\n\n"
                          "Save the RAW line into it all the same? The rest of the file stays as it is now.")
        .arg(fileName(path));
}

QString readOnlyText(const QString& path)
{
    return QStringLiteral("%1 is read-only.\n\n"
                          "Save the RAW line into it all the same? The file keeps its permissions.")
        .arg(fileName(path));
}

QString namePrompt(const QString& path)
{
    return QStringLiteral("Save the RAW line in %1 as RAW [name]= with the name:").arg(fileName(path));
}

QString replaceExistingText(const QString& path, const QString& name)
{
    return QStringLiteral("%1 already holds RAW [%2].\n\nReplace its notes with this RAW line?")
        .arg(fileName(path), name);
}

QString unsavedChangesText(const QString& path, const QString& name)
{
    // The name comes first here, so the arguments are swapped against the other two-argument texts
    // to match %1 and %2.
    return QStringLiteral("The RAW line of [%1] in %2 has changes that are not saved.\n\nSave them?")
        .arg(name, fileName(path));
}

QString restoreFailedText(const QString& stateFile)
{
    // The state file is shown whole, not cut to its file name.
    return QStringLiteral("The RAW line handed over from the last start could not be read from %1.").arg(stateFile);
}

QString notADrumFileText(const QString& path)
{
    return QStringLiteral("The RAW line handed over from the last start belongs to %1, which is not a .drum file: "
                          "the line is here, but Save asks where to put it.")
        .arg(path);
}

QString handOverFailedText(const QString& folder)
{
    return QStringLiteral("The RAW line could not be handed over to a new start: nothing can be written in %1.")
        .arg(folder);
}

} // namespace FileCommands
