#pragma once
// Starting outside programs without a shell: a program path and its
// argument list, never one command text.
#include <QString>
#include <QStringList>

struct ProgramCall {
    QString program;
    QStringList arguments;
    QString workingDirectory; // empty: the caller's current folder
    // Keep the caller's standard input, output and error (a console
    // program started from a terminal shows its messages there).
    bool inheritChannels = false;
    bool operator==(const ProgramCall&) const = default;
};

struct StartResult {
    bool started = false;
    int errorNumber = 0; // the system error code when not started (2: no such program)
    QString errorText;   // the reason, for the user
};

// A path as it is handed to another program: absolute, a relative one taken
// from the current folder, so that no program can read a file name such as
// "-c!cmd.drum" as an option. Starts with "./" when the current folder is
// gone; "" stays "".
QString pathForProgram(const QString& path);

// A user-configured command ("midiplayer", "texteditor") split by
// shell-like quoting, with the file path appended (by pathForProgram) as
// one more argument.
ProgramCall commandWithFile(const QString& commandText, const QString& filePath);

// 0 when `program` names an executable file (a path, taken relative to
// `workingDirectory` when that is set, or a name found on PATH); otherwise
// the system error code that starting it would give (2: no such program).
int programStartError(const QString& program, const QString& workingDirectory = QString());

// The system's description of an error number, for the user.
QString systemErrorText(int errorNumber);

// Starts the program without waiting; it is nobody's child. Standard input
// and output are the null device unless the call inherits them.
StartResult startDetachedProgram(const ProgramCall& call);

// "Could not start <program>: <reason>", for a message box.
QString startFailureText(const ProgramCall& call, const StartResult& result);
