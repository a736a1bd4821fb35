#pragma once
// Starting outside programs without a shell: a program path and its
// argument list, never one command text. The tools' form of spawn::Call
// and spawn::Started (Spawn.h), which the compiler uses as they are.
#include "support/base/Spawn.h"

#include <QString>
#include <QStringList>

// spawn::Call in Qt's text.
struct ProgramCall {
    QString program;
    QStringList arguments;
    QString workingDirectory; // empty: the caller's current folder
    // Keep the caller's standard input, output and error (a console
    // program started from a terminal shows its messages there).
    bool inheritChannels = false;
    bool operator==(const ProgramCall&) const = default;
};

// The call as the system gets it: each text as the exact bytes it names
// (NativePath.h).
spawn::Call nativeCall(const ProgramCall& call);

// spawn::Started with the reason, for the user.
struct StartResult : spawn::Started {
    QString errorText;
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

// The system's description of an error number, for the user.
QString systemErrorText(int errorNumber);

// Starts the program without waiting; it is nobody's child. Standard input
// and output are the null device unless the call inherits them.
StartResult startDetachedProgram(const ProgramCall& call);

// "Could not start <program>: <reason>", for a message box.
QString startFailureText(const ProgramCall& call, const StartResult& result);
