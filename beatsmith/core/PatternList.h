#pragma once
// patterns.lst as the compiler uses it: any pattern of the list may be
// played as the intro or the transition (the flags are the runner's), with
// its notes and its own drums. The format is in PatternListText.h.
#include "beatsmith/core/Diagnostics.h"
#include "support/base/PatternListText.h"
#include "beatsmith/core/SongCompiler.h"

#include <string>
#include <vector>

struct PatternRecord {
    std::string name; // UTF-8; name, RAW line and drums without blanks around
    std::string rawLine;
    std::string voices;
    int line = 0;
    // Where the RAW line and the drums start on that line (0: the field is missing).
    int rawColumn = 0;
    int voicesColumn = 0;
};

struct PatternList {
    bool readable = false;
    std::string errorText; // why the file could not be read
    std::vector<PatternRecord> records;
};

PatternList loadPatternList(const std::string& path);
// The record of that name, without regard to ASCII case; nullptr when none.
const PatternRecord* findPattern(const PatternList& list, std::string_view name);
// The notes and drums of a record into `pattern`. Its problems go to
// `diagnostics` as errors of its line of `listPath` (within the list's
// bound: a line of millions of bad notes costs no memory for them); false
// when there was one.
bool patternFromRecord(const PatternRecord& record, const std::string& listPath, DiagnosticList& diagnostics,
                       ExtraPattern& pattern);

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
