#pragma once
// How the lines of a .drum file divide into statements, the one rule for the
// compiler and for the builder, which finds and rewrites RAW definitions in a
// user's file. A line is trimmed of blanks; one that then starts with "'" is
// a comment; otherwise it holds statements separated by ";", each trimmed of
// blanks, empty ones skipped. A statement is a play line ("[name]..."), or a
// keyword (letters, any case) followed by a blank or "[": SET or RAW.
#include "support/base/AsciiText.h"

#include <string>
#include <string_view>

// Calls `statement` with each statement of one line (given without its line
// end), in order. The views point into `line`.
template <typename Statement>
void forEachStatement(std::string_view line, Statement&& statement)
{
    const std::string_view content = trimBlanks(line);
    if (content.empty() || content.front() == '\'')
        return;
    std::string_view rest = content;
    while (true) {
        const std::size_t semicolon = rest.find(';');
        const std::string_view piece = trimBlanks(rest.substr(0, semicolon));
        if (!piece.empty())
            statement(piece);
        if (semicolon == std::string_view::npos)
            break;
        rest.remove_prefix(semicolon + 1);
    }
}

enum class StatementKind { Play, Set, Raw, Unknown };

struct StatementParts {
    StatementKind kind = StatementKind::Unknown;
    std::string_view rest; // after the keyword, trimmed; the whole statement for a play line
};

// What a (non-empty, trimmed) statement is.
StatementParts classifyStatement(std::string_view statement);

enum class RawDefinitionError {
    None,
    NoName,   // no "[name]" with a name that is more than blanks
    NoEquals, // the name is not followed by "="
};

struct RawDefinitionParts {
    RawDefinitionError error = RawDefinitionError::None;
    std::string_view name;   // within the brackets, trimmed of blanks
    std::string_view equals; // the "=" itself (a view of one character), when there is one
    std::string_view line;   // the notes after "=", trimmed of blanks
};

// The parts of a RAW definition from the text after its keyword
// ("[name]=notes"). The views point into `definition`.
RawDefinitionParts splitRawDefinition(std::string_view definition);
