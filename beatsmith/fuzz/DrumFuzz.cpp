// Fuzz target for the .drum reader: whatever the file holds, every message
// names a line of the file, every play step a rudiment, and every note is
// one the MIDI writer can take.
#include "beatsmith/core/DrumProgram.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Diagnostic> diagnostics;
    const DrumProgram program = readDrumProgram(text, "fuzz.drum", diagnostics);

    // takeLine's count: a last line without its line end counts too.
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n') + (text.ends_with('\n') ? 0 : 1));
    for (const Diagnostic& diagnostic : diagnostics) {
        if (diagnostic.line < 0 || diagnostic.line > lines || diagnostic.text.empty())
            std::abort();
    }
    const auto rudimentCount = static_cast<int>(program.rudiments.size());
    for (const PlayStep& step : program.playList) {
        if (step.rudiment < 0 || step.rudiment >= rudimentCount)
            std::abort();
    }
    for (int index = 0; index < rudimentCount; ++index) {
        const Rudiment& rudiment = program.rudiments[static_cast<std::size_t>(index)];
        if (rudiment.notes.empty() || program.findRudiment(rudiment.name) != index)
            std::abort();
        for (const PackedNote note : rudiment.notes) {
            if (note.type() < 1 || note.type() > 15 || note.volume() > 9)
                std::abort();
        }
    }
    return 0;
}
