#pragma once
// Which editor Edit File and the error jump start. The "texteditor"
// setting wins; when it is empty or the desktop's opener (which may hand a
// .drum file back to Cuebench), the desktop's default application for plain
// text, unless it is one of ours; failing that, a known editor on PATH.
// Editors that need a terminal, the setting's own included, are started
// inside the user's terminal emulator, with the line jump passed through it.
#include "support/ProgramCall.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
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

// The desktop entry id that "gio mime text/plain" names as the default
// ("Default application for “text/plain”: ID.desktop"); "" when it names none.
QString gioDefaultEntryId(const QByteArray& output);

// The file of desktop entry `id` in the first "applications" folder under
// `dataFolders` that holds it; an id's dashes may stand for sub-folders
// ("kde4-kate.desktop" is "kde4/kate.desktop"). "" when none holds it.
QString desktopEntryFile(const QString& id, const QStringList& dataFolders);

// The lookup in `environment`: its TERMINAL, its PATH, and the desktop's
// default asked of gio, then of xdg-mime, as found on that PATH (without a
// shell, waiting at most two seconds each), the entry read from its
// XDG_DATA_HOME and XDG_DATA_DIRS.
EditorLookup lookUpEditor(const QString& setting, const QProcessEnvironment& environment);
