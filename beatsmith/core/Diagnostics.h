#pragma once
// Messages about input files ("file:line:column: error: text", the form
// editors read from compilers) and the bounded list that a compile collects
// them in.
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

// One message about an input file.
struct Diagnostic {
    std::string file;
    int line = 0; // 0: the file as a whole
    std::string text;
    bool warning = false;
    // Where on the line the offending text starts, counted in bytes from 1 as
    // GCC counts (a tab is one); 0: not known, and then not shown.
    int column = 0;
};
std::string formatDiagnostic(const Diagnostic& diagnostic);

// The messages of one compile in the order they are shown: every warning,
// and errors only up to `keptErrors`; later errors are counted, not kept, so
// that a file of millions of bad lines costs no memory for them.
class DiagnosticList {
public:
    static constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

    explicit DiagnosticList(std::size_t keptErrors = kAll) : m_keptErrors(keptErrors) { }

    void add(Diagnostic diagnostic);
    // False once an error would only be counted: its text need not be built.
    bool keepsErrors() const { return m_errorCount < m_keptErrors; }
    // Counts errors of `file` without keeping them.
    void countErrors(const std::string& file, std::size_t count);

    std::size_t errorCount() const { return m_errorCount; }
    // The errors that were counted but not kept.
    std::size_t unkeptErrors() const { return m_errorCount - m_keptErrorCount; }
    // The same for each file, in the order the files first had one.
    struct Unkept {
        std::string file;
        std::size_t count = 0;
    };
    const std::vector<Unkept>& unkeptByFile() const { return m_unkept; }
    std::size_t keptErrorLimit() const { return m_keptErrors; }
    const std::vector<Diagnostic>& items() const { return m_items; }
    // Forgets every message and count.
    void clear();

private:
    std::size_t m_keptErrors;
    std::size_t m_errorCount = 0;
    std::size_t m_keptErrorCount = 0;
    std::vector<Diagnostic> m_items;
    std::vector<Unkept> m_unkept; // a few files at most
};
