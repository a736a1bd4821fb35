// Fuzz target for the patterns.lst reader and the legacy text decoder:
// whatever the bytes, the text is well-formed UTF-8 (the bytes themselves
// when they were), and every record is a line that is neither a comment nor
// blank, split at every broken bar.
#include "support/base/AsciiText.h"
#include "support/base/LegacyText.h"
#include "support/base/PatternListText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = legacyTextToUtf8(bytes);
    if (!isWellFormedUtf8(text))
        std::abort();
    if (isWellFormedUtf8(bytes) && !bytes.starts_with("\xEF\xBB\xBF") && text != bytes)
        std::abort();

    int lastLine = 0;
    for (const PatternLine& line : readPatternList(bytes)) {
        if (line.line <= lastLine || line.fields.empty())
            std::abort();
        lastLine = line.line;
        std::string joined;
        for (const std::string& field : line.fields) {
            if (field.find("\xC2\xA6") != std::string::npos || field.find('\n') != std::string::npos)
                std::abort();
            joined += field;
        }
        if (line.fields.front().starts_with(';') || (trimBlanks(joined).empty() && line.fields.size() == 1))
            std::abort();
    }
    return 0;
}
