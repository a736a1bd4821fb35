#pragma once
// Songs for the song view's tests, made by the compiler's own code.
#include "beatsmith/core/DrumProgram.h"
#include "beatsmith/core/SongCompiler.h"
#include "playback/SongTiming.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The MIDI bytes that .drum text compiles to, with its own settings.
inline QByteArray songBytes(const std::string& drumText)
{
    std::vector<Diagnostic> errors;
    const DrumProgram program = readDrumProgram(drumText, "song.drum", errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : formatDiagnostic(errors.front()));
    const std::vector<std::uint8_t> bytes = compileSong(program, program.settings, {}, "song.drum");
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Four bars of four quarter notes at 4 beats a minute, 32 times (over two
// hours): long enough never to end while a test looks at it, also on a
// machine so busy that the window's thread hardly runs.
inline QByteArray longSong()
{
    return songBytes("SET TEMPO=4\nSET REPEATS=32\nRAW [r]=18,18,18,18,18,18,18,18,18,18,18,18,18,18,18,18\n[r]\n");
}

inline SongTiming timingOf(const QByteArray& midi)
{
    return SongTiming::read(std::string_view(midi.constData(), std::size_t(midi.size())));
}
