// Fuzz target for finding and rewriting RAW definitions in .drum bytes:
// whatever the bytes, every span lies inside the text, a replaced
// definition reads back with its new notes and every other byte kept, and an
// added definition is found after all the others.
#include "support/base/RawDefinitions.h"

#include <cstdint>
#include <cstdlib>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<RawDefinition> definitions = findRawDefinitions(text);
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        const RawDefinition& definition = definitions[i];
        check(definition.notesBegin <= definition.notesEnd && definition.notesEnd <= definition.lineEnd
              && definition.lineEnd <= text.size());
        const std::string replaced = replaceRawNotes(text, definition, "48X,11");
        check(replaced.compare(0, definition.notesBegin, text.substr(0, definition.notesBegin)) == 0);
        check(std::string_view(replaced).substr(definition.notesBegin + 6) == text.substr(definition.notesEnd));
        const std::vector<RawDefinition> again = findRawDefinitions(replaced);
        check(again.size() == definitions.size() && again[i].name == definition.name && again[i].tokenCount == 2);
    }
    const std::string added = addRawDefinition(text, "fuzz", "45");
    const std::vector<RawDefinition> withNew = findRawDefinitions(added);
    check(withNew.size() == definitions.size() + 1 && withNew.back().name == "fuzz");
    return 0;
}
