#include "support/WatchedProgram.h"

#include "support/NativePath.h"
#include "support/base/Spawn.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Where the system has no pidfd, how often an end is looked for.
constexpr int kEndPollMs = 100;

// The last `limit` bytes of the file, from the start of a line when they
// hold one.
QString fileTail(int fd, qint64 limit)
{
    struct stat info { };
    if (::fstat(fd, &info) != 0 || info.st_size <= 0)
        return QString();
    const qint64 from = std::max<qint64>(0, info.st_size - limit);
    QByteArray bytes(info.st_size - from, Qt::Uninitialized);
    const ssize_t count = ::pread(fd, bytes.data(), std::size_t(bytes.size()), off_t(from));
    if (count <= 0)
        return QString();
    bytes.truncate(count);
    if (from > 0) {
        const qsizetype lineStart = bytes.indexOf('\n');
        if (lineStart >= 0)
            bytes.remove(0, lineStart + 1);
    }
    return QString::fromLocal8Bit(bytes);
}

// Cuts the file to its last `keep` bytes once it holds more than `limit`.
// The program writes in append mode, so it goes on at the new end; what it
// writes during the cut may be lost, which a tail for a report can afford.
void trimFile(int fd, qint64 limit, qint64 keep)
{
    struct stat info { };
    if (::fstat(fd, &info) != 0 || info.st_size <= limit)
        return;
    QByteArray tail(keep, Qt::Uninitialized);
    const ssize_t count = ::pread(fd, tail.data(), std::size_t(keep), off_t(info.st_size - keep));
    if (count < 0 || ::ftruncate(fd, 0) != 0)
        return;
    const char* data = tail.constData();
    for (ssize_t left = count; left > 0;) {
        const ssize_t written = ::write(fd, data, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        left -= written;
    }
}
} // namespace

struct ProgramWatcher::Child {
    pid_t pid = -1;
    int endHandle = -1;  // a pidfd: readable once the program has ended
    int errorFile = -1;  // open, for the report and the cutting, until the program ends
    bool watched = true; // within its watch time
    QSocketNotifier* endNotifier = nullptr;
    QTimer* endPoll = nullptr;
    QTimer* watchTimer = nullptr;
    bool hasContext = false;
    QPointer<QObject> context;
    EarlyFailure onEarlyFailure;
};

ProgramWatcher::ProgramWatcher(int watchMs, QObject* parent) : QObject(parent), m_watchMs(watchMs)
{
    m_trimTimer = new QTimer(this);
    m_trimTimer->setInterval(kTrimMs);
    connect(m_trimTimer, &QTimer::timeout, this, &ProgramWatcher::trimErrorFiles);
}

ProgramWatcher::~ProgramWatcher()
{
    for (const auto& child : m_children) {
        if (child->endHandle >= 0)
            ::close(child->endHandle);
        if (child->errorFile >= 0)
            ::close(child->errorFile);
    }
}

StartResult ProgramWatcher::start(const ProgramCall& call, QObject* context, EarlyFailure onEarlyFailure)
{
    const spawn::Call native = nativeCall(call);
    const spawn::Watched started = spawn::startWatched(native.program, native.arguments, native.workingDirectory);
    StartResult result;
    result.errorNumber = started.errorNumber;
    result.started = started.errorNumber == 0;
    if (!result.started) {
        result.errorText = systemErrorText(result.errorNumber);
        return result;
    }

    auto child = std::make_unique<Child>();
    Child* raw = child.get();
    raw->pid = started.pid;
    raw->errorFile = started.errorOutput;
    raw->hasContext = context != nullptr;
    raw->context = context;
    raw->onEarlyFailure = std::move(onEarlyFailure);
    raw->endHandle = int(::syscall(SYS_pidfd_open, raw->pid, 0));
    if (raw->endHandle >= 0) {
        raw->endNotifier = new QSocketNotifier(raw->endHandle, QSocketNotifier::Read, this);
        connect(raw->endNotifier, &QSocketNotifier::activated, this, [this, raw] { checkEnd(raw); });
    } else {
        raw->endPoll = new QTimer(this);
        raw->endPoll->setInterval(kEndPollMs);
        connect(raw->endPoll, &QTimer::timeout, this, [this, raw] { checkEnd(raw); });
        raw->endPoll->start();
    }
    raw->watchTimer = new QTimer(this);
    raw->watchTimer->setSingleShot(true);
    connect(raw->watchTimer, &QTimer::timeout, this, [this, raw] { endWatch(raw); });
    raw->watchTimer->start(m_watchMs);
    m_children.push_back(std::move(child));
    m_trimTimer->start();
    return result;
}

int ProgramWatcher::watchedCount() const
{
    return int(std::count_if(m_children.begin(), m_children.end(), [](const auto& child) { return child->watched; }));
}

void ProgramWatcher::checkEnd(Child* child)
{
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = ::waitpid(child->pid, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0)
        return;
    // Where someone else reaped it (reaped < 0), how it ended is not known.
    const bool watched = child->watched;
    const bool failed = reaped > 0 && (WIFSIGNALED(status) || WEXITSTATUS(status) != 0);
    const bool contextLives = !child->hasContext || child->context;
    ProgramEnd end;
    EarlyFailure report;
    if (watched && failed && contextLives) {
        end.crashed = WIFSIGNALED(status);
        end.exitCode = end.crashed ? WTERMSIG(status) : WEXITSTATUS(status);
        end.errorOutput = fileTail(child->errorFile, kErrorTailBytes);
        report = std::move(child->onEarlyFailure);
    }
    // Gone before the report runs: a report may show a box, and the event
    // loop inside it may end other programs meanwhile.
    forget(child);
    if (report)
        report(end);
}

void ProgramWatcher::endWatch(Child* child)
{
    // From now on its end is only reaped, and its error output only kept short.
    child->watched = false;
    child->onEarlyFailure = nullptr;
}

void ProgramWatcher::trimErrorFiles()
{
    for (const auto& child : m_children) {
        if (child->errorFile >= 0)
            trimFile(child->errorFile, kErrorFileBytes, kErrorTailBytes);
    }
    if (m_children.empty())
        m_trimTimer->stop();
}

void ProgramWatcher::forget(Child* child)
{
    const auto found =
        std::find_if(m_children.begin(), m_children.end(), [child](const auto& held) { return held.get() == child; });
    if (found == m_children.end())
        return;
    // The notifiers and timers may be the very senders being handled: they go later.
    for (QObject* helper : std::initializer_list<QObject*>{child->endNotifier, child->endPoll, child->watchTimer}) {
        if (!helper)
            continue;
        helper->disconnect(this);
        helper->deleteLater();
    }
    if (child->endNotifier)
        child->endNotifier->setEnabled(false);
    if (child->endPoll)
        child->endPoll->stop();
    child->watchTimer->stop();
    if (child->endHandle >= 0)
        ::close(child->endHandle);
    if (child->errorFile >= 0)
        ::close(child->errorFile);
    m_children.erase(found);
}
