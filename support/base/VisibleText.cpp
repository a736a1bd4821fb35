/*
 * Walks UTF-8 text one sequence at a time, with lengths from utf8SequenceLength. It copies shown
 * code points unchanged and writes control characters and U+2028/U+2029 as hex escapes. A byte
 * that starts no well-formed sequence is escaped or kept, as `invalid` asks.
 */
#include "support/base/VisibleText.h"

#include "support/base/LegacyText.h"

namespace {
constexpr char kHexDigits[] = "0123456789abcdef";

void appendEscape(std::string& out, char kind, unsigned value, int digits)
{
    out += '\\';
    out += kind;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kHexDigits[(value >> shift) & 15];
}

// The code point of the well-formed sequence of `length` bytes at `at`.
char32_t codePointAt(std::string_view text, std::size_t at, std::size_t length)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    // The mask is picked by sequence length. Example: C2 85 gives (0x02 << 6) | 0x05 = 0x85.
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = byte(0) & kLeadMask[length];
    for (std::size_t k = 1; k < length; ++k)
        code = (code << 6) | (byte(k) & 0x3F);
    return code;
}

bool isShownAsEscape(char32_t code)
{
    return code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}
} // namespace

std::string visibleText(std::string_view text, InvalidUtf8 invalid)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceLength(text, at);
        // Length 0 marks a byte that starts no well-formed sequence. Only that byte is consumed,
        // so reading picks up again at the next byte.
        if (length == 0) {
            const auto byte = static_cast<unsigned char>(text[at]);
            if (invalid == InvalidUtf8::Keep)
                out += text[at];
            else
                appendEscape(out, 'x', byte, 2);
            ++at;
            continue;
        }
        const char32_t code = codePointAt(text, at, length);
        if (!isShownAsEscape(code))
            out.append(text, at, length);
        else if (code < 0x80)
            appendEscape(out, 'x', code, 2);
        else
            appendEscape(out, 'u', code, 4);
        at += length;
    }
    return out;
}
