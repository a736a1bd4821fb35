#pragma once
// The RAW definitions of a .drum file's bytes, found by the compiler's own
// statement rules (DrumStatements.h), and the file's new bytes with one
// definition's notes replaced or a definition added. Every byte that is not
// the definition's own stays as it was, line ends included.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct RawDefinition {
    std::string name;           // as written between the brackets, trimmed of blanks
    std::size_t tokenCount = 0; // the pieces of its notes split at ","; 0 when there are none
    int lineNumber = 0;         // counted from 1
    // Byte offsets in the file's text: the notes (trimmed of blanks; where
    // notes go right after the "=" when there are none) and the place just
    // after the line's line end (the end of the text on a last line without one).
    std::size_t notesBegin = 0;
    std::size_t notesEnd = 0;
    std::size_t lineEnd = 0;
};

// Every "RAW [name]=..." statement, in file order, also where several share
// a line with other statements. A RAW statement without a name or an "="
// (which the compiler refuses) is none.
std::vector<RawDefinition> findRawDefinitions(std::string_view text);

// The first definition named `name` (letter case ignored, as the compiler
// names rudiments); nullptr when there is none.
const RawDefinition* findRawDefinition(const std::vector<RawDefinition>& definitions, std::string_view name);

// The file's own line end: that of its first line ("\r\n" or "\n"); CR LF
// for a text without one, as the programs write their files.
std::string_view lineEndOf(std::string_view text);

// The text with the notes of `definition` (found in this same text)
// replaced by `notes`.
std::string replaceRawNotes(std::string_view text, const RawDefinition& definition, std::string_view notes);

// The text with the line "RAW [name]=notes" added after the line of its last
// RAW definition, or at the end when it has none, in the text's own line end.
std::string addRawDefinition(std::string_view text, std::string_view name, std::string_view notes);

// A new file: the header (its own line breaks kept), the definition and the
// line that plays it, each ended by CR LF, as the builder's test file is laid out.
std::string newDrumFile(std::string_view header, std::string_view name, std::string_view notes);

// Why the compiler could not take a rudiment name in "RAW [name]=" and in
// a play line "[name]".
enum class RudimentNameProblem {
    None,
    Empty,            // nothing but blanks
    Bracket,          // "]" ends the name early
    Semicolon,        // ";" ends the statement
    LineBreak,        // a carriage return or a line feed ends the line
    ControlCharacter, // another control character
    EdgeBlanks,       // leading or trailing blanks are dropped when the file is read
};
RudimentNameProblem checkRudimentName(std::string_view name);
