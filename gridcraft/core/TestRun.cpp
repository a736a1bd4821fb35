#include "TestRun.h"

#include "FileUtils.h"
#include "ProcessRunner.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kNoTimeSig = QStringLiteral("-notimesig");

// A box shows only so much; a compiler's last lines hold its verdict.
constexpr qsizetype kShownOutputLines = 30;

QString lastLines(const QString& text, qsizetype count)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() <= count)
        return lines.join(QStringLiteral("\n"));
    return QStringLiteral("...\n") + lines.mid(lines.size() - count).join(QStringLiteral("\n"));
}
} // namespace

QString testFilePath(const CompilerPaths& paths)
{
    return gfnAddBackslash(paths.gsCompilerFolder) + kTestFileName;
}

bool writeTestFile(const QString& path, const QString& header, const QString& rawLine)
{
    gsbDeleteFile(path);
    // Appending to an old file that would not go away leaves a stale test.
    if (QFileInfo::exists(path))
        return false;
    return gsbAppendToFile(header, path) && gsbAppendToFile(kTestRawPrefix + rawLine, path)
           && gsbAppendToFile(kTestRudimentLine, path);
}

ProgramCall compilerCall(const QString& compilerFolder, const QString& drumFile)
{
    return compilerProgramCall(compilerFolder, {kNoTimeSig}, drumFile);
}

QString compilerFailureText(int exitCode, bool crashed, const QString& output)
{
    QString text = QString::fromStdString(compilerEndText(exitCode, crashed));
    const QString shown = lastLines(output, kShownOutputLines);
    if (!shown.isEmpty())
        text += QStringLiteral("\n\n") + shown;
    return text;
}

TestRun::TestRun(QObject* parent) : QObject(parent) {}

TestRun::Result TestRun::start(const CompilerPaths& paths, const QString& header,
                               const QString& rawLine)
{
    Result result;
    const QString path = testFilePath(paths);
    if (!writeTestFile(path, header, rawLine)) {
        result.outcome = Outcome::FileNotWritten;
        result.message = QStringLiteral("The test file %1 could not be written, so the test was not started.")
                             .arg(QDir::toNativeSeparators(path));
        return result;
    }
    const ProgramCall call = compilerCall(paths.gsCompilerFolder, path);
    auto* runner = new ProcessRunner(this);
    connect(runner, &ProcessRunner::finished, this,
            [this, runner](int exitCode, bool crashed) { onFinished(runner, exitCode, crashed); });
    if (!runner->start(call)) {
        result.outcome = Outcome::CompilerNotStarted;
        result.message = startFailureText(call, runner->startFailure());
        delete runner;
    }
    return result;
}

int TestRun::runningCount() const
{
    int count = 0;
    for (const ProcessRunner* runner : findChildren<ProcessRunner*>(QString(), Qt::FindDirectChildrenOnly))
        count += runner->isRunning() ? 1 : 0;
    return count;
}

void TestRun::onFinished(ProcessRunner* runner, int exitCode, bool crashed)
{
    const QString output = runner->capturedText();
    runner->deleteLater();
    if (crashed || exitCode != 0)
        Q_EMIT compilerFailed(compilerFailureText(exitCode, crashed, output));
    Q_EMIT compilerEnded(exitCode, crashed);
}
