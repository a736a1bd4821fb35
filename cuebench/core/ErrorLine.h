#pragma once
// The compiler's messages about a file ("PATH:LINE:COLUMN: error: ...",
// "PATH:LINE: error: ...", "PATH: error: ...", and the same with "warning")
// lead to that place: the results box shows them apart, and opens the file
// in the editor at the line and, where the editor takes one, the column.
#include "support/ProgramCall.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

struct ErrorPlace {
    QString file;
    int line = 0;   // 0: the file as a whole
    int column = 0; // 0: none given
    bool operator==(const ErrorPlace&) const = default;
};

enum class MessageKind { Error, Warning };

// Whether the line is such a message, and which kind; cheap enough for
// every line of the box.
std::optional<MessageKind> messageKind(QStringView line);

// The place the message names. The path may hold ":" and blanks, even
// ": error: " itself: of the ways to read the line, the first whose file
// `fileExists` (when given) wins, else the first way.
std::optional<ErrorPlace> errorPlace(QStringView line, const std::function<bool(const QString&)>& fileExists = {});

// The file a message names, when it is one the compile could name: the
// compiled file itself (also where the output's decoding shows a name that
// is not UTF-8 with U+FFFD), or patterns.lst or BEATSMITH.INI of the
// compiler folder, named in full or from that folder, where the compiler
// runs. Nothing for any other path: the output quotes the .drum file's
// text, and a line made to look like a message must open nothing else.
std::optional<QString> messageFilePath(const QString& named, const QString& compiledFile,
                                       const QString& compilerFolder);

// The editor started on `file` at `line`: the "texteditor" command split as
// for Edit File, with the line number in the form the editor takes, when it
// is one known to take one: "+N" before the file (vi, vim, nvim, nano,
// emacs, gedit, mousepad...), "-l N" (kate, kwrite, geany) or "-g FILE:N"
// (VS Code). Any other editor, and line 0, get the file alone. A `column`
// (from 1; 0: none) goes along to the editors that take one: "+call
// cursor(N,C)" (vim, nvim, gvim), "+N,C" (nano), "+N:C" (emacs, gedit),
// "-l N -c C" (kate, kwrite), "-g FILE:N:C" (VS Code); the others get the line.
// A terminal command ("xterm -e vim") takes the form of the editor it runs.
ProgramCall editorCallAt(const QString& editorCommand, const QString& file, int line, int column = 0);
