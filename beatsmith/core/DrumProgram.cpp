/*
 * Turns the text of a .drum file into a DrumProgram of settings, rudiments and a play list, with
 * each error placed by line and byte column. readDrumProgram feeds the text line by line to a
 * Reader. The Reader splits each line into statements and sends SET, RAW and play statements to
 * their own readers, keeping plays of rudiments not yet defined as pending. After the last line,
 * finish resolves those plays and drops the steps that stay unresolved, and take hands over the
 * program. Errors found while reading lines and errors found in finish are gathered apart, then
 * merged by line number into the caller's list.
 */
#include "beatsmith/core/DrumProgram.h"

#include "support/base/AsciiText.h"
#include "support/base/DrumStatements.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <unordered_set>

namespace {
// Shows a text in quotes, cut to at most 40 bytes plus "...". A byte whose top two bits are 10
// continues a UTF-8 character, so the cut steps back over such bytes. If bytes 39 and 40 form one
// two-byte character, cut becomes 39 and the message shows 39 bytes.
std::string quoted(std::string_view text)
{
    constexpr std::size_t kShown = 40;
    if (text.size() > kShown) {
        // Cut before a character, not inside one.
        std::size_t cut = kShown;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        return inQuotes(std::string(text.substr(0, cut)) + "...");
    }
    return inQuotes(text);
}

// The Reader keeps views into the file's text (pending names, the line start) and references to
// the file name and both error lists, so all of these must outlive it until finish has run.
class Reader {
public:
    // Errors of the lines as they are read go to `lineErrors`; those found at
    // the end (plays of rudiments that no line defines) to `lateErrors`.
    Reader(const std::string& fileName, DiagnosticList& lineErrors, DiagnosticList& lateErrors)
        : m_fileName(fileName), m_lineErrors(lineErrors), m_lateErrors(lateErrors)
    { }

    void readLine(std::string_view line, int lineNumber)
    {
        // Columns are pointer differences from this start, so every statement handed on must be a
        // view into `line`.
        m_line = lineNumber;
        m_lineStart = line.data();
        forEachStatement(line, [this](std::string_view statement) { readStatement(statement); });
    }

    // Plays of rudiments defined after them are resolved here. A play of a
    // rudiment whose definition was refused is no second error: that
    // definition's error says it all.
    void finish()
    {
        for (const PendingPlay& play : m_pendingPlays) {
            // play.step is still valid here, because playList is shortened only after this loop.
            PlayStep& step = m_program.playList[play.step];
            // The lookup is done again because a RAW line after the play may have defined the
            // rudiment since.
            step.rudiment = m_program.findRudiment(play.name);
            if (step.rudiment < 0 && !m_refused.contains(upperAscii(play.name))) {
                lateError(step.line, play.column,
                          [&] { return "unknown rudiment [" + std::string(play.name) + "]: no RAW line defines it"; });
            }
        }
        // Without pending plays every step already holds an index, so the scan is skipped. Steps
        // of refused or unknown rudiments are removed, so playList ends up holding only resolved
        // steps.
        if (!m_pendingPlays.empty())
            std::erase_if(m_program.playList, [](const PlayStep& step) { return step.rudiment < 0; });
        if (m_playCount == 0)
            lateError(0, 0, "nothing to play: no line names a rudiment, such as [name] on a line of its own");
    }

    // Moves the program out, leaving the Reader's program moved from; call it once, after finish.
    DrumProgram take() { return std::move(m_program); }

private:
    // A play read before its rudiment was defined; its step holds -1 until finish looks the name
    // up again.
    struct PendingPlay {
        std::size_t step;      // its place in the play list
        std::string_view name; // within the file's text
        int column = 0;
    };

    // The column of a view into the line being read, in bytes from 1.
    int columnOf(std::string_view part) const { return static_cast<int>(part.data() - m_lineStart) + 1; }

    // An error of the line being read, at the start of `where` (a view into
    // it). The text is built only when the error will be shown.
    template <typename Text>
    void error(std::string_view where, Text&& text)
    {
        addTo(m_lineErrors, m_line, columnOf(where), text);
    }
    template <typename Text>
    void lateError(int line, int column, Text&& text)
    {
        addTo(m_lateErrors, line, column, text);
    }
    // When the list keeps no more errors, the error is only counted and a callable text is never
    // called, so no message string is built for it.
    template <typename Text>
    void addTo(DiagnosticList& errors, int line, int column, Text& text)
    {
        if (!errors.keepsErrors()) {
            errors.countErrors(m_fileName, 1);
            return;
        }
        // Callables (the lambdas above) give the text on demand; string literals are turned into a
        // std::string.
        if constexpr (std::is_invocable_v<Text&>)
            errors.add({m_fileName, line, text(), false, column});
        else
            errors.add({m_fileName, line, std::string(text), false, column});
    }

    void readStatement(std::string_view statement)
    {
        const StatementParts parts = classifyStatement(statement);
        // Every known kind returns, so only Unknown falls through to the error below, which quotes
        // at most 40 bytes of the statement.
        switch (parts.kind) {
        case StatementKind::Play: readPlayLine(parts.rest); return;
        case StatementKind::Set: readSet(parts.rest); return;
        case StatementKind::Raw: readRaw(parts.rest); return;
        case StatementKind::Unknown: break;
        }
        error(statement, [&] {
            return "unknown statement " + quoted(statement) + ": expected SET name=value, RAW [name]=notes or [name]";
        });
    }

    void readSet(std::string_view assignment)
    {
        // The first '=' splits, so a value may itself hold '='.
        const std::size_t equals = assignment.find('=');
        if (equals == std::string_view::npos) {
            error(assignment, [&] { return "SET needs name=value: " + quoted(assignment); });
            return;
        }
        const std::string_view name = trimBlanks(assignment.substr(0, equals));
        std::string why;
        const std::optional<SettingId> id = settingFromName(name, why);
        if (!id) {
            error(name, [&] { return "unknown setting " + quoted(name) + (why.empty() ? "" : ": " + why); });
            return;
        }
        const std::string_view value = trimBlanks(assignment.substr(equals + 1));
        // A later SET of the same setting overwrites the value, line and column of an earlier one
        // without an error.
        if (std::string problem = applySetting(m_program.settings, *id, value); !problem.empty()) {
            error(value, [&] { return "SET " + upperAscii(name) + ": " + problem; });
            return;
        }
        m_program.setOnLine[static_cast<std::size_t>(*id)] = m_line;
        m_program.setOnColumn[static_cast<std::size_t>(*id)] = columnOf(value);
    }

    void readRaw(std::string_view definition)
    {
        const RawDefinitionParts parts = splitRawDefinition(definition);
        const std::string_view name = parts.name;
        // A missing name is a plain error: with no name there is nothing to record in m_refused.
        // The other refusals below do record the name.
        if (parts.error == RawDefinitionError::NoName) {
            error(definition, "RAW needs a name in brackets: RAW [name]=notes");
            return;
        }
        if (parts.error == RawDefinitionError::NoEquals) {
            refuse(name, name, [&] { return "RAW [" + std::string(name) + "] needs \"=\" and its notes"; });
            return;
        }
        const std::string_view line = parts.line;
        // A second definition of an accepted name is an error but not a refusal, so plays of the
        // name still resolve to the first one. The check sees only accepted definitions, so a name
        // whose first definition was refused may be defined again.
        if (const int existing = m_program.findRudiment(name); existing >= 0) {
            error(name, [&] {
                return "rudiment [" + std::string(name) + "] is already defined on line "
                       + std::to_string(m_program.rudiments[static_cast<std::size_t>(existing)].line);
            });
            return;
        }
        if (line.empty()) {
            refuse(name, parts.equals, [&] { return "RAW [" + std::string(name) + "] holds no notes"; });
            return;
        }
        Rudiment rudiment;
        rudiment.name = std::string(name);
        rudiment.line = m_line;
        // One note per comma-separated token: "1,2,3" has two commas and reserves three.
        rudiment.notes.reserve(static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1);
        bool refused = false;
        // Every bad token is reported, not just the first, and any one of them refuses the whole
        // definition.
        readRawLine(line, rudiment.notes, [&](std::size_t number, std::string_view token, TokenError why) {
            refused = true;
            error(token, [&] { return "RAW [" + rudiment.name + "], " + refusedTokenText(number, token, why); });
        });
        if (refused) {
            m_refused.insert(upperAscii(name));
            return;
        }
        // The key is upper-cased so that lookups ignore case; the value is the place the rudiment
        // gets in the push below.
        m_program.m_index.emplace(upperAscii(rudiment.name), static_cast<int>(m_program.rudiments.size()));
        m_program.rudiments.push_back(std::move(rudiment));
    }

    // Records the name so that finish reports no unknown-rudiment error for plays of it.
    template <typename Text>
    void refuse(std::string_view name, std::string_view where, Text&& text)
    {
        error(where, text);
        m_refused.insert(upperAscii(name));
    }

    void readPlayLine(std::string_view line)
    {
        // Blanks and commas between names are skipped: "[intro], [fill]" reads intro, then skips
        // ", " and reads fill.
        while (!line.empty()) {
            if (isBlank(line.front()) || line.front() == ',') {
                line.remove_prefix(1);
                continue;
            }
            const std::size_t close = line.find(']');
            // Any other character, or a '[' with no ']' after it, ends the line with one error,
            // and names after it on that line are not read.
            if (line.front() != '[' || close == std::string_view::npos) {
                error(line, [&] {
                    return "a play line holds only rudiment names in brackets, such as [name]; found " + quoted(line);
                });
                return;
            }
            const std::string_view name = trimBlanks(line.substr(1, close - 1));
            // An empty name is reported, but the loop goes on to the next name.
            if (name.empty()) {
                error(line, "empty rudiment name []");
            } else {
                ++m_playCount;
                // Most rudiments are defined before they are played: those
                // are resolved at once and cost no pending entry.
                const int index = m_program.findRudiment(name);
                // The pending entry stores playList's size before the push, which is the index the
                // step lands at.
                if (index < 0)
                    m_pendingPlays.push_back({m_program.playList.size(), name, columnOf(name)});
                m_program.playList.push_back({index, m_line});
            }
            line.remove_prefix(close + 1);
        }
    }

    const std::string& m_fileName;
    DiagnosticList& m_lineErrors;
    DiagnosticList& m_lateErrors;
    DrumProgram m_program;
    std::vector<PendingPlay> m_pendingPlays;
    std::unordered_set<std::string> m_refused; // upper-cased names of refused definitions
    // Counts every non-empty name read, whether or not it resolves.
    std::size_t m_playCount = 0;
    int m_line = 0;
    const char* m_lineStart = nullptr; // of the line being read, within the file's text
};
} // namespace

int DrumProgram::findRudiment(std::string_view name) const
{
    // Upper-cases a copy of the name for each lookup, to match the keys of m_index.
    const auto found = m_index.find(upperAscii(name));
    return found == m_index.end() ? -1 : found->second;
}

// Splits at every comma and nowhere else. "1,X,3" gives tokens 1, X and 3, numbered 1 to 3, so if
// X is bad it is refused as number 2. Blank space stays in a token, a doubled or trailing comma
// yields an empty token, and an empty line yields no token and no call.
void readRawLine(std::string_view line, std::vector<PackedNote>& notes, const RefusedToken& refused)
{
    if (line.empty())
        return;
    const char* const end = line.data() + line.size();
    const char* start = line.data();
    std::size_t number = 1;
    while (true) {
        const char* comma = start;
        while (comma != end && *comma != ',')
            ++comma;
        const std::string_view token(start, static_cast<std::size_t>(comma - start));
        const TokenRead read = readNoteToken(token);
        if (read.error == TokenError::None)
            notes.push_back(PackedNote::from(read.value));
        else
            refused(number, token, read.error);
        if (comma == end)
            break;
        start = comma + 1;
        // The number counts every token, good or bad, so it matches the token's place in the line.
        ++number;
    }
}

std::vector<std::string> readRawLine(std::string_view line, std::vector<PackedNote>& notes)
{
    std::vector<std::string> problems;
    // Each bad token becomes one message, in token order.
    readRawLine(line, notes, [&](std::size_t number, std::string_view token, TokenError error) {
        problems.push_back(refusedTokenText(number, token, error));
    });
    return problems;
}

std::string refusedTokenText(std::size_t number, std::string_view token, TokenError error)
{
    // TokenError::InvalidVoice gets the voice hint; every other error gets the note-type hint.
    return "note " + std::to_string(number) + ": bad note token " + quoted(token) + ": "
           + (error == TokenError::InvalidVoice ? "voices are the letters A to F, joined by \"+\" after \">\""
                                                : "the note type (first character) is 1 to 9 or A to F");
}

DrumProgram readDrumProgram(std::string_view text, const std::string& fileName, DiagnosticList& diagnostics)
{
    // The lines' errors come in line order, and so do the late ones: the
    // first errors of the two merged are the first of the file.
    const std::size_t room = diagnostics.keepsErrors() ? diagnostics.keptErrorLimit() - diagnostics.errorCount() : 0;
    // Each temporary list gets the whole room left in the caller's list, since either may hold the
    // errors that come first in the file.
    DiagnosticList lineErrors(room);
    DiagnosticList lateErrors(room);
    Reader reader(fileName, lineErrors, lateErrors);
    int lineNumber = 0;
    // Lines are numbered from 1.
    while (!text.empty())
        reader.readLine(takeLine(text), ++lineNumber);
    reader.finish();
    std::vector<Diagnostic> merged;
    merged.reserve(lineErrors.items().size() + lateErrors.items().size());
    std::merge(lineErrors.items().begin(), lineErrors.items().end(), lateErrors.items().begin(),
               lateErrors.items().end(), std::back_inserter(merged),
               [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    for (Diagnostic& diagnostic : merged)
        diagnostics.add(std::move(diagnostic));
    // Errors that the temporary lists could only count still reach the caller's count.
    diagnostics.countErrors(fileName, lineErrors.unkeptErrors() + lateErrors.unkeptErrors());
    return reader.take();
}

DrumProgram readDrumProgram(std::string_view text, const std::string& fileName, std::vector<Diagnostic>& diagnostics)
{
    // Reads through a DiagnosticList, then appends its kept items to the vector.
    DiagnosticList all;
    DrumProgram program = readDrumProgram(text, fileName, all);
    diagnostics.insert(diagnostics.end(), all.items().begin(), all.items().end());
    return program;
}
