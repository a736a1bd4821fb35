#include "cuebench/core/DrumFileList.h"

#include "support/CompilerFolder.h"
#include "support/NativePath.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

namespace {
const QChar kTab(u'\t');
} // namespace

bool isListedDrumFileName(const QByteArray& name)
{
    return !name.startsWith('.') && !name.contains('\t') && name.toLower().endsWith(".drum");
}

QString drumFileEntry(const QString& fileName, qint64 size, const QDateTime& lastModified)
{
    return fileName + kTab + QString::number(size) + QStringLiteral(" Bytes") + kTab + QStringLiteral("  ")
           + lastModified.toString(kDrumDateFormat);
}

std::optional<DrumFile> drumFileIn(const QString& folder, const QByteArray& nativeName)
{
    const QByteArray path = encodeNativePath(gfnAddBackslash(folder)) + nativeName;
    struct stat info { };
    // Follows links: a link to a plain file is listed, a broken one is not;
    // folders, sockets, pipes and devices are not.
    if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec);
    return DrumFile{drumFileEntry(QFile::decodeName(nativeName), info.st_size, modified), nativeName};
}

QList<DrumFile> listDrumFiles(const QString& folder)
{
    QList<DrumFile> files;
    // Listed by bytes: Qt's listing decodes names that are not UTF-8 lossily,
    // and such a name could not be opened again.
    DIR* dir = ::opendir(encodeNativePath(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!dir)
        return files;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!isListedDrumFileName(name))
            continue;
        if (std::optional<DrumFile> file = drumFileIn(folder, name))
            files << *file;
    }
    ::closedir(dir);
    return files;
}

QString drumFilePath(const QString& folder, const QByteArray& nativeName)
{
    return gfnAddBackslash(folder) + decodeNativePath(nativeName);
}
