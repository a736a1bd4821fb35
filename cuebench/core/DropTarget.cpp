/*
 * Finds the first dropped local URL that names a folder or a listed .drum file. It works on the
 * path's raw percent-decoded bytes, so stat sees the name exactly as stored.
 */
#include "cuebench/core/DropTarget.h"

#include "cuebench/core/DrumFileList.h"
#include "support/NativePath.h"

#include <sys/stat.h>

std::optional<DropTarget> dropTarget(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        // Trailing slashes go, but "/" itself stays, so the part after the last slash is the real
        // name.
        while (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
        struct stat info { };
        if (path.isEmpty() || ::stat(path.constData(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            return DropTarget{decodeNativePath(path), QByteArray()};
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArray name = path.mid(slash + 1);
        if (S_ISREG(info.st_mode) && isListedDrumFileName(name))
            return DropTarget{decodeNativePath(slash == 0 ? QByteArray("/") : path.left(slash)), name};
    }
    return std::nullopt;
}
