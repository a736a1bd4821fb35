#pragma once
// patterns.lst: the intro and transition patterns of the compiler folder.
// A line whose first character is ";" is a comment; every other line is a
// record of fields joined by the broken bar U+00A6:
//   0 name, 1 RAW line, 2 intro flag, 3 transition flag, 4 drums for the
//   voices A to F ("49,36,42,46,50,45"; empty: the file's TRACKVOICES).
#include "SongCompiler.h"

#include <string>
#include <vector>

struct PatternRecord {
    std::string name; // UTF-8
    std::string rawLine;
    std::string introFlag;
    std::string transitionFlag;
    std::string voices;
    int line = 0;
};

struct PatternList {
    bool readable = false;
    std::string errorText; // why the file could not be read
    std::vector<PatternRecord> records;
};

inline constexpr const char* kPatternListFileName = "patterns.lst";

PatternList loadPatternList(const std::string& path);
// The record of that name, without regard to ASCII case; nullptr when none.
const PatternRecord* findPattern(const PatternList& list, std::string_view name);
// The notes and drums of a record; problems are texts for its line.
ExtraPattern patternFromRecord(const PatternRecord& record, std::vector<std::string>& problems);

// The bytes as UTF-8: kept when they are valid UTF-8, else read as Windows-1252.
std::string legacyTextToUtf8(std::string_view bytes);

// A file's bytes mapped into memory rather than copied: a long pattern file
// is read once, in place. Falls back to reading for files that cannot be mapped.
class FileText {
public:
    bool open(const std::string& path, std::string& error);
    std::string_view text() const { return m_mapped ? m_view : std::string_view(m_copy); }
    ~FileText();

private:
    void* m_mapped = nullptr;
    std::size_t m_size = 0;
    std::string_view m_view;
    std::string m_copy;
};
