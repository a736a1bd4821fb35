#include "Diagnostics.h"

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

void DiagnosticList::add(Diagnostic diagnostic)
{
    if (!diagnostic.warning) {
        const bool kept = keepsErrors();
        ++m_errorCount;
        if (!kept)
            return;
        ++m_keptErrorCount;
    }
    m_items.push_back(std::move(diagnostic));
}

void DiagnosticList::clear()
{
    m_items.clear();
    m_errorCount = 0;
    m_keptErrorCount = 0;
}
