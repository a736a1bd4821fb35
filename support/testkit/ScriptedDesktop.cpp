/*
 * Records each dialog, message box and program start in its own list, and answers from queued
 * answers in order, falling back to a fixed answer once a queue is empty. Program starts record
 * the call as asked and then run it through withStandIn, which swaps the program by the standIns
 * map. reallyStart chooses between truly starting the program and only checking that it could
 * start.
 */
#include "support/testkit/ScriptedDesktop.h"

#include "support/NativePath.h"
#include "support/base/Spawn.h"

namespace {
template <typename T>
T takeFront(std::deque<T>& queue, T fallback)
{
    // An empty queue gives the fallback, so an unscripted dialog acts as cancelled: "" or -1.
    if (queue.empty())
        return fallback;
    T value = queue.front();
    queue.pop_front();
    return value;
}
} // namespace

QString ScriptedDesktop::inputBox(QWidget*, const QString& prompt, const QString& title, const QString& defaultText)
{
    inputs.push_back({prompt, title, defaultText});
    return takeFront(inputAnswers, QString());
}

QString ScriptedDesktop::openFileDialog(QWidget*, const QString& filter, const QString& title,
                                        const QString& initialFolder)
{
    fileDialogs.push_back({filter, title, initialFolder});
    return takeFront(fileAnswers, QString());
}

QString ScriptedDesktop::saveFileDialog(QWidget*, const QString& filter, const QString& title,
                                        const QString& initialPath)
{
    saveDialogs.push_back({filter, title, initialPath});
    return takeFront(saveFileAnswers, QString());
}

int ScriptedDesktop::chooseFromList(QWidget*, const QString& title, const QString& prompt, const QStringList& entries,
                                    int current)
{
    listChoices.push_back({title, prompt, entries, current});
    return takeFront(listAnswers, -1);
}

QString ScriptedDesktop::chooseFolder(QWidget*, const QString& title, const QString& initialFolder)
{
    // A folder dialog has no filter, so the first field is recorded empty.
    folderDialogs.push_back({QString(), title, initialFolder});
    return takeFront(folderAnswers, QString());
}

ProgramCall ScriptedDesktop::withStandIn(const ProgramCall& call) const
{
    ProgramCall run = call;
    // The lookup uses the exact program text of the call.
    if (const auto found = standIns.find(call.program); found != standIns.end())
        run.program = found->second;
    return run;
}

StartResult ScriptedDesktop::checkStart(const ProgramCall& call)
{
    StartResult result;
    result.errorNumber = spawn::startError(encodeNativePath(call.program).toStdString(),
                                           encodeNativePath(call.workingDirectory).toStdString());
    // started is true only when startError gives 0, and nothing is run.
    result.started = result.errorNumber == 0;
    if (!result.started)
        result.errorText = systemErrorText(result.errorNumber);
    return result;
}

StartResult ScriptedDesktop::startProgram(const ProgramCall& call)
{
    // The call is recorded before the swap, so tests see the program that was asked for.
    started.push_back(call);
    return reallyStart ? startDetachedProgram(withStandIn(call)) : checkStart(withStandIn(call));
}

StartResult ScriptedDesktop::startWatchedProgram(const ProgramCall& call, QObject* context,
                                                 ProgramWatcher::EarlyFailure onEarlyFailure)
{
    started.push_back(call);
    if (!reallyStart)
        return checkStart(withStandIn(call));
    return watcher.start(withStandIn(call), context, std::move(onEarlyFailure));
}

BoxAnswer ScriptedDesktop::showMessageBox(QWidget*, const MessageBoxRequest& request)
{
    boxes.push_back(request);
    // The callback runs before an answer is taken, so an answer it queues is used for this very
    // box.
    if (onMessageBox)
        onMessageBox(request);
    // With no queued answer, Yes/No boxes answer No, Save/Discard/Cancel boxes answer Cancel, and
    // all others answer Ok.
    BoxAnswer fallback = BoxAnswer::Ok;
    if (request.buttons == BoxButtons::YesNo)
        fallback = BoxAnswer::No;
    else if (request.buttons == BoxButtons::SaveDiscardCancel)
        fallback = BoxAnswer::Cancel;
    return takeFront(boxAnswers, fallback);
}
