#include "gridcraft/core/LinePlay.h"

#include "beatsmith/core/BeatsmithRun.h"
#include "beatsmith/core/Diagnostics.h"
#include "beatsmith/core/DrumProgram.h"
#include "gridcraft/core/TestRun.h"

#include <string>
#include <vector>

namespace {
// The compiler keeps only so many messages; a box shows the first ones.
constexpr int kTimingDiagnostics = 10;
} // namespace

LineSong compileTestLine(const CompilerPaths& paths, const QString& header, const QString& rawLine)
{
    LineSong song;
    const std::string text = testFileText(header, rawLine).toStdString();
    const std::string folder = paths.gsCompilerFolder.toStdString();
    // The file name TEST compiles: the compiler's messages name it, and
    // the song's track is named after it.
    const CompiledText compiled = compileDrumText(text, testFilePath(paths).toStdString(), folder, true);
    if (!compiled.succeeded) {
        song.message = QStringLiteral("The line cannot be played.\n\n") + QString::fromStdString(compiled.messages);
        return song;
    }
    std::vector<PackedNote> notes;
    if (!readRawLine(rawLine.toStdString(), notes).empty()) {
        song.message = QStringLiteral("The line cannot be played: it holds a token the compiler refuses.");
        return song;
    }
    DiagnosticList diagnostics(kTimingDiagnostics);
    const DrumProgram program = readDrumProgram(text, testFilePath(paths).toStdString(), diagnostics);
    song.timing = lineTiming(notes, program.settings);
    song.midi = QByteArray(reinterpret_cast<const char*>(compiled.midi.data()), qsizetype(compiled.midi.size()));
    song.succeeded = true;
    return song;
}
