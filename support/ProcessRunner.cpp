#include "ProcessRunner.h"

#include <QTimer>

namespace {
constexpr int kStopGraceMs = 1000;
}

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
    m_fixer = LineEndFixer();
    m_decoder = QStringDecoder(QStringDecoder::Utf8);
    m_errorNumber = programStartError(call.program, call.workingDirectory);
    if (m_errorNumber != 0) {
        m_errorText = systemErrorText(m_errorNumber);
        return false;
    }

    delete m_process;
    m_process = new QProcess(this);
    m_process->setProgram(call.program);
    m_process->setArguments(call.arguments);
    if (!call.workingDirectory.isEmpty())
        m_process->setWorkingDirectory(call.workingDirectory);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardOutput, this, &ProcessRunner::readOutput);
    connect(m_process, &QProcess::finished, this, &ProcessRunner::onFinished);
    m_process->start();
    if (!m_process->waitForStarted()) {
        m_errorNumber = errorNumberFromReason(m_process->errorString());
        m_errorText = systemErrorText(m_errorNumber);
        m_process->disconnect(this);
        return false;
    }
    return true;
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
    const QString text = m_fixer.feed(QString(m_decoder.decode(m_process->readAllStandardOutput())));
    if (text.isEmpty())
        return;
    m_captured += text;
    Q_EMIT outputReady(text);
}

void ProcessRunner::onFinished(int exitCode, QProcess::ExitStatus status)
{
    readOutput();
    Q_EMIT finished(exitCode, status == QProcess::CrashExit);
}
