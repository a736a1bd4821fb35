/*
 * Compiles a test file built around a RAW line with the Beatsmith compiler. For the whole line it
 * returns the MIDI and the timing worked out from the parsed notes and the program's settings, or
 * a message saying why the line cannot be played. For one column it compiles a shortened line that
 * ends with that column and returns the MIDI with the tick of its first note. It also reads and
 * writes the audition setting.
 */
#include "gridcraft/core/LinePlay.h"

#include "beatsmith/core/BeatsmithRun.h"
#include "beatsmith/core/Diagnostics.h"
#include "beatsmith/core/DrumProgram.h"
#include "gridcraft/core/RawLine.h"
#include "gridcraft/core/TestRun.h"
#include "support/NoteToken.h"
#include "support/base/BooleanWords.h"
#include "support/base/SongEvents.h"

#include <QSettings>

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
    // A non-empty result from readRawLine means a token was refused. The notes are needed for the
    // timing, so even a line the compiler took gives no song then.
    if (!readRawLine(rawLine.toStdString(), notes).empty()) {
        song.message = QStringLiteral("The line cannot be played: it holds a token the compiler refuses.");
        return song;
    }
    // The program is read again only for its settings; its diagnostics are kept up to the cap and
    // not shown here.
    DiagnosticList diagnostics(kTimingDiagnostics);
    const DrumProgram program = readDrumProgram(text, testFilePath(paths).toStdString(), diagnostics);
    song.timing = lineTiming(notes, program.settings);
    // QByteArray copies the bytes, so the song does not depend on compiled after it returns.
    song.midi = QByteArray(reinterpret_cast<const char*>(compiled.midi.data()), qsizetype(compiled.midi.size()));
    song.succeeded = true;
    return song;
}

std::optional<ColumnSound> compileColumnSound(const CompilerPaths& paths, const QString& header, const QString& rawLine,
                                              int column)
{
    const QStringList tokens = splitRawLine(rawLine);
    // A column outside the line's tokens gives nothing.
    if (column < 0 || column >= tokens.size())
        return std::nullopt;
    QStringList alone;
    // Each earlier token must read cleanly and is rewritten with only its note type kept and the
    // other fields set to 0, false and 0. For column 2, the line becomes two rewritten tokens
    // followed by token 2 unchanged.
    for (int index = 0; index < column; ++index) {
        const TokenRead read = readNoteToken(QStringView(tokens[index]));
        if (read.error != TokenError::None)
            return std::nullopt;
        alone << writeNoteToken(NoteValue{read.value.type, 0, false, 0});
    }
    alone << tokens[column];
    // Later SET lines win: one pass, and no clicks over the note.
    const QString once = header + QStringLiteral("\r\nSET REPEATS=1;SET PLAYBEAT=NO;SET PLAYBAR=NO");
    const std::string text = testFileText(once, alone.join(QLatin1Char(','))).toStdString();
    const CompiledText compiled =
        compileDrumText(text, testFilePath(paths).toStdString(), paths.gsCompilerFolder.toStdString(), true);
    if (!compiled.succeeded)
        return std::nullopt;
    std::optional<std::uint64_t> first;
    SongEventReader reader([&first](const SongEvent& event) {
        // Every event is checked, and the smallest tick of a Note event is kept.
        if (event.kind == SongEvent::Kind::Note && (!first || event.tick < *first))
            first = event.tick;
    });
    // Nothing is returned when the reader rejects the bytes, cannot finish, or saw no note at all.
    if (!reader.feed(compiled.midi.data(), compiled.midi.size()) || !reader.finish() || !first)
        return std::nullopt;
    ColumnSound sound;
    sound.midi = QByteArray(reinterpret_cast<const char*>(compiled.midi.data()), qsizetype(compiled.midi.size()));
    sound.from = std::int64_t(*first);
    return sound;
}

bool auditionSetting()
{
    const QString value = gfnRegGetString(kSettingsOrganisation, kAuditionValue);
    // An empty value, as when the setting was never written, counts as on.
    return value.isEmpty() || isTrueWord(value.toStdString());
}

void setAuditionSetting(bool on)
{
    // Stores the value in the user's native settings under the organisation name.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kSettingsOrganisation);
    settings.setValue(kAuditionValue, on);
}
