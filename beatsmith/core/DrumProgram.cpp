#include "DrumProgram.h"

#include "AsciiText.h"

#include <algorithm>

namespace {
std::string quoted(std::string_view text)
{
    constexpr std::size_t kShown = 40;
    if (text.size() > kShown)
        return inQuotes(std::string(text.substr(0, kShown)) + "...");
    return inQuotes(text);
}

// The keyword a statement starts with (letters only), upper-cased.
std::string keywordOf(std::string_view statement)
{
    std::size_t length = 0;
    while (length < statement.size()
           && ((statement[length] >= 'A' && statement[length] <= 'Z')
               || (statement[length] >= 'a' && statement[length] <= 'z')))
        ++length;
    return upperAscii(statement.substr(0, length));
}

class Reader {
public:
    Reader(const std::string& fileName, std::vector<Diagnostic>& diagnostics)
        : m_fileName(fileName), m_diagnostics(diagnostics)
    {
    }

    void readLine(std::string_view line, int lineNumber)
    {
        m_line = lineNumber;
        const std::string_view content = trimBlanks(line);
        if (content.empty() || content.front() == '\'')
            return;
        std::string_view rest = content;
        while (true) {
            const std::size_t semicolon = rest.find(';');
            const std::string_view statement = trimBlanks(rest.substr(0, semicolon));
            if (!statement.empty())
                readStatement(statement);
            if (semicolon == std::string_view::npos)
                break;
            rest.remove_prefix(semicolon + 1);
        }
    }

    void finish()
    {
        for (const PendingPlay& play : m_pendingPlays) {
            const int index = m_program.findRudiment(play.name);
            if (index < 0)
                error(play.line, "unknown rudiment [" + play.name + "]: no RAW line defines it");
            else
                m_program.playList.push_back({index, play.line});
        }
        if (m_program.playList.empty() && m_pendingPlays.empty())
            error(0, "nothing to play: no line names a rudiment, such as [name] on a line of its own");
    }

    DrumProgram take() { return std::move(m_program); }

private:
    struct PendingPlay {
        std::string name;
        int line;
    };

    void error(int line, std::string text)
    {
        m_diagnostics.push_back({m_fileName, line, std::move(text), false});
    }

    void readStatement(std::string_view statement)
    {
        if (statement.front() == '[') {
            readPlayLine(statement);
            return;
        }
        const std::string keyword = keywordOf(statement);
        const std::string_view rest = statement.substr(keyword.size());
        const bool separated = !rest.empty() && (isBlank(rest.front()) || rest.front() == '[');
        if (keyword == "SET" && separated)
            readSet(trimBlanks(rest));
        else if (keyword == "RAW" && separated)
            readRaw(trimBlanks(rest));
        else
            error(m_line, "unknown statement " + quoted(statement)
                              + ": expected SET name=value, RAW [name]=notes or [name]");
    }

    void readSet(std::string_view assignment)
    {
        const std::size_t equals = assignment.find('=');
        if (equals == std::string_view::npos) {
            error(m_line, "SET needs name=value: " + quoted(assignment));
            return;
        }
        const std::string_view name = trimBlanks(assignment.substr(0, equals));
        std::string why;
        const std::optional<SettingId> id = settingFromName(name, why);
        if (!id) {
            error(m_line, "unknown setting " + quoted(name) + (why.empty() ? "" : ": " + why));
            return;
        }
        const std::string_view value = trimBlanks(assignment.substr(equals + 1));
        if (std::string problem = applySetting(m_program.settings, *id, value); !problem.empty()) {
            error(m_line, "SET " + upperAscii(name) + ": " + problem);
            return;
        }
        m_program.setOnLine[static_cast<std::size_t>(*id)] = m_line;
    }

    void readRaw(std::string_view definition)
    {
        const std::size_t close = definition.find(']');
        if (definition.empty() || definition.front() != '[' || close == std::string_view::npos) {
            error(m_line, "RAW needs a name in brackets: RAW [name]=notes");
            return;
        }
        const std::string_view name = trimBlanks(definition.substr(1, close - 1));
        const std::string_view afterName = trimBlanks(definition.substr(close + 1));
        if (name.empty()) {
            error(m_line, "RAW needs a name in brackets: RAW [name]=notes");
            return;
        }
        if (afterName.empty() || afterName.front() != '=') {
            error(m_line, "RAW [" + std::string(name) + "] needs \"=\" and its notes");
            return;
        }
        const std::string_view line = trimBlanks(afterName.substr(1));
        if (const int existing = m_program.findRudiment(name); existing >= 0) {
            error(m_line, "rudiment [" + std::string(name) + "] is already defined on line "
                              + std::to_string(m_program.rudiments[static_cast<std::size_t>(existing)].line));
            return;
        }
        if (line.empty()) {
            error(m_line, "RAW [" + std::string(name) + "] holds no notes");
            return;
        }
        Rudiment rudiment;
        rudiment.name = std::string(name);
        rudiment.line = m_line;
        rudiment.notes.reserve(static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1);
        const std::vector<std::string> problems = readRawLine(line, rudiment.notes);
        for (const std::string& problem : problems)
            error(m_line, "RAW [" + rudiment.name + "], " + problem);
        if (!problems.empty())
            return;
        m_program.m_index.emplace(upperAscii(rudiment.name), static_cast<int>(m_program.rudiments.size()));
        m_program.rudiments.push_back(std::move(rudiment));
    }

    void readPlayLine(std::string_view line)
    {
        while (!line.empty()) {
            if (isBlank(line.front()) || line.front() == ',') {
                line.remove_prefix(1);
                continue;
            }
            const std::size_t close = line.find(']');
            if (line.front() != '[' || close == std::string_view::npos) {
                error(m_line, "a play line holds only rudiment names in brackets, such as [name]; found "
                                  + quoted(line));
                return;
            }
            const std::string_view name = trimBlanks(line.substr(1, close - 1));
            if (name.empty())
                error(m_line, "empty rudiment name []");
            else
                m_pendingPlays.push_back({std::string(name), m_line});
            line.remove_prefix(close + 1);
        }
    }

    const std::string& m_fileName;
    std::vector<Diagnostic>& m_diagnostics;
    DrumProgram m_program;
    std::vector<PendingPlay> m_pendingPlays;
    int m_line = 0;
};
} // namespace

std::string formatDiagnostic(const Diagnostic& diagnostic)
{
    std::string text = diagnostic.file;
    if (diagnostic.line > 0) {
        text += ':';
        text += std::to_string(diagnostic.line);
    }
    text += diagnostic.warning ? ": warning: " : ": error: ";
    text += diagnostic.text;
    return text;
}

int DrumProgram::findRudiment(std::string_view name) const
{
    const auto found = m_index.find(upperAscii(name));
    return found == m_index.end() ? -1 : found->second;
}

std::vector<std::string> readRawLine(std::string_view line, std::vector<PackedNote>& notes)
{
    std::vector<std::string> problems;
    if (line.empty())
        return problems;
    const char* const end = line.data() + line.size();
    const char* start = line.data();
    std::size_t number = 1;
    while (true) {
        const char* comma = start;
        while (comma != end && *comma != ',')
            ++comma;
        const std::string_view token(start, static_cast<std::size_t>(comma - start));
        const TokenRead read = readNoteToken(token);
        if (read.error == TokenError::None) {
            notes.push_back(PackedNote::from(read.value));
        } else {
            std::string problem = "note " + std::to_string(number) + ": bad note token " + quoted(token) + ": ";
            problem += read.error == TokenError::InvalidVoice
                ? "voices are the letters A to F, joined by \"+\" after \">\""
                : "the note type (first character) is 1 to 9 or A to F";
            problems.push_back(std::move(problem));
        }
        if (comma == end)
            break;
        start = comma + 1;
        ++number;
    }
    return problems;
}

DrumProgram readDrumProgram(std::string_view text, const std::string& fileName,
                            std::vector<Diagnostic>& diagnostics)
{
    const std::size_t firstNew = diagnostics.size();
    Reader reader(fileName, diagnostics);
    int lineNumber = 0;
    while (!text.empty())
        reader.readLine(takeLine(text), ++lineNumber);
    reader.finish();
    // Play lines are resolved at the end: keep the messages in line order.
    std::stable_sort(diagnostics.begin() + static_cast<std::ptrdiff_t>(firstNew), diagnostics.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    return reader.take();
}
