#pragma once
// TEST of the builder: the test file RawBuilder.drum in the compiler folder
// around the RAW line, compiled without waiting, and once the compile has
// succeeded the user's MIDI player to start on its .mid. The builder starts
// the player itself, watched, instead of letting the compiler start it: a
// player the compiler starts is out of sight, and one that fails at once
// would fail unnoticed. A failed compile is reported with what it printed.
#include "support/CompilerFolder.h"
#include "support/ProgramCall.h"

#include <QByteArray>
#include <QObject>
#include <QString>

struct CompileEnd;
struct OpenedDefinition;

inline const QString kTestFileName = QStringLiteral("RawBuilder.drum");
// The rudiment the test file defines and plays.
inline const QString kTestRudimentName = QStringLiteral("new-rud");
inline const QString kTestRunTitle = QStringLiteral("TEST");
// Closes the header of a test file made from a song's settings.
inline const QString kNoIntroNoTransition = QStringLiteral("SET INTRO=;SET TRANSITION=");

// The compiler folder joined with "RawBuilder.drum".
QString testFilePath(const CompilerPaths& paths);

// The header of the test file: for a line opened from a .drum file, that
// file's settings as it is now, so the line sounds as it will in its song;
// else, and when that file cannot be read, `testHeader`.
QString testFileHeader(const QString& testHeader, const OpenedDefinition* opened);

// The SET statements of a .drum file, as written, joined by ";" on one line
// for each line that holds any, and then kNoIntroNoTransition: an intro or a
// transition names other patterns, which the test file does not hold, and
// TEST plays the line alone, as with the test header.
QString songSettingsHeader(const QByteArray& fileBytes);

// The text of the test file: the header (its own line breaks kept), the RAW
// definition of the line and the line that plays it, each ended by CR LF.
QString testFileText(const QString& header, const QString& rawLine);

// Replaces the test file at once (ReplacingFile) with testFileText. False
// when it could not be written.
bool writeTestFile(const QString& path, const QString& header, const QString& rawLine);

// The compiler on the test file with its output read back and nothing
// played: the program, its arguments (the drum file one whole argument) and
// the compiler folder as the current folder of the child.
ProgramCall compilerCall(const QString& compilerFolder, const QString& drumFile);

// The user's MIDI player ("midiplayer" of BEATSMITH.INI, as the compiler
// reads it) on the test file's .mid, in the compiler folder, where the
// compiler would have started it.
ProgramCall testPlayerCall(const CompilerPaths& paths);

// One TEST click after another; each starts its own compile, and compiles
// that are still going on when this object ends are stopped with it.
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

Q_SIGNALS:
    // A compile did not succeed; `message` holds what it printed.
    void compilerFailed(const QString& message);
    // A compile succeeded: the player to start on its .mid.
    void playerReady(const ProgramCall& player);
    // A compile ended, successfully or not, after the signals above.
    void compilerEnded(int exitCode, bool crashed);
};

// The text shown when a test compile does not succeed: how it ended and
// the end of what it printed.
QString compilerFailureText(int exitCode, bool crashed, const QString& output);
