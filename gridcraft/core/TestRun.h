#pragma once
// TEST of the builder: the test file RawBuilder.drum in the compiler folder
// around the RAW line, and the compiler started on it without waiting. What
// the compiler prints is kept, so that a failed run can be shown.
#include "CompilerFolder.h"
#include "ProgramCall.h"

#include <QObject>
#include <QString>

class ProcessRunner;

inline const QString kTestFileName = QStringLiteral("RawBuilder.drum");
inline const QString kTestRudimentLine = QStringLiteral("[new-rud]");
inline const QString kTestRawPrefix = QStringLiteral("RAW [new-rud]=");
inline const QString kTestRunTitle = QStringLiteral("TEST");

// The compiler folder joined with "RawBuilder.drum".
QString testFilePath(const CompilerPaths& paths);

// Replaces the test file: the header (its own line breaks kept), the RAW
// definition of the line and the line that plays it, each ended by CR LF.
// False when the file could not be written whole, including when an old one
// could not be removed first.
bool writeTestFile(const QString& path, const QString& header, const QString& rawLine);

// The compiler started on a drum file without waiting for it: the program,
// its arguments (the drum file one whole argument) and the compiler folder
// as the current folder of the child. The compiler plays the file itself.
ProgramCall compilerCall(const QString& compilerFolder, const QString& drumFile);

// One TEST click after another; each starts its own compiler, and runs that
// are still going on when this object ends are stopped with it.
class TestRun : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Started, FileNotWritten, CompilerNotStarted };
    struct Result {
        Outcome outcome = Outcome::Started;
        QString message; // for the user when not started
    };

    explicit TestRun(QObject* parent = nullptr);

    // Writes the test file and starts the compiler on it; returns at once.
    Result start(const CompilerPaths& paths, const QString& header, const QString& rawLine);
    // Compilers started by this object that are still running.
    int runningCount() const;

Q_SIGNALS:
    // A compiler ended unsuccessfully; `message` holds what it printed.
    void compilerFailed(const QString& message);
    // A compiler ended, successfully or not.
    void compilerEnded(int exitCode, bool crashed);

private:
    void onFinished(ProcessRunner* runner, int exitCode, bool crashed);
};

// The text shown when a test compile ends unsuccessfully: how it ended and
// the end of what it printed.
QString compilerFailureText(int exitCode, bool crashed, const QString& output);
