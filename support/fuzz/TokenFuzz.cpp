// Fuzz target for the note token reader: every token it accepts writes back
// to a canonical token that reads as the same note.
#include "support/base/NoteTokenText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TokenRead read = readNoteToken(std::string_view(reinterpret_cast<const char*>(data), size));
    if (read.error != TokenError::None)
        return 0;
    const NoteValue& note = read.value;
    if (note.type < 1 || note.type > 15 || note.volume < 0 || note.volume > 9 || note.voices < 0 || note.voices > 63)
        std::abort();
    std::string token;
    appendNoteToken(token, note);
    const TokenRead again = readNoteToken(std::string_view(token));
    // A note of no voice is written as a silent note of voice A.
    const NoteValue expected = note.voices == 0 ? NoteValue{note.type, 0, note.flammed, 1} : note;
    if (again.error != TokenError::None || again.value != expected)
        std::abort();
    return 0;
}
