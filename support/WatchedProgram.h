#pragma once
// Outside programs (a player, an editor, a document viewer) started without
// waiting for them, yet watched for a few seconds: one that fails at once
// (no sound device, no display, a wrong option) is reported with its status
// and the end of its error output, while one that runs for minutes is left
// alone. None is ever killed: they outlive the watcher and the program.
#include "support/ProgramCall.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;

#include <functional>
#include <memory>
#include <vector>

// How a watched program ended within its watch time.
struct ProgramEnd {
    int exitCode = 0;     // its status, or the signal's number when crashed
    bool crashed = false; // ended by a signal
    QString errorOutput;  // the end of what it wrote to its standard error
};

class ProgramWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultWatchMs = 5000;
    // How much of the end of a program's error output a report reads.
    static constexpr qint64 kErrorTailBytes = 8192;
    // The error output goes to a temporary file; past this size it is cut
    // to its last kErrorTailBytes, so a chatty program cannot fill the
    // disk, for as long as the program runs and this watcher lives.
    static constexpr qint64 kErrorFileBytes = 256 * 1024;
    static constexpr int kTrimMs = 500;

    using EarlyFailure = std::function<void(const ProgramEnd&)>;

    explicit ProgramWatcher(int watchMs = kDefaultWatchMs, QObject* parent = nullptr);
    // Programs still running go on; the ones that end later are reaped by
    // the system once this process has ended.
    ~ProgramWatcher() override;

    // Starts the program (see spawn::startWatched). When it ends within the
    // watch time with a status other than 0 or by a signal, `onEarlyFailure`
    // runs from the event loop, unless `context` is gone by then. Its end is
    // reaped whenever it comes, so no program is left a zombie.
    StartResult start(const ProgramCall& call, QObject* context, EarlyFailure onEarlyFailure);

    void setWatchMilliseconds(int milliseconds) { m_watchMs = milliseconds; }
    // Started programs still within their watch time.
    int watchedCount() const;
    // Started programs that have not ended yet.
    int runningCount() const { return int(m_children.size()); }

private:
    struct Child;
    void checkEnd(Child* child);
    void endWatch(Child* child);
    void forget(Child* child);
    void trimErrorFiles();

    int m_watchMs;
    QTimer* m_trimTimer = nullptr;
    std::vector<std::unique_ptr<Child>> m_children;
};
