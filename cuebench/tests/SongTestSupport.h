#pragma once
// Songs for the song view's tests, made by the compiler's own code.
#include "beatsmith/core/DrumProgram.h"
#include "beatsmith/core/SongCompiler.h"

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
