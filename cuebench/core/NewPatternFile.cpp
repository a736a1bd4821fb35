/*
 * Checks a typed name and writes a starter .drum file under it. newPatternFileName turns the text
 * into a file name or one refusal, testing in a fixed order so that only the first problem found
 * is reported. writeStarterPatternFile writes the bytes of starterPatternBytes whole at a given
 * path and never replaces anything already at that name.
 */
#include "cuebench/core/NewPatternFile.h"

#include "support/NativePath.h"
#include "support/ProgramCall.h"
#include "support/base/ReplacingFile.h"
#include "support/TestHeader.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>

namespace {
const QString kDrumExtension = QStringLiteral(".drum");
// A starter groove on the header's voices: bass (B) and snare (A) under
// closed hi-hat (C) eighths.
const QString kStarterRawLine = QStringLiteral("RAW [groove]=28>B+C,25>C,28>A+C,25>C,28>B+C,28>B+C,28>A+C,25>C");
const QString kStarterPlayLine = QStringLiteral("[groove]");

bool holdsControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        // QChar::Other_Control is the Cc category, which covers tab, CR, LF and NUL.
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}
} // namespace

NewFileName newPatternFileName(const QString& typed)
{
    NewFileName result;
    QString name = typed.trimmed();
    if (name.isEmpty()) {
        result.refusal = QStringLiteral("Please type a name for the new pattern file.");
        return result;
    }
    if (name.contains(QLatin1Char('/'))) {
        result.refusal = QStringLiteral("A file name cannot hold \"/\". Type the name alone: the file goes in the "
                                        "listed folder.");
        return result;
    }
    if (holdsControlCharacter(name)) {
        result.refusal = QStringLiteral("A file name here cannot hold tabs, line breaks or other control characters.");
        return result;
    }
    // This test also refuses "." and "..", since both start with a dot.
    if (name.startsWith(QLatin1Char('.'))) {
        result.refusal =
            QStringLiteral("A name starting with \".\" makes a hidden file, which the list does not show.");
        return result;
    }
    // The suffix is compared without case, so "Beat.DRUM" is kept as typed while "beat" becomes
    // "beat.drum".
    if (!name.endsWith(kDrumExtension, Qt::CaseInsensitive))
        name += kDrumExtension;
    // The file is written under a temporary name that is longer still.
    if (encodeNativePath(name).size() > kMaxNewFileNameBytes) {
        // The limit counts encoded bytes after ".drum" has been added, so the suffix's five bytes
        // come out of the limit too.
        result.refusal =
            QStringLiteral("The name is too long: a new pattern file's name holds at most %1 bytes, \".drum\" "
                           "included (a letter such as \"\u00e9\" takes two).")
                .arg(kMaxNewFileNameBytes);
        return result;
    }
    result.name = name;
    return result;
}

QByteArray starterPatternBytes()
{
    // Every line, the last one included, ends in CR LF.
    const QString text = defaultTestHeader() + QStringLiteral("\r\n") + kStarterRawLine + QStringLiteral("\r\n")
                         + kStarterPlayLine + QStringLiteral("\r\n");
    return text.toUtf8();
}

QString writeStarterPatternFile(const QString& path)
{
    const QByteArray target = encodeNativePath(path);
    const QString exists = QStringLiteral("%1 already exists. Choose another name.").arg(path);
    struct stat info { };
    // Whatever holds the name, a link to nowhere too, is left alone.
    if (::lstat(target.constData(), &info) == 0)
        return exists;
    // A file made at the name after the lstat check makes commitNew fail with EEXIST. That failure
    // gets the same "already exists" text as the check itself.
    ReplacingFile file(target.toStdString());
    const QByteArray bytes = starterPatternBytes();
    if (file.append(bytes.constData(), std::size_t(bytes.size())) && file.commitNew())
        return QString();
    if (file.errorNumber() == EEXIST)
        return exists;
    // Any other failure of append or commitNew is reported with the system's text for its error
    // number.
    return QStringLiteral("%1 could not be written: %2").arg(path, systemErrorText(file.errorNumber()));
}
