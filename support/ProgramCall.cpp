#include "ProgramCall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString reasonOf(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

} // namespace

int errorNumberFromReason(const QString& reason)
{
    for (int candidate = 1; candidate < 134; ++candidate) {
        if (reason.endsWith(reasonOf(candidate)))
            return candidate;
    }
    return EIO;
}

ProgramCall commandWithFile(const QString& commandText, const QString& filePath)
{
    QStringList words = QProcess::splitCommand(commandText);
    ProgramCall call;
    if (!words.isEmpty())
        call.program = words.takeFirst();
    call.arguments = words;
    call.arguments << filePath;
    return call;
}

int programStartError(const QString& program, const QString& workingDirectory)
{
    if (program.isEmpty())
        return ENOENT;
    QString path = program;
    if (!program.contains(QLatin1Char('/'))) {
        path = QStandardPaths::findExecutable(program);
        return path.isEmpty() ? ENOENT : 0;
    }
    if (QFileInfo(path).isRelative() && !workingDirectory.isEmpty())
        path = QDir(workingDirectory).filePath(path);
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return errno;
    if (S_ISDIR(info.st_mode))
        return EACCES;
    if (::access(native.constData(), X_OK) != 0)
        return errno;
    return 0;
}

StartResult startDetachedProgram(const ProgramCall& call)
{
    StartResult result;
    result.errorNumber = programStartError(call.program, call.workingDirectory);
    if (result.errorNumber != 0) {
        result.errorText = reasonOf(result.errorNumber);
        return result;
    }
    QProcess process;
    process.setProgram(call.program);
    process.setArguments(call.arguments);
    if (!call.workingDirectory.isEmpty())
        process.setWorkingDirectory(call.workingDirectory);
    // A detached program never holds the caller's terminal or pipes.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    result.started = process.startDetached(&result.pid);
    if (!result.started) {
        result.errorNumber = errorNumberFromReason(process.errorString());
        result.errorText = reasonOf(result.errorNumber);
    }
    return result;
}

QString startFailureText(const ProgramCall& call, const StartResult& result)
{
    const QString program = call.program.isEmpty() ? QStringLiteral("(no program set)") : call.program;
    return QStringLiteral("Could not start %1: %2").arg(program, result.errorText);
}
