/*
 * Reads and writes a user's .drum file through native-encoded paths, finds RAW definitions by
 * their stored bytes or by their shown text, and builds the file's new bytes with one definition's
 * notes replaced or added. A read returns the whole file, and a write goes through writeWholeFile.
 * A SHA-256 digest stands for the contents, so a later save can tell whether the file changed
 * without keeping a copy. The other functions turn names, notes and name problems into text for
 * the list, the caption and message boxes.
 */
#include "gridcraft/core/RawDefinitionFile.h"

#include "support/NativePath.h"
#include "support/TextUtils.h"
#include "support/base/WholeFile.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Turns a path into the bytes the system calls take, through encodeNativePath.
std::string nativePath(const QString& path)
{
    return encodeNativePath(path).toStdString();
}

} // namespace

std::optional<QByteArray> readDrumFile(const QString& path, QString& error, bool* missing)
{
    const std::string native = nativePath(path);
    std::string reason;
    const std::optional<std::string> content = readWholeFile(native, reason);
    // Missing is true only when the read failed and stat then reports ENOENT. A file that is
    // present but unreadable gives false, so the caller can tell a new file from a failing one.
    // errno is tested right after the failed stat, because && stops at the first false.
    if (missing) {
        struct stat info { };
        *missing = !content && ::stat(native.c_str(), &info) != 0 && errno == ENOENT;
    }
    if (!content) {
        error = QString::fromStdString(reason);
        return std::nullopt;
    }
    return QByteArray::fromStdString(*content);
}

bool isReadOnlyFile(const QString& path)
{
    const std::string native = nativePath(path);
    struct stat info { };
    // A path stat cannot reach counts as not read-only, so a file that does not exist yet is never
    // refused here.
    if (::stat(native.c_str(), &info) != 0)
        return false;
    // The permission bits too: the superuser may write any file.
    return (info.st_mode & 0222) == 0 || ::access(native.c_str(), W_OK) != 0;
}

bool writeDrumFile(const QString& path, const QByteArray& bytes, QString& error)
{
    std::string reason;
    if (writeWholeFile(nativePath(path), byteView(bytes), reason))
        return true;
    error = QString::fromStdString(reason);
    return false;
}

QByteArray fileDigest(const QByteArray& bytes)
{
    // The digest is 32 bytes whatever the file's size.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QString rudimentNameText(const std::string& name)
{
    return decodeLegacyText(QByteArray::fromStdString(name));
}

QString definitionNotes(const QByteArray& file, const RawDefinition& definition)
{
    // notesBegin and notesEnd are byte offsets into these very bytes, so the notes are cut from
    // the raw file before decoding.
    return decodeLegacyText(file.mid(static_cast<qsizetype>(definition.notesBegin),
                                     static_cast<qsizetype>(definition.notesEnd - definition.notesBegin)));
}

const RawDefinition* findRawDefinitionNamed(const std::vector<RawDefinition>& definitions, const QString& name)
{
    // An exact match on the native bytes is tried first. Only when it fails is each name decoded
    // and compared, and the loop returns the first match in file order.
    if (const RawDefinition* found = findRawDefinition(definitions, encodeNativePath(name).toStdString()))
        return found;
    for (const RawDefinition& definition : definitions) {
        if (rudimentNameText(definition.name).compare(name, Qt::CaseInsensitive) == 0)
            return &definition;
    }
    return nullptr;
}

QStringList definitionEntries(const std::vector<RawDefinition>& definitions)
{
    QStringList entries;
    for (const RawDefinition& definition : definitions) {
        entries << QStringLiteral("%1  (%2 %3, line %4)")
                       .arg(rudimentNameText(definition.name))
                       .arg(definition.tokenCount)
                       .arg(definition.tokenCount == 1 ? QStringLiteral("note") : QStringLiteral("notes"))
                       .arg(definition.lineNumber);
    }
    return entries;
}

QByteArray bytesWithDefinition(const std::optional<QByteArray>& file, const std::string& name, const QString& line,
                               const QString& header)
{
    // The notes are written as the line's UTF-8 bytes, whatever encoding the rest of the file
    // uses.
    const std::string notes = line.toStdString();
    if (!file)
        return QByteArray::fromStdString(newDrumFile(header.toStdString(), name, notes));
    const std::string_view text = byteView(*file);
    const std::vector<RawDefinition> definitions = findRawDefinitions(text);
    // Replacing the first match keeps every other byte of the file; otherwise addRawDefinition
    // adds a new definition under `name`.
    if (const RawDefinition* definition = findRawDefinition(definitions, name))
        return QByteArray::fromStdString(replaceRawNotes(text, *definition, notes));
    return QByteArray::fromStdString(addRawDefinition(text, name, notes));
}

QString rudimentNameProblemText(RudimentNameProblem problem)
{
    switch (problem) {
    // None breaks out to the empty return, and so does any value outside the listed cases.
    case RudimentNameProblem::None: break;
    case RudimentNameProblem::Empty: return QStringLiteral("The name of a RAW definition cannot be empty.");
    case RudimentNameProblem::Bracket:
        return QStringLiteral("The name of a RAW definition cannot hold \"]\": it ends the name.");
    case RudimentNameProblem::Semicolon:
        return QStringLiteral("The name of a RAW definition cannot hold \";\": it ends the statement.");
    case RudimentNameProblem::LineBreak:
        return QStringLiteral("The name of a RAW definition cannot hold a line break.");
    case RudimentNameProblem::ControlCharacter:
        return QStringLiteral("The name of a RAW definition cannot hold control characters.");
    case RudimentNameProblem::EdgeBlanks:
        return QStringLiteral("The name of a RAW definition cannot begin or end with a blank.");
    }
    return {};
}

QString editorCaption(const QString& caption, const OpenedDefinition* opened, const QString& line)
{
    if (!opened)
        return caption;
    // With caption "X", an opened definition groove in a.drum and a changed line, the result is "X
    // - *groove (a.drum)".
    const QString changed = line == opened->savedLine ? QString() : QStringLiteral("*");
    return caption + QStringLiteral(" - ") + changed + rudimentNameText(opened->name) + QStringLiteral(" (")
           + QFileInfo(opened->path).fileName() + QLatin1Char(')');
}
