/*
 * Formats "file:line:column: error|warning: text" lines and keeps a bounded list of them. Warnings
 * are always kept. Errors are kept until the limit, and after that only counted for each file.
 */
#include "beatsmith/core/Diagnostics.h"

#include "support/base/VisibleText.h"

std::string formatDiagnostic(const Diagnostic& diagnostic)
{
    // The file name keeps bytes that are not UTF-8: readers of the output
    // match it against the name they compiled. The text quotes the input.
    std::string text = visibleText(diagnostic.file, InvalidUtf8::Keep);
    if (diagnostic.line > 0) {
        text += ':';
        text += std::to_string(diagnostic.line);
        if (diagnostic.column > 0) {
            text += ':';
            text += std::to_string(diagnostic.column);
        }
    }
    text += diagnostic.warning ? ": warning: " : ": error: ";
    text += visibleText(diagnostic.text);
    return text;
}

void DiagnosticList::add(Diagnostic diagnostic)
{
    // Once the limit is reached, an error adds to its file's count and its text is dropped.
    if (!diagnostic.warning) {
        if (!keepsErrors()) {
            countErrors(diagnostic.file, 1);
            return;
        }
        ++m_errorCount;
        ++m_keptErrorCount;
    }
    m_items.push_back(std::move(diagnostic));
}

void DiagnosticList::countErrors(const std::string& file, std::size_t count)
{
    if (count == 0)
        return;
    m_errorCount += count;
    // A linear search is enough, since only a few files ever have unkept errors.
    for (Unkept& unkept : m_unkept) {
        if (unkept.file == file) {
            unkept.count += count;
            return;
        }
    }
    m_unkept.push_back({file, count});
}

void DiagnosticList::clear()
{
    m_unkept.clear();
    m_items.clear();
    // Both counts go back to 0, so keepsErrors() holds again after a clear.
    m_errorCount = 0;
    m_keptErrorCount = 0;
}
