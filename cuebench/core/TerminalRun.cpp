/*
 * Runs the compiler as a child process whose output comes through a pipe. Everything read from the
 * pipe goes to a SuccessLineWatch and then to the caller's descriptor as it arrives. The loop
 * alternates a short poll on the pipe with a waitpid that does not block while the pipe is open
 * and blocks once it has reached its end. The exit code, the ending signal and the watched line
 * together give the run's status.
 */
#include "cuebench/core/TerminalRun.h"

#include "support/base/CompilerContract.h"
#include "support/NativePath.h"
#include "support/base/Spawn.h"

#include <cerrno>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::string nativeBytes(const QString& text)
{
    return encodeNativePath(text).toStdString();
}

void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        // A write broken by a signal is retried with the same bytes.
        if (written < 0 && errno == EINTR)
            continue;
        // Any other failure, or a write of nothing, drops the rest of this chunk.
        if (written <= 0)
            return; // the reader has gone: the compile goes on regardless
        data += written;
        size -= std::size_t(written);
    }
}

// Passes on what the pipe holds now; true at its end.
bool passOn(int pipe, int outputFd, SuccessLineWatch& success)
{
    // The loop reads until read returns 0 (end of pipe: true) or fails with anything but EINTR
    // (false), feeding the watch before writing each chunk.
    char buffer[64 * 1024];
    while (true) {
        const ssize_t got = ::read(pipe, buffer, sizeof buffer);
        if (got > 0) {
            success.feed(std::string_view(buffer, std::size_t(got)));
            writeAll(outputFd, buffer, std::size_t(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return got == 0;
        }
    }
}
} // namespace

TerminalRun runPassingOutput(const ProgramCall& call, int outputFd)
{
    std::vector<std::string> arguments;
    for (const QString& argument : call.arguments)
        arguments.push_back(nativeBytes(argument));
    const spawn::Child child =
        spawn::startWithOutput(nativeBytes(call.program), arguments, nativeBytes(call.workingDirectory), true);
    TerminalRun run;
    if (child.pid < 0) {
        run.start.errorNumber = child.errorNumber;
        run.start.errorText = systemErrorText(child.errorNumber);
        return run;
    }
    run.start.started = true;

    SuccessLineWatch success;
    bool pipeOpen = true;
    int waitStatus = 0;
    while (true) {
        if (pipeOpen) {
            pollfd ready{child.output, POLLIN, 0};
            ::poll(&ready, 1, 100);
            pipeOpen = !passOn(child.output, outputFd, success);
        }
        // WNOHANG while the pipe is open keeps the loop reading; after its end this blocks until
        // the child exits. The loop ends when the child is reaped or waitpid fails other than by
        // EINTR.
        const pid_t ended = ::waitpid(child.pid, &waitStatus, pipeOpen ? WNOHANG : 0);
        if (ended == child.pid || (ended < 0 && errno != EINTR))
            break;
    }
    // What it printed last; a player it started may hold the pipe open on.
    if (pipeOpen)
        passOn(child.output, outputFd, success);
    ::close(child.output);

    // The status is 0 only when compileSucceeded agrees; a child killed by signal 9 and not judged
    // a success gives 137, and exit 0 without success gives 1.
    const bool crashed = WIFSIGNALED(waitStatus);
    const int exitCode = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 0;
    if (compileSucceeded(exitCode, crashed, success))
        run.status = 0;
    else if (crashed)
        run.status = 128 + WTERMSIG(waitStatus);
    else
        run.status = exitCode != 0 ? exitCode : 1;
    return run;
}
