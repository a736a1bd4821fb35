#pragma once
// Runs one child with all of its output captured, without blocking the
// caller: output arrives as it is written, with line ends fixed.
#include "support/ProgramCall.h"
#include "support/TextUtils.h"

#include <QObject>
#include <QStringDecoder>
#include <sys/types.h>

class QSocketNotifier;
class QTimer;

class ProcessRunner : public QObject {
    Q_OBJECT
public:
    // How much of the output capturedText() keeps: the end holds a
    // compiler's verdict, and a child may print without limit.
    static constexpr qsizetype kCapturedTailChars = 64 * 1024;

    explicit ProcessRunner(QObject* parent = nullptr);
    ~ProcessRunner() override; // a child still running is killed

    // Starts the child with standard output and error on one pipe and
    // standard input on the null device. The program, its arguments and its
    // folder reach the system as the exact bytes they name (NativePath.h).
    // False when it cannot start: errorNumber() and errorText() tell why,
    // and no signal follows.
    bool start(const ProgramCall& call);
    bool isRunning() const { return m_pid > 0; }
    // Asks the child to end, and kills it when it does not end at once.
    void stop();

    int errorNumber() const { return m_errorNumber; }
    QString errorText() const { return m_errorText; }
    // The failed start as a program start reports it, for startFailureText.
    StartResult startFailure() const;
    // The end of the output so far, line ends fixed: at most
    // kCapturedTailChars characters, starting at a line start when they hold one.
    QString capturedText() const;

Q_SIGNALS:
    // Each read's bytes as the child wrote them, before outputReady. The
    // array holds the runner's buffer: valid only during the call.
    void bytesRead(const QByteArray& bytes);
    void outputReady(const QString& text);
    // After the last output. `crashed` when the child died by a signal.
    void finished(int exitCode, bool crashed);

private:
    void failStart(int errorNumber);
    // Reads what the pipe holds, at most `chunks` reads; false at its end.
    bool readOutput(int chunks);
    void closeOutput();
    void keepTail(const QString& text);
    void checkExit();
    void forgetChild();

    pid_t m_pid = -1;
    int m_output = -1;
    int m_exitHandle = -1; // a pidfd: readable once the child has ended
    QSocketNotifier* m_outputNotifier = nullptr;
    QSocketNotifier* m_exitNotifier = nullptr;
    QTimer* m_exitPoll = nullptr; // where there is no pidfd
    QTimer* m_killTimer = nullptr;
    LineEndFixer m_fixer;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_captured; // the tail, and up to as much again before it
    int m_errorNumber = 0;
    QString m_errorText;
};
