/*
 * Decodes patterns.lst to UTF-8, counts every line but skips comment and blank ones, and cuts each
 * other line at every broken bar into fields with their starting columns.
 */
#include "support/base/PatternListText.h"

#include "support/base/AsciiText.h"
#include "support/base/LegacyText.h"

namespace {
// Matched after decoding, so a Windows-1252 file's single-byte bar has become these two bytes.
constexpr std::string_view kBrokenBar = "\xC2\xA6"; // U+00A6 in UTF-8
} // namespace

std::vector<PatternLine> readPatternList(std::string_view bytes)
{
    std::vector<PatternLine> lines;
    const std::string text = legacyTextToUtf8(bytes);
    std::string_view rest = text;
    int lineNumber = 0;
    while (!rest.empty()) {
        ++lineNumber;
        std::string_view line = takeLine(rest);
        if (line.starts_with(';') || trimBlanks(line).empty())
            continue;
        PatternLine& record = lines.emplace_back();
        record.line = lineNumber;
        const char* const lineStart = line.data();
        while (true) {
            const std::size_t bar = line.find(kBrokenBar);
            record.fields.emplace_back(line.substr(0, bar));
            // In "a¦b" the bar takes two bytes, so "b" starts at column 4.
            record.columns.push_back(static_cast<int>(line.data() - lineStart) + 1);
            if (bar == std::string_view::npos)
                break;
            line.remove_prefix(bar + kBrokenBar.size());
        }
    }
    return lines;
}
