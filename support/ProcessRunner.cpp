/*
 * Runs one child through spawn::startWithOutput and ties it to the Qt event loop. A socket
 * notifier reads the merged output pipe. A pidfd notifier reaps the child, or a 20 ms poll does so
 * where pidfd_open fails. Each read is emitted raw as bytesRead, then decoded as UTF-8, passed
 * through m_fixer and emitted as outputReady, while its tail is kept for capturedText. On exit the
 * pipe is drained before finished, so listeners get the output first. stop sends SIGTERM, and a
 * one-second timer follows with SIGKILL.
 */
#include "support/ProcessRunner.h"

#include "support/NativePath.h"
#include "support/base/Spawn.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int kStopGraceMs = 1000;
constexpr int kExitPollMs = 20;
// One read takes what a pipe holds at most; the window gets its turn
// between reads.
constexpr qsizetype kReadChunk = 64 * 1024;
} // namespace

ProcessRunner::ProcessRunner(QObject* parent) : QObject(parent)
{
    m_killTimer = new QTimer(this);
    m_killTimer->setSingleShot(true);
    m_killTimer->setInterval(kStopGraceMs);
    // isRunning keeps SIGKILL from reaching a pid that has already been reaped and may belong to
    // another process.
    connect(m_killTimer, &QTimer::timeout, this, [this] {
        if (isRunning())
            ::kill(m_pid, SIGKILL);
    });
    m_exitPoll = new QTimer(this);
    m_exitPoll->setInterval(kExitPollMs);
    connect(m_exitPoll, &QTimer::timeout, this, &ProcessRunner::checkExit);
}

ProcessRunner::~ProcessRunner()
{
    if (isRunning()) {
        ::kill(m_pid, SIGKILL);
        // The blocking reap, retried on EINTR, leaves no ended child behind once the runner is
        // gone.
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) { }
    }
    forgetChild();
    closeOutput();
}

bool ProcessRunner::start(const ProgramCall& call)
{
    if (isRunning())
        return false;
    // Every start gets a fresh decoder and m_fixer, so state left over from the previous child's
    // output cannot carry into this one's text.
    closeOutput();
    m_captured.clear();
    m_fixer = LineEndFixer();
    m_decoder = QStringDecoder(QStringDecoder::Utf8);

    // Our own start, not QProcess: QProcess passes arguments through
    // QFile::encodeName, which cannot give back bytes that are not UTF-8.
    const spawn::Call native = nativeCall(call);
    const spawn::Child child = spawn::startWithOutput(native.program, native.arguments, native.workingDirectory);
    if (child.errorNumber != 0) {
        failStart(child.errorNumber);
        return false;
    }
    // The error state is cleared only after a successful start; after a failed one, errorNumber
    // and errorText still describe it.
    m_errorNumber = 0;
    m_errorText.clear();
    m_pid = child.pid;
    m_output = child.output;
    m_outputNotifier = new QSocketNotifier(m_output, QSocketNotifier::Read, this);
    connect(m_outputNotifier, &QSocketNotifier::activated, this, [this] {
        // One read per notification returns control to the event loop; false means end of pipe or
        // a real error, so the pipe is closed.
        if (!readOutput(1))
            closeOutput();
    });
    // A pidfd turns readable when the child ends, so no polling is needed while one is available.
    m_exitHandle = int(::syscall(SYS_pidfd_open, m_pid, 0));
    if (m_exitHandle >= 0) {
        m_exitNotifier = new QSocketNotifier(m_exitHandle, QSocketNotifier::Read, this);
        connect(m_exitNotifier, &QSocketNotifier::activated, this, &ProcessRunner::checkExit);
    } else {
        m_exitPoll->start();
    }
    return true;
}

void ProcessRunner::failStart(int errorNumber)
{
    m_errorNumber = errorNumber;
    m_errorText = systemErrorText(errorNumber);
}

StartResult ProcessRunner::startFailure() const
{
    StartResult result;
    result.errorNumber = m_errorNumber;
    result.errorText = m_errorText;
    return result;
}

void ProcessRunner::stop()
{
    if (!isRunning())
        return;
    ::kill(m_pid, SIGTERM);
    m_killTimer->start();
}

bool ProcessRunner::readOutput(int chunks)
{
    if (m_output < 0)
        return false;
    QByteArray bytes(kReadChunk, Qt::Uninitialized);
    for (int i = 0; i < chunks; ++i) {
        const ssize_t count = ::read(m_output, bytes.data(), std::size_t(bytes.size()));
        // An interrupted read still uses up one of the allowed chunks.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno == EAGAIN;
        if (count == 0)
            return false;
        Q_EMIT bytesRead(QByteArray::fromRawData(bytes.constData(), qsizetype(count)));
        // The decoder keeps a UTF-8 sequence that is split across two reads until its remaining
        // bytes arrive.
        const QString text = m_fixer.feed(QString(m_decoder.decode(QByteArrayView(bytes.constData(), count))));
        if (!text.isEmpty()) {
            keepTail(text);
            Q_EMIT outputReady(text);
        }
    }
    return true;
}

// The notifiers may be the very senders being handled: they go later.
void ProcessRunner::closeOutput()
{
    if (m_outputNotifier) {
        m_outputNotifier->setEnabled(false);
        m_outputNotifier->deleteLater();
    }
    m_outputNotifier = nullptr;
    if (m_output >= 0)
        ::close(m_output);
    m_output = -1;
}

void ProcessRunner::checkExit()
{
    int status = 0;
    pid_t reaped = 0;
    do {
        // With WNOHANG, 0 means still running, so a poll tick or early wake-up returns at once.
        reaped = ::waitpid(m_pid, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0)
        return;
    forgetChild();
    // What it wrote before it ended is still in the pipe; a child of its
    // own that keeps writing is not waited for.
    readOutput(int(1024 * 1024 / kReadChunk));
    closeOutput();
    // A failed waitpid is reported as a crash with exit code -1.
    const bool crashed = reaped < 0 || WIFSIGNALED(status);
    // A child killed by SIGKILL gives (9, true); one that called exit(3) gives (3, false).
    const int exitCode = reaped < 0 ? -1 : crashed ? WTERMSIG(status) : WEXITSTATUS(status);
    Q_EMIT finished(exitCode, crashed);
}

void ProcessRunner::forgetChild()
{
    // Clearing m_pid makes isRunning false, so stop, the kill timer and the destructor no longer
    // touch this pid.
    m_pid = -1;
    m_killTimer->stop();
    m_exitPoll->stop();
    if (m_exitNotifier) {
        m_exitNotifier->setEnabled(false);
        m_exitNotifier->deleteLater();
    }
    m_exitNotifier = nullptr;
    if (m_exitHandle >= 0)
        ::close(m_exitHandle);
    m_exitHandle = -1;
}

void ProcessRunner::keepTail(const QString& text)
{
    m_captured += text;
    // Cut only once twice the tail has gathered, so each character moves
    // at most once.
    if (m_captured.size() > 2 * kCapturedTailChars)
        m_captured = capturedText();
}

QString ProcessRunner::capturedText() const
{
    if (m_captured.size() <= kCapturedTailChars)
        return m_captured;
    const qsizetype cut = m_captured.size() - kCapturedTailChars;
    // Searching from cut - 1 lets a newline just before the cut count. With the newline at cut -
    // 1, exactly kCapturedTailChars come back; with it later, fewer; with none, the plain last
    // kCapturedTailChars.
    const qsizetype lineEnd = m_captured.indexOf(QLatin1Char('\n'), cut - 1);
    return lineEnd < 0 ? m_captured.right(kCapturedTailChars) : m_captured.mid(lineEnd + 1);
}
