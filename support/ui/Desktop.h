#pragma once
// Every modal interaction and outside effect of the windows goes through
// this interface: message and input boxes, the file and folder dialogs,
// starting programs, the beep, the clipboard and ending the program. The
// programs pass QtDesktop; tests pass a scripted one.
#include "support/ProgramCall.h"
#include "support/WatchedProgram.h"

#include <QString>
#include <QStringList>

class QWidget;

enum class BoxIcon { None, Information, Warning, Question, Critical };
enum class BoxButtons { Ok, YesNo, SaveDiscardCancel };
enum class BoxAnswer { Ok, Yes, No, Save, Discard, Cancel, Action };

struct MessageBoxRequest {
    QString text;
    QString title;
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
    // The caption of a button of the box's own, before its others, that
    // answers BoxAnswer::Action ("&Choose Sound Font..."); none when empty.
    QString action = {};
    bool operator==(const MessageBoxRequest&) const = default;
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // Shows a modal box; an empty title becomes the program's name.
    BoxAnswer messageBox(QWidget* parent, const QString& text, const QString& title, BoxIcon icon,
                         BoxButtons buttons = BoxButtons::Ok);
    // The same for a whole request: one with a button of its own.
    BoxAnswer messageBox(QWidget* parent, MessageBoxRequest request);

    // A modal input box; "" when cancelled.
    virtual QString inputBox(QWidget* parent, const QString& prompt, const QString& title,
                             const QString& defaultText) = 0;
    // The chosen file's path, or "" when cancelled. `filter` is
    // "Label|pattern|Label|pattern".
    virtual QString openFileDialog(QWidget* owner, const QString& filter, const QString& title,
                                   const QString& initialFolder) = 0;
    // Starts a program without waiting for it.
    virtual StartResult startProgram(const ProgramCall& call) = 0;
    virtual void beep() = 0;
    virtual void setClipboardText(const QString& text) = 0;
    // Ends the whole program at once, without any window's close handling.
    virtual void exitProgram() = 0;
    // A file to save to, new or existing, or "" when cancelled. `filter` as
    // for openFileDialog; `initialPath` is a folder or a file name in one.
    virtual QString saveFileDialog(QWidget* owner, const QString& filter, const QString& title,
                                   const QString& initialPath) = 0;
    // One of `entries` (which differ from each other) chosen in a modal
    // list: its index, or -1 when cancelled.
    virtual int chooseFromList(QWidget* owner, const QString& title, const QString& prompt, const QStringList& entries,
                               int current) = 0;

    // A modal folder dialog: the chosen folder, or "" when cancelled.
    virtual QString chooseFolder(QWidget* owner, const QString& title, const QString& initialFolder) = 0;
    // Starts a program without waiting for it, watched for a few seconds
    // (ProgramWatcher): `onEarlyFailure` runs when it fails in that time.
    virtual StartResult startWatchedProgram(const ProgramCall& call, QObject* context,
                                            ProgramWatcher::EarlyFailure onEarlyFailure) = 0;

protected:
    virtual BoxAnswer showMessageBox(QWidget* parent, const MessageBoxRequest& request) = 0;
};
