/*
 * Writes the TEST file, runs the compiler on it, and turns how the compile ended into a player to
 * start or a message. start writes the file from the header and the RAW line, builds the compiler
 * call and starts a CompileRun owned by the TestRun. When that run finishes, the TestRun emits
 * playerReady or compilerFailed, then compilerEnded. The free functions build the pieces: the file
 * path and text, a song's SET statements as a header, the compiler and player calls, and the
 * failure text.
 */
#include "gridcraft/core/TestRun.h"

#include "support/base/AsciiText.h"
#include "support/CompileRun.h"
#include "support/base/DrumStatements.h"
#include "support/IniFile.h"
#include "support/base/IniSettings.h"
#include "support/NativePath.h"
#include "gridcraft/core/RawDefinitionFile.h"
#include "support/base/RawDefinitions.h"
#include "support/TextUtils.h"
#include "support/base/WholeFile.h"

#include <QDir>
#include <QStringList>

#include <string>
#include <string_view>

namespace {
const QString kNoTimeSig = QStringLiteral("-notimesig");

// A box shows only so much; a compiler's last lines hold its verdict.
constexpr qsizetype kShownOutputLines = 30;

// Keeps at most `count` lines of CR LF text and joins them with line feeds. Trailing empty lines
// are dropped first, so "a\r\nb\r\n" gives "a\nb". Empty text gives "", and a longer text starts
// with "..." before its last `count` lines.
QString lastLines(const QString& text, qsizetype count)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() <= count)
        return lines.join(QStringLiteral("\n"));
    return QStringLiteral("...\n") + lines.mid(lines.size() - count).join(QStringLiteral("\n"));
}

// "INTRO=[fill]" or "Transition = x": the rest of a SET statement that
// names another pattern.
bool namesAnotherPattern(std::string_view setting)
{
    // With no '=', find gives npos and the whole setting is the name, so a bare "INTRO" also
    // counts.
    const std::string_view name = trimBlanks(setting.substr(0, setting.find('=')));
    return equalsIgnoringAsciiCase(name, "intro") || equalsIgnoringAsciiCase(name, "transition");
}
} // namespace

QString testFilePath(const CompilerPaths& paths)
{
    return gfnAddBackslash(paths.gsCompilerFolder) + kTestFileName;
}

QString songSettingsHeader(const QByteArray& fileBytes)
{
    QStringList lines;
    std::string_view rest(fileBytes.constData(), std::size_t(fileBytes.size()));
    // Each pass takes one line off `rest`. A line's SET statements, other than intro and
    // transition, are joined with ";" as written. "SET TEMPO=120;SET INTRO=[fill]" keeps "SET
    // TEMPO=120", and a line with none adds nothing.
    while (!rest.empty()) {
        std::string kept;
        forEachStatement(takeLine(rest), [&kept](std::string_view statement) {
            const StatementParts parts = classifyStatement(statement);
            if (parts.kind != StatementKind::Set || namesAnotherPattern(parts.rest))
                return;
            if (!kept.empty())
                kept += ';';
            kept += statement;
        });
        if (!kept.empty())
            lines << decodeLegacyText(QByteArray::fromStdString(kept));
    }
    // Always last, so the header ends with the intro and transition cleared, whatever the song
    // set.
    lines << kNoIntroNoTransition;
    return lines.join(QStringLiteral("\r\n"));
}

QString testFileHeader(const QString& testHeader, const OpenedDefinition* opened)
{
    // No opened definition: the setup's header as it stands.
    if (!opened)
        return testHeader;
    QString error;
    // Only a digest of the file is kept: a song that cannot be read now is
    // tested as a line of its own.
    const std::optional<QByteArray> now = readDrumFile(opened->path, error);
    return now ? songSettingsHeader(*now) : testHeader;
}

QString testFileText(const QString& header, const QString& rawLine)
{
    return QString::fromStdString(
        newDrumFile(header.toStdString(), kTestRudimentName.toStdString(), rawLine.toStdString()));
}

bool writeTestFile(const QString& path, const QString& header, const QString& rawLine)
{
    const std::string bytes = testFileText(header, rawLine).toStdString();
    // The program names this file itself: a link planted in its place is
    // replaced, never written through.
    std::string error;
    // The text goes to the file as UTF-8, which toStdString gives.
    return writeWholeFile(encodeNativePath(path).toStdString(), bytes, error, ReplacingFile::Links::Replace);
}

ProgramCall compilerCall(const QString& compilerFolder, const QString& drumFile)
{
    return compilerProgramCall(compilerFolder, {kNoTimeSig, kNoWaitSwitch, kNoPlaySwitch}, drumFile);
}

ProgramCall testPlayerCall(const CompilerPaths& paths)
{
    // The player command is looked up under the section and key of the "midiplayer" setting in the
    // compiler's INI file.
    constexpr const IniSetting& player = iniSetting("midiplayer");
    const QString command =
        gfnINIgetNoDefault(QLatin1String(player.section.data(), qsizetype(player.section.size())),
                           QLatin1String(player.key.data(), qsizetype(player.key.size())), paths.gsIniFile);
    // The compiled .mid named after the test file is handed to the command as its file.
    ProgramCall call = commandWithFile(command, compiledMidiFile(testFilePath(paths)));
    call.workingDirectory = paths.gsCompilerFolder;
    return call;
}

QString compilerFailureText(int exitCode, bool crashed, const QString& output)
{
    // Status 0 without the success line: what it printed says why.
    QString text = !crashed && exitCode == 0
                       ? QStringLiteral("BEATSMITH.EXE ended without the line \"%1\".")
                             .arg(QLatin1String(kSuccessLine.data(), qsizetype(kSuccessLine.size())))
                       : QString::fromStdString(compilerEndText(exitCode, crashed));
    // An empty output adds nothing, so the message is then just the first part.
    const QString shown = lastLines(output, kShownOutputLines);
    if (!shown.isEmpty())
        text += QStringLiteral("\n\n") + shown;
    return text;
}

TestRun::TestRun(QObject* parent) : QObject(parent) { }

// Result starts as Started with no message; only the two failures below change it.
TestRun::Result TestRun::start(const CompilerPaths& paths, const QString& header, const QString& rawLine)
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
    // Parented to this TestRun, so a compile still running is destroyed with it; several TEST
    // clicks give several runs at once.
    auto* run = new CompileRun(this);
    // `paths` is captured by copy: start returns at once, and the caller's object may be gone when
    // the compile ends.
    connect(run, &CompileRun::finished, this, [this, run, paths](const CompileEnd& end) {
        const QString output = run->capturedText();
        // The output is read first; deleteLater is used because the run is still emitting the
        // signal that called this.
        run->deleteLater();
        if (end.succeeded)
            Q_EMIT playerReady(testPlayerCall(paths));
        else
            Q_EMIT compilerFailed(compilerFailureText(end.exitCode, end.crashed, output));
        // Emitted after the success or failure signal, as the header promises listeners.
        Q_EMIT compilerEnded(end.exitCode, end.crashed);
    });
    if (!run->start(call, path)) {
        result.outcome = Outcome::CompilerNotStarted;
        result.message = startFailureText(call, run->startFailure());
        // A run that never started is deleted at once, which also drops the connection made above.
        delete run;
    }
    return result;
}
