/*
 * Reads and writes note tokens. readNoteToken cuts a token at ">" into a note part and a voice
 * part, turns the voice items joined by "+" into a bit mask, then takes type, volume digit and
 * flam from the note part. makeNoteTokenParts goes the other way into canonical pieces, and
 * appendNoteToken joins them as type, volume, an optional "X" and the voice part.
 */
#include "support/base/NoteTokenText.h"

#include "support/base/AsciiText.h"

namespace {
// A voice item is accepted when, compared as text, it lies from "A" to "F";
// it names the voice of its first character ("AB" names A, "F1" is above F).
bool acceptVoiceItem(std::string_view item, std::int16_t& mask)
{
    if (item.empty())
        return false;
    const char first = upperAscii(item[0]);
    if (first < 'A' || first > 'F' || (first == 'F' && item.size() > 1))
        return false;
    // The bit index is the letter's distance from "A": "C" sets bit 2, value 4, the same weight
    // NoteValue gives voice C.
    mask = static_cast<std::int16_t>(mask | (1 << (first - 'A')));
    return true;
}

// Maps "1" to "9" onto 1 to 9 and "A" to "F", in any case, onto 10 to 15; "0" and any other
// character give 0, which the caller reports as an invalid type.
int typeOf(char c)
{
    c = upperAscii(c);
    if (c >= '1' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}
} // namespace

TokenRead readNoteToken(std::string_view token)
{
    TokenRead read;
    std::string_view notePart = token;
    read.value.voices = 1;
    // Without ">" the note keeps voice A alone (mask 1); with it the mask starts at 0, so a bare
    // ">" gives no voice. "C7>B+D" yields the items "B" and "D", mask 2 | 8 = 10.
    if (const std::size_t mark = token.find('>'); mark != std::string_view::npos) {
        notePart = token.substr(0, mark);
        std::string_view voicePart = token.substr(mark + 1);
        read.value.voices = 0;
        while (!voicePart.empty()) {
            const std::size_t plus = voicePart.find('+');
            const std::string_view item = voicePart.substr(0, plus);
            if (!acceptVoiceItem(item, read.value.voices)) {
                read.error = TokenError::InvalidVoice;
                return read;
            }
            if (plus == std::string_view::npos)
                break;
            voicePart = voicePart.substr(plus + 1);
            if (voicePart.empty()) { // a trailing "+" leaves an empty item
                read.error = TokenError::InvalidVoice;
                return read;
            }
        }
    }
    const int type = notePart.empty() ? 0 : typeOf(notePart[0]);
    if (type == 0) {
        read.error = TokenError::InvalidNoteType;
        return read;
    }
    read.value.type = static_cast<std::int16_t>(type);
    // Only a digit in second place is a volume: "4" reads volume 0 and "48X" reads volume 8.
    read.value.volume = notePart.size() >= 2 && notePart[1] >= '0' && notePart[1] <= '9'
                            ? static_cast<std::int16_t>(notePart[1] - '0')
                            : 0;
    // Only a note part of exactly three characters can be flammed: "48X" is, "480" and "48X9" are
    // not.
    read.value.flammed = notePart.size() == 3 && notePart[2] != '0';
    return read;
}

NoteTokenParts makeNoteTokenParts(const NoteValue& note)
{
    NoteTokenParts parts;
    // 55 is 'A' minus 10, so type 12 becomes 'C'.
    parts.typeChar = note.type < 10 ? static_cast<char>('0' + note.type) : static_cast<char>(note.type + 55);
    parts.volume = note.volume;
    parts.flammed = note.flammed;
    if (note.voices == 0) {
        parts.volume = 0; // a note of no voice is a silent note of voice A
    } else if (note.voices != 1) {
        // Twelve bytes hold the longest part, all six voices: ">" plus six letters plus five "+".
        char text[2 * kVoiceCount] = {'>'};
        std::size_t length = 1;
        for (int voice = 0; voice < kVoiceCount; ++voice) {
            if (note.voices & (1 << voice)) {
                if (length > 1)
                    text[length++] = '+';
                text[length++] = static_cast<char>('A' + voice);
            }
        }
        parts.voicePart.assign(text, length);
    }
    return parts;
}

void appendNoteToken(std::string& out, const NoteValue& note)
{
    const NoteTokenParts parts = makeNoteTokenParts(note);
    out += parts.typeChar;
    // The volume is written as decimal digits, so a NoteValue of volume 8 writes "8".
    out += std::to_string(parts.volume);
    if (parts.flammed)
        out += 'X';
    out += parts.voicePart;
}
