#pragma once
// Starting outside programs without a shell, and splitting a user's command
// text into program and arguments. No Qt here, so the compiler can start light.
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace spawn {

// Splits like QProcess::splitCommand: words separated by white space,
// double quotes group words, three quotes in a row give one literal quote.
std::vector<std::string> splitCommand(std::string_view command);

// 0 when `program` names an executable file (a path, taken relative to
// `workingDirectory` when that is set, or a name found on PATH); otherwise
// the system error code that starting it would give (2: no such program).
int startError(const std::string& program, const std::string& workingDirectory = {});

// A program to start, as the bytes the system gets: never through a shell,
// each argument whole. The tools build theirs as ProgramCall (ProgramCall.h),
// the same fields in Qt's text.
struct Call {
    std::string program{};
    std::vector<std::string> arguments{};
    std::string workingDirectory{}; // empty: the caller's current folder
    // Keep the caller's standard input, output and error (a console
    // program started from a terminal shows its messages there).
    bool inheritChannels = false;
    bool operator==(const Call&) const = default;
};

// Whether a start worked; the tools' StartResult adds the reason's text.
struct Started {
    bool started = false;
    int errorNumber = 0; // the system error code when not started (2: no such program)
};

// Starts the program detached (it is nobody's child and outlives the
// caller) with standard input and output on the null device unless the
// call inherits them; reports the error number when it cannot run.
Started startDetached(const Call& call);

// A child whose standard output and error go to one pipe.
struct Child {
    pid_t pid = -1;
    int output = -1;     // the pipe's read end: non-blocking, closed on exec
    int errorNumber = 0; // why it did not start (then pid and output are -1)
};

// Starts the program as a child of the caller, in `workingDirectory` when
// that is set, with standard input on the null device (the caller's with
// `keepInput`) and standard output and error on one pipe. The caller reaps
// it (waitpid) and closes `output`.
Child startWithOutput(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingDirectory = {}, bool keepInput = false);

// A child whose standard error goes to an anonymous temporary file.
struct Watched {
    pid_t pid = -1;
    int errorOutput = -1; // the file, for reading with pread; closed on exec
    int errorNumber = 0;  // why it did not start (then pid and errorOutput are -1)
};

// Starts the program as a child of the caller, in `workingDirectory` when
// that is set and in a session of its own (a hangup of the caller's
// terminal does not reach it), with standard input and output on the null
// device and standard error in an anonymous temporary file. Unlike a pipe,
// the file never fills and never breaks: the program writes on undisturbed
// when the caller stops reading or ends. The caller reaps it (waitpid) and
// closes `errorOutput`.
Watched startWatched(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& workingDirectory = {});

} // namespace spawn
