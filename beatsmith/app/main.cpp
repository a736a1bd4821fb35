// BEATSMITH.EXE: the pattern compiler's command line.
#include "BeatsmithRun.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdio>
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
        while ((c = std::getchar()) != EOF && c != '\n') {
        }
    }
};

// The folder of this program file, where BEATSMITH.INI lives.
QString ownFolder(const char* argv0)
{
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!self.isEmpty())
        return QFileInfo(self).absolutePath();
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}
} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    StandardConsole console;
    RunServices services;
    services.ownFolder = ownFolder(argv[0]);
    services.console = &console;
    services.probe = systemProbe();
    services.startProgram = startDetachedProgram;
    return runBeatsmith(arguments, services);
}
