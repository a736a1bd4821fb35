// Fuzz target for the INI reader and writer: whatever the file holds, a
// written key reads back, writing it again changes nothing, and a key of
// another section is left alone.
#include "support/base/IniText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> otherBefore = initext::lookup(content, "midi", "timesig");

    const std::string written = initext::withValue(content, "program", "midiplayer", "fluidsynth -q");
    if (initext::storedValue(written, "PROGRAM", "MidiPlayer") != "fluidsynth -q")
        std::abort();
    if (initext::lookup(written, "midi", "timesig") != otherBefore)
        std::abort();
    if (initext::withValue(written, "program", "midiplayer", "fluidsynth -q") != written)
        std::abort();
    return 0;
}
