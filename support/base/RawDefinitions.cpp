/*
 * Walks the text line by line, splits each line into statements and keeps the RAW ones that split
 * without error, recording byte offsets into that very text. replaceRawNotes and addRawDefinition
 * splice bytes at those offsets, so they must be given the same text findRawDefinitions read.
 * checkRudimentName tests a name against the characters that would end it or its statement.
 */
#include "support/base/RawDefinitions.h"

#include "support/base/AsciiText.h"
#include "support/base/DrumStatements.h"

#include <algorithm>

namespace {
// `part` must be a view into `text`; the pointer difference is its byte offset.
std::size_t offsetIn(std::string_view text, std::string_view part)
{
    return static_cast<std::size_t>(part.data() - text.data());
}

std::string definitionLine(std::string_view name, std::string_view notes)
{
    std::string line = "RAW [";
    line += name;
    line += "]=";
    line += notes;
    return line;
}
} // namespace

std::vector<RawDefinition> findRawDefinitions(std::string_view text)
{
    std::vector<RawDefinition> definitions;
    std::string_view rest = text;
    int lineNumber = 0;
    while (!rest.empty()) {
        const std::string_view line = takeLine(rest);
        ++lineNumber;
        // takeLine has moved `rest` past the line and its line end.
        const std::size_t lineEnd = text.size() - rest.size();
        forEachStatement(line, [&](std::string_view statement) {
            const StatementParts kind = classifyStatement(statement);
            if (kind.kind != StatementKind::Raw)
                return;
            const RawDefinitionParts parts = splitRawDefinition(kind.rest);
            if (parts.error != RawDefinitionError::None)
                return;
            RawDefinition definition;
            definition.name = std::string(parts.name);
            definition.tokenCount =
                parts.line.empty() ? 0 : static_cast<std::size_t>(std::ranges::count(parts.line, ',')) + 1;
            definition.lineNumber = lineNumber;
            if (parts.line.empty()) {
                // With no notes both offsets sit just past "=", so a replacement inserts the notes
                // there.
                definition.notesBegin = definition.notesEnd = offsetIn(text, parts.equals) + 1;
            } else {
                definition.notesBegin = offsetIn(text, parts.line);
                definition.notesEnd = definition.notesBegin + parts.line.size();
            }
            definition.lineEnd = lineEnd;
            definitions.push_back(std::move(definition));
        });
    }
    return definitions;
}

const RawDefinition* findRawDefinition(const std::vector<RawDefinition>& definitions, std::string_view name)
{
    for (const RawDefinition& definition : definitions) {
        if (equalsIgnoringAsciiCase(definition.name, name))
            return &definition;
    }
    return nullptr;
}

std::string_view lineEndOf(std::string_view text)
{
    const std::size_t feed = text.find('\n');
    // Only the first line feed decides: one at offset 0 or without a CR before it means "\n"; a CR
    // LF, or no feed at all, gives "\r\n".
    if (feed != std::string_view::npos && (feed == 0 || text[feed - 1] != '\r'))
        return "\n";
    return "\r\n";
}

std::string replaceRawNotes(std::string_view text, const RawDefinition& definition, std::string_view notes)
{
    std::string result;
    result.reserve(text.size() - (definition.notesEnd - definition.notesBegin) + notes.size());
    result += text.substr(0, definition.notesBegin);
    result += notes;
    result += text.substr(definition.notesEnd);
    return result;
}

std::string addRawDefinition(std::string_view text, std::string_view name, std::string_view notes)
{
    const std::vector<RawDefinition> definitions = findRawDefinitions(text);
    // The new line goes just after the last definition's line, or at the end of a text with none.
    const std::size_t at = definitions.empty() ? text.size() : definitions.back().lineEnd;
    const std::string_view lineEnd = lineEndOf(text);
    // The line before the new one may be a last line without a line end.
    const bool afterEndedLine = at == 0 || text[at - 1] == '\n';
    std::string result(text.substr(0, at));
    if (!afterEndedLine)
        result += lineEnd;
    result += definitionLine(name, notes);
    if (afterEndedLine)
        result += lineEnd;
    result += text.substr(at);
    return result;
}

std::string newDrumFile(std::string_view header, std::string_view name, std::string_view notes)
{
    std::string result(header);
    result += "\r\n";
    result += definitionLine(name, notes);
    result += "\r\n[";
    result += name;
    result += "]\r\n";
    return result;
}

RudimentNameProblem checkRudimentName(std::string_view name)
{
    if (trimBlanks(name).empty())
        return RudimentNameProblem::Empty;
    for (const char c : name) {
        if (c == ']')
            return RudimentNameProblem::Bracket;
        if (c == ';')
            return RudimentNameProblem::Semicolon;
        if (c == '\r' || c == '\n')
            return RudimentNameProblem::LineBreak;
        // Tab passes, and so do bytes from 0x80 up, so UTF-8 letters are allowed in a name.
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            return RudimentNameProblem::ControlCharacter;
    }
    // Checked after the loop, so a name with both a bad character and edge blanks reports the
    // character.
    if (trimBlanks(name).size() != name.size())
        return RudimentNameProblem::EdgeBlanks;
    return RudimentNameProblem::None;
}
