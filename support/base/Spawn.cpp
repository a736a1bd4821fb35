#include "support/base/Spawn.h"

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace spawn {
namespace {
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string joined(std::string_view folder, std::string_view name)
{
    std::string path;
    path.reserve(folder.size() + name.size() + 1);
    path.append(folder).append("/").append(name);
    return path;
}

int fileStartError(const std::string& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return errno;
    if (S_ISDIR(info.st_mode))
        return EACCES;
    if (::access(path.c_str(), X_OK) != 0)
        return errno;
    return 0;
}

bool readFully(int fd, void* data, std::size_t size)
{
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t count = ::read(fd, bytes, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

void writeFully(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t count = ::write(fd, bytes, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
}
} // namespace

std::vector<std::string> splitCommand(std::string_view command)
{
    std::vector<std::string> words;
    std::string word;
    int quoteCount = 0;
    bool inQuote = false;
    for (const char c : command) {
        if (c == '"') {
            if (++quoteCount == 3) {
                quoteCount = 0;
                word += c;
            }
            continue;
        }
        if (quoteCount) {
            if (quoteCount == 1)
                inQuote = !inQuote;
            quoteCount = 0;
        }
        if (!inQuote && isSpace(c)) {
            if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

int startError(const std::string& program, const std::string& workingDirectory)
{
    if (program.empty())
        return ENOENT;
    if (program.find('/') != std::string::npos) {
        if (program.front() != '/' && !workingDirectory.empty())
            return fileStartError(joined(workingDirectory, program));
        return fileStartError(program);
    }
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        if (fileStartError(joined(folder.empty() ? std::string_view(".") : folder, program)) == 0)
            return 0;
        if (colon == std::string_view::npos)
            return ENOENT;
        folders.remove_prefix(colon + 1);
    }
}

namespace {
// The argument vector execvp takes; it points into the strings.
std::vector<char*> argumentVector(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// In a child between fork and exec: sends the parent the error number of
// the call that failed, and ends.
[[noreturn]] void failInChild(int report)
{
    const int error = errno;
    writeFully(report, &error, sizeof error);
    ::_exit(127);
}
} // namespace

Started startDetached(const Call& call)
{
    const std::string& program = call.program;
    const std::string& workingDirectory = call.workingDirectory;
    const bool inheritChannels = call.inheritChannels;
    Started result;
    result.errorNumber = startError(program, workingDirectory);
    if (result.errorNumber != 0)
        return result;

    // Everything the children need is prepared before fork.
    std::vector<char*> argv = argumentVector(program, call.arguments);

    // The grandchild reports its pid (0 when it could not be made), then
    // either nothing (exec worked and closed the pipe) or the exec error number.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        result.errorNumber = errno;
        return result;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        result.errorNumber = errno;
        ::close(report[0]);
        ::close(report[1]);
        return result;
    }
    if (child == 0) {
        ::close(report[0]);
        if (!inheritChannels)
            ::setsid(); // no terminal: nobody's session either
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                const pid_t none = 0;
                const int error = errno;
                writeFully(report[1], &none, sizeof none);
                writeFully(report[1], &error, sizeof error);
            }
            ::_exit(0);
        }
        const pid_t self = ::getpid();
        writeFully(report[1], &self, sizeof self);
        if (!inheritChannels) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
                ::dup2(null, 2);
                if (null > 2)
                    ::close(null);
            }
        }
        if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0)
            failInChild(report[1]);
        ::execvp(argv[0], argv.data());
        failInChild(report[1]);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    pid_t pid = 0;
    int error = 0;
    if (!readFully(report[0], &pid, sizeof pid)) {
        result.errorNumber = ECHILD;
    } else if (readFully(report[0], &error, sizeof error)) {
        result.errorNumber = error;
    } else {
        result.started = true;
    }
    ::close(report[0]);
    return result;
}

namespace {
// Where a child's standard output and error go; standard input is the null device.
struct Channels {
    int output = -1;
    int error = -1;
    bool newSession = false;
    bool keepInput = false; // the caller's standard input, else the null device
};

// Starts argv[0] as a child of the caller. Everything the child needs is
// prepared before fork: between fork and exec it makes system calls only.
// The pid, or -1 and the error number of the step that failed.
pid_t startChild(std::vector<char*>& argv, const std::string& workingDirectory, const Channels& channels,
                 int& errorNumber)
{
    // The child reports nothing when exec worked (the pipe closes), else the
    // error number.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        errorNumber = errno;
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        // What the caller ignores or blocks (Qt ignores SIGPIPE) the program must not.
        ::signal(SIGPIPE, SIG_DFL);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (channels.newSession)
            ::setsid();
        const int null = channels.keepInput ? 0 : ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null < 0 || (!channels.keepInput && ::dup2(null, 0) < 0) || ::dup2(channels.output, 1) < 0
            || ::dup2(channels.error, 2) < 0 || (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0))
            failInChild(report[1]);
        ::execvp(argv[0], argv.data());
        failInChild(report[1]);
    }
    const int forkError = errno;
    ::close(report[1]);
    int error = 0;
    if (pid < 0)
        error = forkError;
    else if (readFully(report[0], &error, sizeof error))
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
    ::close(report[0]);
    if (pid < 0 || error != 0) {
        errorNumber = error;
        return -1;
    }
    return pid;
}

// A file without a name in the temporary folder: it goes when its last
// descriptor closes.
int anonymousFile()
{
    const char* folder = std::getenv("TMPDIR");
    const std::string temporary = folder && *folder ? folder : "/tmp";
    // Append mode, shared with the program: it writes at the end, also after
    // the watcher has cut the file short.
    const int fd = ::open(temporary.c_str(), O_TMPFILE | O_RDWR | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // A file system without unnamed files: a named one, unlinked at once.
    std::string name = temporary + "/cuebench-errors-XXXXXX";
    const int named = ::mkostemp(name.data(), O_APPEND | O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.c_str());
    return named;
}
} // namespace

Child startWithOutput(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingDirectory, bool keepInput)
{
    Child child;
    child.errorNumber = startError(program, workingDirectory);
    if (child.errorNumber != 0)
        return child;

    std::vector<char*> argv = argumentVector(program, arguments);
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        child.errorNumber = errno;
        return child;
    }
    const pid_t pid = startChild(argv, workingDirectory, {output[1], output[1], false, keepInput}, child.errorNumber);
    ::close(output[1]);
    if (pid < 0) {
        ::close(output[0]);
        return child;
    }
    ::fcntl(output[0], F_SETFL, ::fcntl(output[0], F_GETFL) | O_NONBLOCK);
    child.pid = pid;
    child.output = output[0];
    return child;
}

Watched startWatched(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& workingDirectory)
{
    Watched child;
    child.errorNumber = startError(program, workingDirectory);
    if (child.errorNumber != 0)
        return child;

    std::vector<char*> argv = argumentVector(program, arguments);
    const int errors = anonymousFile();
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (errors < 0 || null < 0)
        child.errorNumber = errno;
    else
        child.pid = startChild(argv, workingDirectory, {null, errors, true}, child.errorNumber);
    if (null >= 0)
        ::close(null);
    if (child.pid < 0) {
        if (errors >= 0)
            ::close(errors);
        return child;
    }
    child.errorOutput = errors;
    return child;
}

} // namespace spawn
