/*
 * Reads the pattern list into records of a name, a RAW line and drums, each with the column where
 * it starts on its line. Looks a record up by name and turns it into an ExtraPattern, sending each
 * problem to the diagnostics. FileText maps a file read-only when it can and otherwise reads a
 * copy of it.
 */
#include "beatsmith/core/PatternList.h"

#include "support/base/AsciiText.h"
#include "support/base/WholeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A field the line lacks reads as an empty string, so a short line still yields a record.
std::string trimmedField(const PatternLine& line, std::size_t index)
{
    return index < line.fields.size() ? std::string(trimBlanks(line.fields[index])) : std::string();
}

// Where the field's text starts, after the blanks that trimming drops.
int trimmedFieldColumn(const PatternLine& line, std::size_t index)
{
    if (index >= line.fields.size())
        return 0;
    const std::string_view field = line.fields[index];
    // The field's column plus the blanks skipped: a field "  X" at column 10 gives 12.
    return line.columns[index] + static_cast<int>(trimBlanks(field).data() - field.data());
}
} // namespace

bool FileText::open(const std::string& path, std::string& error)
{
    const int fd = openRegularFile(path, O_RDONLY, error);
    if (fd < 0)
        return false;
    struct stat info { };
    // Maps only a nonempty file within kMaxDrumFileBytes; any other case falls through to readAll
    // under the same bound.
    if (::fstat(fd, &info) == 0 && info.st_size > 0 && static_cast<std::size_t>(info.st_size) <= kMaxDrumFileBytes) {
        m_size = static_cast<std::size_t>(info.st_size);
        void* mapped = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (mapped != MAP_FAILED) {
            ::close(fd);
            m_mapped = mapped;
            m_view = std::string_view(static_cast<const char*>(mapped), m_size);
            return true;
        }
    }
    const bool read = readAll(fd, m_copy, error, kMaxDrumFileBytes);
    ::close(fd);
    return read;
}

FileText::~FileText()
{
    // Null when open fell back to reading; m_copy then holds the bytes.
    if (m_mapped)
        ::munmap(m_mapped, m_size);
}

PatternList loadPatternList(const std::string& path)
{
    PatternList list;
    // On failure readable stays false and errorText says why.
    const std::optional<std::string> bytes = readWholeFile(path, list.errorText, kMaxSettingsFileBytes);
    if (!bytes)
        return list;
    list.readable = true;
    for (const PatternLine& line : readPatternList(*bytes))
        list.records.push_back({trimmedField(line, 0), trimmedField(line, 1), trimmedField(line, 4), line.line,
                                trimmedFieldColumn(line, 1), trimmedFieldColumn(line, 4)});
    return list;
}

const PatternRecord* findPattern(const PatternList& list, std::string_view name)
{
    for (const PatternRecord& record : list.records) {
        // With duplicate names the first record wins.
        if (equalsIgnoringAsciiCase(record.name, name))
            return &record;
    }
    return nullptr;
}

bool patternFromRecord(const PatternRecord& record, const std::string& listPath, DiagnosticList& diagnostics,
                       ExtraPattern& pattern)
{
    const std::size_t errorsBefore = diagnostics.errorCount();
    const std::string prefix = "pattern \"" + record.name + "\"";
    // The message is built only when errors are kept; otherwise it is just counted, so bad notes
    // cost no memory.
    auto problem = [&](int column, auto&& text) {
        if (diagnostics.keepsErrors())
            diagnostics.add({listPath, record.line, prefix + text(), false, column});
        else
            diagnostics.countErrors(listPath, 1);
    };
    // Cleared so that nothing from the caller's earlier pattern survives.
    pattern = ExtraPattern();
    if (record.rawLine.empty())
        problem(record.rawColumn, [] { return std::string(" holds no notes in its second field"); });
    readRawLine(record.rawLine, pattern.notes, [&](std::size_t number, std::string_view token, TokenError error) {
        // Relies on the token viewing into record.rawLine.
        const int column = record.rawColumn + static_cast<int>(token.data() - record.rawLine.data());
        problem(column, [&] { return ", " + refusedTokenText(number, token, error); });
    });
    if (!record.voices.empty()) {
        DrumSettings voices;
        const std::string refused = applySetting(voices, SettingId::TrackVoices, record.voices);
        // Drums that are refused leave voices empty, so the file's drums play.
        if (refused.empty())
            pattern.voices = voices.voices;
        else
            problem(record.voicesColumn, [&] { return ", drums of the fifth field: " + refused; });
    }
    return diagnostics.errorCount() == errorsBefore;
}
