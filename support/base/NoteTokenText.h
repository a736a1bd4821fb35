#pragma once
// The note token: one note of a RAW line ("48X", "C7>B+D"). The one reader
// and writer of tokens, shared by the pattern builder and the compiler.
// No Qt here, so the compiler can start light; NoteToken.h adds QString forms.
#include <cstdint>
#include <string>
#include <string_view>

struct NoteValue {
    std::int16_t type = 1;   // 1 to 15, written "1" to "9", "A" to "F"
    std::int16_t volume = 1; // 0 to 9; 0 is silent
    bool flammed = false;
    std::int16_t voices = 1; // voice A = 1, B = 2, ... F = 32
    bool operator==(const NoteValue&) const = default;
};

enum class TokenError { None, InvalidVoice, InvalidNoteType };

struct TokenRead {
    TokenError error = TokenError::None;
    NoteValue value; // meaningful only without error
};

// Reads a token leniently: any case; volume 0 when its digit is missing; a
// flam when the note part has three characters and the third is not "0";
// an empty voice part gives no voice.
TokenRead readNoteToken(std::string_view token);

// The canonical pieces of a token.
struct NoteTokenParts {
    char typeChar = '1';
    std::int16_t volume = 0; // forced to 0 when no voice is set
    bool flammed = false;
    std::string voicePart; // ">B+D"; empty for voice A alone or no voice
};
NoteTokenParts makeNoteTokenParts(const NoteValue& note);
// Appends the canonical token.
void appendNoteToken(std::string& out, const NoteValue& note);

inline constexpr int kVoiceCount = 6; // A to F
