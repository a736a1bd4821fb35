#pragma once
// Which editor Edit File and the error jump start. The "texteditor"
// setting wins; when it is empty or the desktop's opener (which may hand a
// .drum file back to Cuebench), the desktop's default application for plain
// text, unless it is one of ours; failing that, a known editor on PATH.
// Editors that need a terminal are started inside the user's terminal
// emulator, with the line jump passed through it.
#include "ProgramCall.h"

#include <QString>
#include <functional>
#include <optional>

struct EditorLookup {
    QString setting;          // the "texteditor" command
    QString terminalVariable; // $TERMINAL
    // The program's full path when it is on PATH, else "".
    std::function<QString(const QString&)> findOnPath;
    QString defaultEntryId;   // the desktop's default for text/plain ("org.gnome.TextEditor.desktop")
    QString defaultEntryText; // that desktop entry's text; "" when not found
};

struct EditorChoice {
    ProgramCall call;
    QString failure; // not empty: nothing to start, and why
};

// The call that opens `file` at `line` (0: the file alone) and `column`.
EditorChoice chooseEditorCall(const EditorLookup& lookup, const QString& file, int line, int column = 0);

// The command of a desktop entry's Exec key with its field codes removed,
// and whether the entry asks for a terminal; nothing when it has no Exec.
struct DesktopEntryCommand {
    QString command;
    bool terminal = false;
};
std::optional<DesktopEntryCommand> desktopEntryCommand(const QString& entryText);

// The lookup from this machine: the environment, PATH, and the desktop's
// default asked of xdg-mime (without a shell, waiting at most two seconds).
EditorLookup lookUpEditor(const QString& setting);
