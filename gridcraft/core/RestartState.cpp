/*
 * Keeps the builder's line, test header and opened definition across a restart as a compact JSON
 * file in a per-user private folder. restartStateBytes and restartStateFromBytes convert the state
 * to and from JSON tagged with a format string. writeRestartFile makes the folder and a uniquely
 * named file for its owner. takeRestartFile accepts only the user's own regular file inside that
 * private folder and within the size limit, and deletes it once it parses. restartCall builds the
 * command line that hands the file's path to the restored program.
 */
#include "gridcraft/core/RestartState.h"

#include "support/NativePath.h"
#include "support/base/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// A file with any other format value is refused whole.
const QString kFormat = QStringLiteral("gridcraft-restart-2");

QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

std::optional<QByteArray> fromBase64(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}
} // namespace

QByteArray restartStateBytes(const RestartState& state)
{
    QJsonObject object{{QStringLiteral("format"), kFormat},
                       {QStringLiteral("line"), state.rawLine},
                       {QStringLiteral("header"), state.testHeader}};
    if (state.opened) {
        // The path and the name are bytes that need not be UTF-8.
        object.insert(QStringLiteral("opened"),
                      QJsonObject{{QStringLiteral("path"), base64(encodeNativePath(state.opened->path))},
                                  {QStringLiteral("name"), base64(QByteArray::fromStdString(state.opened->name))},
                                  {QStringLiteral("digest"), base64(state.opened->fileDigest)},
                                  {QStringLiteral("saved"), state.opened->savedLine}});
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<RestartState> restartStateFromBytes(const QByteArray& bytes)
{
    // Invalid JSON yields an empty object, which then fails the format check.
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("format")).toString() != kFormat || !object.value(QStringLiteral("line")).isString()
        || !object.value(QStringLiteral("header")).isString())
        return std::nullopt;
    RestartState state;
    state.rawLine = object.value(QStringLiteral("line")).toString();
    state.testHeader = object.value(QStringLiteral("header")).toString();
    const QJsonValue opened = object.value(QStringLiteral("opened"));
    // No "opened" key means no definition was open. An "opened" that is present but not an object
    // reads as an empty object, fails the checks below and refuses the whole state.
    if (opened.isUndefined())
        return state;
    const QJsonObject fields = opened.toObject();
    const std::optional<QByteArray> path = fromBase64(fields.value(QStringLiteral("path")));
    const std::optional<QByteArray> name = fromBase64(fields.value(QStringLiteral("name")));
    const std::optional<QByteArray> digest = fromBase64(fields.value(QStringLiteral("digest")));
    const QJsonValue saved = fields.value(QStringLiteral("saved"));
    // An empty path is refused, while an empty name or digest passes.
    if (!path || path->isEmpty() || !name || !digest || !saved.isString())
        return std::nullopt;
    state.opened = OpenedDefinition{decodeNativePath(*path), name->toStdString(), *digest, saved.toString()};
    return state;
}

QString restartFolder()
{
    // Falls back to the temp folder when Qt gives no runtime location. The folder is named by the
    // effective uid: uid 1000 gives "gridcraft-1000".
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime.isEmpty() ? QDir::tempPath() : runtime)
        .filePath(QStringLiteral("gridcraft-%1").arg(::geteuid()));
}

namespace {
bool isPrivateFolder(const std::string& folder)
{
    struct stat info { };
    // lstat does not follow links, so a link to a folder fails S_ISDIR. The owner must be the
    // effective user, with no group or other permission bits.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
           && (info.st_mode & 077) == 0;
}
} // namespace

bool makePrivateFolder(const QString& folder)
{
    const std::string native = encodeNativePath(folder).toStdString();
    // One that is there is used only when it is private already: never
    // made private by a change of its permissions, which a link would pass on.
    ::mkdir(native.c_str(), 0700);
    return isPrivateFolder(native);
}

QString writeRestartFile(const RestartState& state, const QString& folder)
{
    // An empty path means failure.
    if (!makePrivateFolder(folder))
        return {};
    // A temporary file is created for its owner alone (0600).
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("gridcraft-restart-XXXXXX.json")));
    // The file must outlive this object, because its path is handed to the next process.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    const QByteArray bytes = restartStateBytes(state);
    // An oversized state is removed rather than left behind, since takeRestartFile would refuse it
    // anyway.
    if (bytes.size() > kMaxRestartStateBytes || file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        return {};
    }
    file.close();
    return file.fileName();
}

std::optional<RestartState> takeRestartFile(const QString& path, const QString& folder)
{
    const QFileInfo info(path);
    const std::string native = encodeNativePath(info.absoluteFilePath()).toStdString();
    // The folder is the user's alone, so what is checked here stays so
    // until it is read.
    if (!isPrivateFolder(encodeNativePath(folder).toStdString())
        || QFileInfo(info.absolutePath()).canonicalFilePath() != QFileInfo(folder).canonicalFilePath())
        return std::nullopt;
    // lstat refuses a link placed in the folder. The size is checked before the read and the
    // length again after it.
    struct stat status { };
    if (::lstat(native.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()
        || status.st_size > kMaxRestartStateBytes)
        return std::nullopt;
    std::string error;
    const std::optional<std::string> bytes = readWholeFile(native, error);
    if (!bytes || bytes->size() > static_cast<std::size_t>(kMaxRestartStateBytes))
        return std::nullopt;
    std::optional<RestartState> state = restartStateFromBytes(QByteArray::fromStdString(*bytes));
    // The file is deleted only after it parses; one that fails stays in the folder.
    if (state)
        ::unlink(native.c_str());
    return state;
}

bool isRegularDrumFile(const QString& path)
{
    struct stat info { };
    // The extension is matched in any case ("A.DRUM" passes), and stat follows links, so a link to
    // a regular file counts.
    return path.endsWith(QStringLiteral(".drum"), Qt::CaseInsensitive)
           && ::stat(encodeNativePath(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

ProgramCall restartCall(const QString& program, const QString& stateFile)
{
    // The option and the state file are two separate arguments: "--" followed by kRestoreOption,
    // then the path.
    return ProgramCall{program, {QStringLiteral("--") + kRestoreOption, stateFile}, QString(), false};
}
