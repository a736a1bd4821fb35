#include "DrumFileList.h"

#include "CompilerFolder.h"

#include <QDirIterator>
#include <QFileInfo>

namespace {
const QChar kTab(u'\t');
}

QString drumFileEntry(const QString& fileName, qint64 size, const QDateTime& lastModified)
{
    return fileName + kTab + QString::number(size) + QStringLiteral(" Bytes") + kTab
           + QStringLiteral("  ") + lastModified.toString(kDrumDateFormat);
}

std::optional<QString> drumFileEntryIn(const QString& folder, const QString& fileName)
{
    const QFileInfo info(gfnAddBackslash(folder) + fileName);
    if (!info.isFile())
        return std::nullopt;
    return drumFileEntry(fileName, info.size(), info.lastModified());
}

QStringList listDrumFileEntries(const QString& folder)
{
    QStringList entries;
    // Without QDir::Hidden and QDir::System: dot files, sockets, pipes and
    // devices stay out; the name filter ignores case by default.
    QDirIterator it(folder.isEmpty() ? QStringLiteral(".") : folder,
                    {QStringLiteral("*.drum")}, QDir::Files);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (name.contains(kTab))
            continue;
        if (std::optional<QString> entry = drumFileEntryIn(folder, name))
            entries << *entry;
    }
    return entries;
}

QString entryFileName(const QString& entry)
{
    return entry.section(kTab, 0, 0);
}
