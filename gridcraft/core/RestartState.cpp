#include "RestartState.h"

#include "NativePath.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
const QString kFormat = QStringLiteral("gridcraft-restart-1");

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
                                  {QStringLiteral("file"), base64(state.opened->fileBytes)},
                                  {QStringLiteral("saved"), state.opened->savedLine}});
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<RestartState> restartStateFromBytes(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("format")).toString() != kFormat
        || !object.value(QStringLiteral("line")).isString() || !object.value(QStringLiteral("header")).isString())
        return std::nullopt;
    RestartState state;
    state.rawLine = object.value(QStringLiteral("line")).toString();
    state.testHeader = object.value(QStringLiteral("header")).toString();
    const QJsonValue opened = object.value(QStringLiteral("opened"));
    if (opened.isUndefined())
        return state;
    const QJsonObject fields = opened.toObject();
    const std::optional<QByteArray> path = fromBase64(fields.value(QStringLiteral("path")));
    const std::optional<QByteArray> name = fromBase64(fields.value(QStringLiteral("name")));
    const std::optional<QByteArray> file = fromBase64(fields.value(QStringLiteral("file")));
    const QJsonValue saved = fields.value(QStringLiteral("saved"));
    if (!path || path->isEmpty() || !name || !file || !saved.isString())
        return std::nullopt;
    state.opened = OpenedDefinition{decodeNativePath(*path), name->toStdString(), *file, saved.toString()};
    return state;
}

QString restartFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QString writeRestartFile(const RestartState& state, const QString& folder)
{
    // A temporary file is created for its owner alone (0600).
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("gridcraft-restart-XXXXXX.json")));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    const QByteArray bytes = restartStateBytes(state);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        return {};
    }
    file.close();
    return file.fileName();
}

std::optional<RestartState> takeRestartFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<RestartState> state = restartStateFromBytes(file.readAll());
    file.close();
    if (state)
        file.remove();
    return state;
}

ProgramCall restartCall(const QString& program, const QString& stateFile)
{
    return ProgramCall{program, {QStringLiteral("--") + kRestoreOption, stateFile}, QString(), false};
}
