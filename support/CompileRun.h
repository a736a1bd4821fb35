#pragma once
// One compile of a .drum file as both tools run it: the compiler started
// without blocking, its output delivered as it comes, an offer to stop it
// once it has run long, Stop, and the verdict by the compiler's success
// rule (CompilerContract.h). No window: the tools show what it reports.
#include "support/base/CompilerContract.h"
#include "support/ProgramCall.h"

#include <QObject>
#include <QString>

class ProcessRunner;
class QTimer;

// The first line of the box when the compiler cannot be started, before
// the system's error number.
inline const QString kCreateProcessFailed = QStringLiteral("CreateProcess failed. Error: ");

// How long a compiler runs before the user is offered to stop it.
inline constexpr int kStopOfferSeconds = 60;

// How a compile ended.
struct CompileEnd {
    int exitCode = 0;       // its status, or the signal's number when crashed
    bool crashed = false;   // ended by a signal
    bool stopped = false;   // stop() was asked for during the run
    bool succeeded = false; // not stopped, status 0 and the success line
};

class CompileRun : public QObject {
    Q_OBJECT
public:
    explicit CompileRun(QObject* parent = nullptr);
    ~CompileRun() override; // a compiler still running is killed

    // Starts `call`, the compiler on `drumFile`; returns at once. False
    // when it cannot start (startFailure() tells why; no signal follows)
    // or while a run is still going on.
    bool start(const ProgramCall& call, const QString& drumFile);
    bool isRunning() const;
    // Asks the compiler to end, and kills it when it does not end at once.
    void stop();
    void setStopOfferDelay(int milliseconds);

    // The file of the last start, also of one that failed.
    QString drumFile() const { return m_drumFile; }
    StartResult startFailure() const;
    // The end of the output so far, line ends fixed (ProcessRunner).
    QString capturedText() const;

Q_SIGNALS:
    // Output as it comes, line ends fixed.
    void outputReady(const QString& text);
    // The compiler still runs after the stop offer's delay.
    void stopOffered();
    // After the last output.
    void finished(const CompileEnd& end);

private:
    void onFinished(int exitCode, bool crashed);

    ProcessRunner* m_runner = nullptr;
    QTimer* m_stopOfferTimer = nullptr;
    SuccessLineWatch m_successLine;
    QString m_drumFile;
    bool m_stopRequested = false;
};
