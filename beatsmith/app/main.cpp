// BEATSMITH.EXE: the pattern compiler's command line. No Qt is loaded, so
// a compile costs little more than the work itself.
#include "beatsmith/core/BeatsmithRun.h"
#include "support/base/SignalCleanup.h"

#include <climits>
#include <cstdio>
#include <exception>
#include <new>
#include <unistd.h>

namespace {
class StandardConsole : public Console {
public:
    void write(std::string_view text) override
    {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    bool isInteractive() const override { return ::isatty(STDIN_FILENO) == 1; }
    void waitForEnter() override
    {
        int c = 0;
        while ((c = std::getchar()) != EOF && c != '\n') { }
    }
};

// The folder of this program file.
std::string ownFolder(const char* argv0)
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string(argv0);
    const std::size_t slash = self.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : self.substr(0, slash);
}
} // namespace

int main(int argc, char** argv)
{
    // Stopping a compile (the runner sends SIGTERM) leaves no half .mid beside the .drum.
    removeTemporaryFilesOnSignals();
    StandardConsole console;
    // Catching here unwinds the run, so its temporary .mid file is removed.
    try {
        std::vector<std::string> arguments(argv + 1, argv + argc);
        RunServices services;
        services.ownFolder = ownFolder(argv[0]);
        services.user = UserFolders::fromEnvironment();
        services.console = &console;
        services.probe = systemProbe();
        services.startProgram = spawn::startDetached;
        return runBeatsmith(arguments, services);
    } catch (const std::bad_alloc&) {
        console.write("BEATSMITH.EXE: error: out of memory\n");
    } catch (const std::exception& failure) {
        console.write("BEATSMITH.EXE: error: ");
        console.write(failure.what());
        console.write("\n");
    } catch (...) {
        console.write("BEATSMITH.EXE: error: an unexpected failure\n");
    }
    return 1;
}
