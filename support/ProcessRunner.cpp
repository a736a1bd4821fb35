#include "ProcessRunner.h"

#include "NativePath.h"

#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kStopGraceMs = 1000;

// The child as the system gets it. QProcess would pass its arguments through
// QFile::encodeName, which cannot give back bytes that are not UTF-8; so the
// child execs these bytes itself, after QProcess has connected its channels.
struct NativeCall {
    explicit NativeCall(const ProgramCall& call)
        : program(encodeNativePath(call.program)), folder(encodeNativePath(call.workingDirectory))
    {
        arguments.reserve(std::size_t(call.arguments.size()));
        for (const QString& argument : call.arguments)
            arguments.push_back(encodeNativePath(argument));
        argv.push_back(program.data());
        for (QByteArray& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
    }

    // Runs in the child between fork and exec: only system calls here. A
    // failure goes to `report` as the error number; success closes it.
    [[noreturn]] void exec(int report) const
    {
        if (folder.isEmpty() || ::chdir(folder.constData()) == 0)
            ::execvp(argv[0], argv.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
        ::_exit(127);
    }

    QByteArray program;
    QByteArray folder;
    std::vector<QByteArray> arguments;
    std::vector<char*> argv;
};

// What the child reported through `report`: 0 when it started.
int readStartReport(int report)
{
    int error = 0;
    ssize_t count = 0;
    do {
        count = ::read(report, &error, sizeof error);
    } while (count < 0 && errno == EINTR);
    if (count == 0)
        return 0;
    return count == sizeof error ? error : EIO;
}
} // namespace

ProcessRunner::ProcessRunner(QObject* parent) : QObject(parent) {}

ProcessRunner::~ProcessRunner()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(kStopGraceMs);
    }
}

bool ProcessRunner::start(const ProgramCall& call)
{
    if (isRunning())
        return false;
    m_captured.clear();
    m_successLine = SuccessLineWatch();
    m_fixer = LineEndFixer();
    m_decoder = QStringDecoder(QStringDecoder::Utf8);
    m_errorNumber = programStartError(call.program, call.workingDirectory);
    if (m_errorNumber != 0) {
        failStart(m_errorNumber);
        return false;
    }

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        failStart(errno);
        return false;
    }
    const NativeCall native(call);
    delete m_process;
    m_process = new QProcess(this);
    // Program and arguments as text for QProcess's own records; the child
    // execs the native call before QProcess would.
    m_process->setProgram(call.program);
    m_process->setArguments(call.arguments);
    m_process->setChildProcessModifier([&native, report] { native.exec(report[1]); });
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardOutput, this, &ProcessRunner::readOutput);
    connect(m_process, &QProcess::finished, this, &ProcessRunner::onFinished);
    m_process->start();
    m_process->setChildProcessModifier({}); // it refers to `native`
    ::close(report[1]);
    const bool started = m_process->waitForStarted();
    const int childError = started ? readStartReport(report[0]) : 0;
    ::close(report[0]);
    if (!started) {
        m_process->disconnect(this);
        failStart(errorNumberFromReason(m_process->errorString()));
        return false;
    }
    if (childError != 0) {
        m_process->disconnect(this);
        m_process->waitForFinished(kStopGraceMs);
        failStart(childError);
        return false;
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

bool ProcessRunner::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

void ProcessRunner::stop()
{
    if (!isRunning())
        return;
    m_process->terminate();
    QProcess* process = m_process;
    QTimer::singleShot(kStopGraceMs, process, [process] {
        if (process->state() != QProcess::NotRunning)
            process->kill();
    });
}

void ProcessRunner::readOutput()
{
    const QByteArray bytes = m_process->readAllStandardOutput();
    m_successLine.feed(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    const QString text = m_fixer.feed(QString(m_decoder.decode(bytes)));
    if (text.isEmpty())
        return;
    keepTail(text);
    Q_EMIT outputReady(text);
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
    const qsizetype lineEnd = m_captured.indexOf(QLatin1Char('\n'), cut - 1);
    return lineEnd < 0 ? m_captured.right(kCapturedTailChars) : m_captured.mid(lineEnd + 1);
}

void ProcessRunner::onFinished(int exitCode, QProcess::ExitStatus status)
{
    readOutput();
    Q_EMIT finished(exitCode, status == QProcess::CrashExit);
}
