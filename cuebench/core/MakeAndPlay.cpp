#include "MakeAndPlay.h"

#include "CompilerFolder.h"
#include "DrumFileList.h"
#include "NumberText.h"
#include "ProcessRunner.h"

QString ConvertDrumFileNameToMID(const QString& OrigFile)
{
    return OrigFile.left(qMax<qsizetype>(0, OrigFile.size() - 5)) + QStringLiteral(".mid");
}

CompileCommand gfnCompileDrumFile(const QString& compilerFolder, const QString& file, bool capture)
{
    const QStringList switches = capture ? QStringList{kNoWaitSwitch, kNoPlaySwitch} : QStringList();
    CompileCommand command;
    command.call = compilerProgramCall(compilerFolder, switches, file);
    command.commandLine = command.call.program + QLatin1Char(' ');
    if (capture)
        command.commandLine += switches.join(QLatin1Char(' ')) + QLatin1Char(' ');
    command.commandLine += QStringLiteral(" \"") + file + QLatin1Char('"');
    return command;
}

QString compilerStartFailureText(const ProgramCall& call, const StartResult& result)
{
    return kCreateProcessFailed + QString::number(result.errorNumber) + QStringLiteral("\n\n")
           + startFailureText(call, result);
}

QString startupHintText()
{
    const int blanks = toInt16HalfEven(40 - kStartupHint.size() / 2.0).value_or(0);
    return QString(12, QLatin1Char('\n')) + QString(blanks, QLatin1Char(' ')) + kStartupHint;
}

QString runHeading(const QString& file, const QDateTime& when)
{
    return QStringLiteral("--- %1, %2 ---").arg(file, when.toString(kDrumDateFormat));
}
