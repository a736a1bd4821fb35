/*
 * Implements the shared compiler rules. SuccessLineWatch keeps the current line only while it
 * could still match, and seen() also checks the unfinished last line, so output without a final
 * line end still counts.
 */
#include "support/base/CompilerContract.h"

void SuccessLineWatch::feed(std::string_view output)
{
    while (!output.empty()) {
        const std::size_t end = output.find('\n');
        const std::string_view piece = output.substr(0, end);
        // One byte past the line (its CR) is all a match can still take.
        if (!m_lineTooLong && m_line.size() + piece.size() <= kSuccessLine.size() + 1)
            m_line.append(piece);
        else
            m_lineTooLong = true;
        if (end == std::string_view::npos)
            return;
        // Once true, it stays true: later lines cannot undo a success line already seen.
        m_seen = m_seen || lineIsSuccess();
        m_line.clear();
        m_lineTooLong = false;
        output.remove_prefix(end + 1);
    }
}

bool SuccessLineWatch::seen() const
{
    return m_seen || lineIsSuccess();
}

bool SuccessLineWatch::lineIsSuccess() const
{
    if (m_lineTooLong)
        return false;
    std::string_view line = m_line;
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line == kSuccessLine;
}

bool compileSucceeded(int exitCode, bool crashed, const SuccessLineWatch& output)
{
    return !crashed && exitCode == 0 && output.seen();
}

std::string compilerEndText(int exitCode, bool crashed)
{
    std::string text(kCompilerProgramName);
    if (crashed)
        return text + " stopped abnormally.";
    // For exit code 3 this gives "BEATSMITH.EXE ended with exit code 3.".
    return text + " ended with exit code " + std::to_string(exitCode) + ".";
}
