#include "PatternList.h"

#include "AsciiText.h"
#include "WholeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr std::string_view kBrokenBar = "\xC2\xA6";

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing above
// U+10FFFF, so the compiler and the runner read the same file the same way.
bool isValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        unsigned char low = 0x80; // the range of the second byte
        unsigned char high = 0xBF;
        if (byte < 0x80) {
            ++i;
            continue;
        }
        if (byte >= 0xC2 && byte <= 0xDF) {
            length = 2;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            length = 3;
            low = byte == 0xE0 ? 0xA0 : 0x80;
            high = byte == 0xED ? 0x9F : 0xBF;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4;
            low = byte == 0xF0 ? 0x90 : 0x80;
            high = byte == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t bar = line.find(kBrokenBar);
        fields.push_back(line.substr(0, bar));
        if (bar == std::string_view::npos)
            return fields;
        line.remove_prefix(bar + kBrokenBar.size());
    }
}

std::string field(const std::vector<std::string_view>& fields, std::size_t index, bool trim)
{
    if (index >= fields.size())
        return {};
    return std::string(trim ? trimBlanks(fields[index]) : fields[index]);
}
} // namespace

std::string legacyTextToUtf8(std::string_view bytes)
{
    if (isValidUtf8(bytes))
        return std::string(bytes);
    // Windows-1252 differs from Latin-1 only in 0x80 to 0x9F.
    static constexpr char16_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                           0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        appendUtf8(text, byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte);
    }
    return text;
}

bool FileText::open(const std::string& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        m_size = static_cast<std::size_t>(info.st_size);
        void* mapped = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (mapped != MAP_FAILED) {
            ::close(fd);
            m_mapped = mapped;
            m_view = std::string_view(static_cast<const char*>(mapped), m_size);
            return true;
        }
    }
    if (fd >= 0)
        ::close(fd);
    std::optional<std::string> content = readWholeFile(path, error);
    if (!content)
        return false;
    m_copy = std::move(*content);
    return true;
}

FileText::~FileText()
{
    if (m_mapped)
        ::munmap(m_mapped, m_size);
}

PatternList loadPatternList(const std::string& path)
{
    PatternList list;
    const std::optional<std::string> bytes = readWholeFile(path, list.errorText);
    if (!bytes)
        return list;
    list.readable = true;
    const std::string text = legacyTextToUtf8(*bytes);
    std::string_view rest = text;
    int lineNumber = 0;
    while (!rest.empty()) {
        ++lineNumber;
        const std::string_view line = takeLine(rest);
        if (line.starts_with(';') || trimBlanks(line).empty())
            continue;
        const std::vector<std::string_view> fields = splitFields(line);
        list.records.push_back({field(fields, 0, true), field(fields, 1, true), field(fields, 2, false),
                                field(fields, 3, false), field(fields, 4, true), lineNumber});
    }
    return list;
}

const PatternRecord* findPattern(const PatternList& list, std::string_view name)
{
    for (const PatternRecord& record : list.records) {
        if (equalsIgnoringAsciiCase(record.name, name))
            return &record;
    }
    return nullptr;
}

ExtraPattern patternFromRecord(const PatternRecord& record, std::vector<std::string>& problems)
{
    ExtraPattern pattern;
    const std::string prefix = "pattern \"" + record.name + "\"";
    if (record.rawLine.empty())
        problems.push_back(prefix + " holds no notes in its second field");
    for (const std::string& problem : readRawLine(record.rawLine, pattern.notes))
        problems.push_back(prefix + ", " + problem);
    if (!record.voices.empty()) {
        DrumSettings voices;
        const std::string problem = applySetting(voices, SettingId::TrackVoices, record.voices);
        if (problem.empty())
            pattern.voices = voices.voices;
        else
            problems.push_back(prefix + ", drums of the fifth field: " + problem);
    }
    return pattern;
}
