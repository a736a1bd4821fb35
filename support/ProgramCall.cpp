/*
 * Turns ProgramCall's Qt text into spawn's byte form through encodeNativePath, so every text
 * reaches the system as the bytes it names. Around spawn's detached start it adds a readable error
 * text. commandWithFile splits a configured command and appends the file as an absolute path, with
 * the first word becoming the program.
 */
#include "support/ProgramCall.h"

#include "support/NativePath.h"
#include "support/base/Spawn.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
std::string pathBytes(const QString& path)
{
    return encodeNativePath(path).toStdString();
}
} // namespace

QString systemErrorText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString pathForProgram(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return path;
    // Bytes as the system holds them: the current folder's name need not be UTF-8.
    QByteArray folder(4096, '\0');
    // getcwd fails with ERANGE while the buffer is too small. The buffer doubles from 4096 bytes
    // and gives up with a "./" path once a 2 MiB one has also failed.
    while (::getcwd(folder.data(), std::size_t(folder.size())) == nullptr) {
        if (errno != ERANGE || folder.size() > (1 << 20))
            return QStringLiteral("./") + path;
        folder.resize(folder.size() * 2);
    }
    // Only the terminated name that getcwd wrote is kept; the unused rest of the buffer is
    // dropped.
    folder.truncate(qsizetype(std::strlen(folder.constData())));
    if (!folder.endsWith('/'))
        folder += '/';
    return decodeNativePath(folder) + path;
}

ProgramCall commandWithFile(const QString& commandText, const QString& filePath)
{
    ProgramCall call;
    for (const std::string& word : spawn::splitCommand(commandText.toUtf8().toStdString())) {
        const QString text = QString::fromStdString(word);
        // Because arguments are checked as well, an empty quoted first word is replaced by the
        // next word. A command with no words leaves the program empty and the file as the only
        // argument.
        if (call.program.isEmpty() && call.arguments.isEmpty())
            call.program = text;
        else
            call.arguments << text;
    }
    call.arguments << pathForProgram(filePath);
    return call;
}

spawn::Call nativeCall(const ProgramCall& call)
{
    spawn::Call native;
    native.program = pathBytes(call.program);
    for (const QString& argument : call.arguments)
        native.arguments.push_back(pathBytes(argument));
    native.workingDirectory = pathBytes(call.workingDirectory);
    native.inheritChannels = call.inheritChannels;
    return native;
}

StartResult startDetachedProgram(const ProgramCall& call)
{
    StartResult result;
    // spawn's result fills the base part; errorText is set only when the start failed.
    static_cast<spawn::Started&>(result) = spawn::startDetached(nativeCall(call));
    if (!result.started)
        result.errorText = systemErrorText(result.errorNumber);
    return result;
}

QString startFailureText(const ProgramCall& call, const StartResult& result)
{
    const QString program = call.program.isEmpty() ? QStringLiteral("(no program set)") : call.program;
    return QStringLiteral("Could not start %1: %2").arg(program, result.errorText);
}
