/*
 * Builds what Make & Play hands to the compiler and the texts it shows. Each function is one call
 * into the support helpers plus some joining of text, and no state is kept between calls.
 */
#include "cuebench/core/MakeAndPlay.h"

#include "support/CompileRun.h"
#include "support/CompilerFolder.h"
#include "cuebench/core/DrumFileList.h"
#include "support/NumberText.h"

QString ConvertDrumFileNameToMID(const QString& OrigFile)
{
    return compiledMidiFile(OrigFile);
}

ProgramCall gfnCompileDrumFile(const QString& compilerFolder, const QString& file, bool capture)
{
    const QStringList switches = capture ? QStringList{kNoWaitSwitch, kNoPlaySwitch} : QStringList();
    return compilerProgramCall(compilerFolder, switches, file);
}

QString compilerStartFailureText(const ProgramCall& call, const StartResult& result)
{
    return kCreateProcessFailed + QString::number(result.errorNumber) + QStringLiteral("\n\n")
           + startFailureText(call, result);
}

QString startupHintText()
{
    // Centres the hint in 80 columns by giving it 40 blanks less half its length, rounded half to
    // even. The 28-character hint gets 40 − 14 = 26 blanks. If the rounding gives no value, no
    // blanks are added.
    const int blanks = toInt16HalfEven(40 - kStartupHint.size() / 2.0).value_or(0);
    return QString(12, QLatin1Char('\n')) + QString(blanks, QLatin1Char(' ')) + kStartupHint;
}

QString runHeading(const QString& file, const QDateTime& when)
{
    return QStringLiteral("--- %1, %2 ---").arg(file, when.toString(kDrumDateFormat));
}
