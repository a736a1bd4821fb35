/*
 * Classifies single statements and splits RAW definitions. Both return views into the given text,
 * so the caller's string must outlive the results. Keywords are upper-cased before the comparison,
 * so "set" and "Set" both count as SET.
 */
#include "support/base/DrumStatements.h"

namespace {
bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
} // namespace

StatementParts classifyStatement(std::string_view statement)
{
    if (!statement.empty() && statement.front() == '[')
        return {StatementKind::Play, statement};
    std::size_t length = 0;
    while (length < statement.size() && isLetter(statement[length]))
        ++length;
    const std::string keyword = upperAscii(statement.substr(0, length));
    const std::string_view rest = statement.substr(length);
    // A keyword must be followed by a blank or "[": "SETX" and a bare "SET" are Unknown, while
    // "raw[a]=x" is Raw with the rest "[a]=x".
    const bool separated = !rest.empty() && (isBlank(rest.front()) || rest.front() == '[');
    if (separated && keyword == "SET")
        return {StatementKind::Set, trimBlanks(rest)};
    if (separated && keyword == "RAW")
        return {StatementKind::Raw, trimBlanks(rest)};
    return {StatementKind::Unknown, statement};
}

RawDefinitionParts splitRawDefinition(std::string_view definition)
{
    RawDefinitionParts parts;
    const std::size_t close = definition.find(']');
    if (definition.empty() || definition.front() != '[' || close == std::string_view::npos) {
        parts.error = RawDefinitionError::NoName;
        return parts;
    }
    // The first "]" closes the name: "[ a ] = x" gives the name "a", the equals "=" and the line
    // "x".
    parts.name = trimBlanks(definition.substr(1, close - 1));
    if (parts.name.empty()) {
        parts.error = RawDefinitionError::NoName;
        return parts;
    }
    const std::string_view afterName = trimBlanks(definition.substr(close + 1));
    if (afterName.empty() || afterName.front() != '=') {
        parts.error = RawDefinitionError::NoEquals;
        return parts;
    }
    parts.equals = afterName.substr(0, 1);
    parts.line = trimBlanks(afterName.substr(1));
    return parts;
}
