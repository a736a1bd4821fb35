// Fuzz target for the MIDI events reader: any bytes, read whole or a few at
// a time, give the same events and the same verdict, in time order.
#include "support/base/SongEvents.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> whole;
    std::uint64_t lastTick = 0;
    SongEventReader reader([&](const SongEvent& event) {
        if (event.tick < lastTick || event.beat < 1 || event.bar < 1)
            std::abort();
        lastTick = event.tick;
        whole.push_back(songEventLine(event));
    });
    reader.feed(data, size);
    const bool read = reader.finish();

    std::vector<std::string> pieces;
    SongEventReader again([&](const SongEvent& event) { pieces.push_back(songEventLine(event)); });
    for (std::size_t at = 0; at < size; at += 3)
        again.feed(data + at, std::min<std::size_t>(3, size - at));
    if (again.finish() != read || again.error() != reader.error() || pieces != whole)
        std::abort();
    return 0;
}
