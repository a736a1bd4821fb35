#pragma once
// Runs one child with all of its output captured, without blocking the
// caller: output arrives as it is written, with line ends fixed.
#include "ProgramCall.h"
#include "TextUtils.h"

#include <QObject>
#include <QProcess>
#include <QStringDecoder>

inline const QString kCreateProcessFailed = QStringLiteral("CreateProcess failed. Error: ");

class ProcessRunner : public QObject {
    Q_OBJECT
public:
    explicit ProcessRunner(QObject* parent = nullptr);
    ~ProcessRunner() override; // a child still running is killed

    // Starts the child with standard output and error on one pipe and
    // standard input closed. False when it cannot start: errorNumber() and
    // errorText() tell why, and no signal follows.
    bool start(const ProgramCall& call);
    bool isRunning() const;
    // Asks the child to end, and kills it when it does not end at once.
    void stop();

    int errorNumber() const { return m_errorNumber; }
    QString errorText() const { return m_errorText; }
    // The failed start as a program start reports it, for startFailureText.
    StartResult startFailure() const;
    // All output so far, line ends fixed.
    QString capturedText() const { return m_captured; }

Q_SIGNALS:
    void outputReady(const QString& text);
    // After the last output. `crashed` when the child died by a signal.
    void finished(int exitCode, bool crashed);

private:
    void readOutput();
    void onFinished(int exitCode, QProcess::ExitStatus status);

    QProcess* m_process = nullptr;
    LineEndFixer m_fixer;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_captured;
    int m_errorNumber = 0;
    QString m_errorText;
};
