/*
 * Wraps a ProcessRunner for one compile at a time. Output bytes feed a success-line watch while
 * the text is passed on as it comes. The runner's end becomes one CompileEnd verdict. start resets
 * the per-run state, and a single-shot timer offers Stop only while the run lasts.
 */
#include "support/CompileRun.h"

#include "support/ProcessRunner.h"

#include <QTimer>

#include <string_view>

CompileRun::CompileRun(QObject* parent) : QObject(parent)
{
    m_runner = new ProcessRunner(this);
    // The watch gets the bytes of bytesRead, not the text that outputReady passes on.
    connect(m_runner, &ProcessRunner::bytesRead, this, [this](const QByteArray& bytes) {
        m_successLine.feed(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    });
    connect(m_runner, &ProcessRunner::outputReady, this, &CompileRun::outputReady);
    connect(m_runner, &ProcessRunner::finished, this, &CompileRun::onFinished);
    m_stopOfferTimer = new QTimer(this);
    m_stopOfferTimer->setObjectName(QStringLiteral("tmrStopOffer"));
    m_stopOfferTimer->setSingleShot(true);
    m_stopOfferTimer->setInterval(kStopOfferSeconds * 1000);
    connect(m_stopOfferTimer, &QTimer::timeout, this, [this] {
        // A timeout already queued when the run ended must not offer Stop.
        if (isRunning())
            Q_EMIT stopOffered();
    });
}

CompileRun::~CompileRun() = default;

bool CompileRun::start(const ProgramCall& call, const QString& drumFile)
{
    if (isRunning())
        return false;
    m_drumFile = drumFile;
    // Reset before starting, so an earlier run's success line or Stop cannot count for this run.
    m_successLine = SuccessLineWatch();
    m_stopRequested = false;
    if (!m_runner->start(call))
        return false;
    m_stopOfferTimer->start();
    return true;
}

bool CompileRun::isRunning() const
{
    return m_runner->isRunning();
}

void CompileRun::stop()
{
    if (!isRunning())
        return;
    // Set before asking the runner to stop, so the finished that follows reports stopped.
    m_stopRequested = true;
    m_runner->stop();
}

void CompileRun::setStopOfferDelay(int milliseconds)
{
    m_stopOfferTimer->setInterval(milliseconds);
}

StartResult CompileRun::startFailure() const
{
    return m_runner->startFailure();
}

QString CompileRun::capturedText() const
{
    return m_runner->capturedText();
}

void CompileRun::onFinished(int exitCode, bool crashed)
{
    m_stopOfferTimer->stop();
    CompileEnd end;
    end.exitCode = exitCode;
    end.crashed = crashed;
    end.stopped = m_stopRequested;
    // A stopped run never succeeds, even when it exited 0 after printing the success line.
    end.succeeded = !m_stopRequested && compileSucceeded(exitCode, crashed, m_successLine);
    Q_EMIT finished(end);
}
