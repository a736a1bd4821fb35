#pragma once
// What the compiler and the programs that run it agree on: the line
// BEATSMITH.EXE prints once the .mid file is written, when a run counts as a
// success, and how a failed run is named to the user.
// Plain C++: the compiler itself prints the line.
#include <string>
#include <string_view>

inline constexpr std::string_view kCompilerProgramName = "BEATSMITH.EXE";
// The compiler's manual, in the compiler folder.
inline constexpr std::string_view kHelpFileName = "help.html";
inline constexpr std::string_view kSuccessLine = "***   File Successfully created   ***";

// Watches a run's output, fed in pieces of any size, for the success line
// standing on a line of its own (ended by LF or CR LF, or by the end of the
// output). Keeps at most one line's start, however long the output.
class SuccessLineWatch {
public:
    void feed(std::string_view output);
    bool seen() const;

private:
    bool lineIsSuccess() const;

    std::string m_line; // the current line, while it can still be the success line
    bool m_lineTooLong = false;
    bool m_seen = false;
};

// A run succeeded when the compiler ended by itself with status 0 and printed
// the success line: the line alone can be an echo of a bad input line.
bool compileSucceeded(int exitCode, bool crashed, const SuccessLineWatch& output);

// How a run that did not end with status 0 ended, for the user:
// "BEATSMITH.EXE ended with exit code N." or "BEATSMITH.EXE stopped abnormally."
std::string compilerEndText(int exitCode, bool crashed);
