#pragma once
// A Desktop for tests: records every box, input, dialog, start and beep,
// and answers from queues the test fills beforehand. Never blocks.
#include "support/ui/Desktop.h"

#include <deque>
#include <functional>
#include <map>
#include <vector>

class ScriptedDesktop : public Desktop {
public:
    struct Input {
        QString prompt;
        QString title;
        QString defaultText;
    };
    struct FileDialog {
        QString filter;
        QString title;
        QString initialFolder; // the initial path of a save dialog
    };
    struct ListChoice {
        QString title;
        QString prompt;
        QStringList entries;
        int current = 0;
    };

    // Answers, used first to last; an empty queue answers Ok to an OK box,
    // No to a question, Cancel to Save / Discard / Cancel, "" to an input
    // box and to a file dialog, -1 (cancelled) to a list.
    std::deque<BoxAnswer> boxAnswers;
    std::deque<QString> inputAnswers;
    std::deque<QString> fileAnswers;
    std::deque<QString> saveFileAnswers;
    std::deque<int> listAnswers;
    std::deque<QString> folderAnswers;
    // Runs while a box "is shown", after it is recorded.
    std::function<void(const MessageBoxRequest&)> onMessageBox;

    // When false (default) a program start only checks that the program
    // could start (a missing one fails with its error number) and records it.
    bool reallyStart = false;
    // Programs started by one name run (or are checked as) the one named
    // here instead ("xdg-open" -> a fake); `started` records the call as made.
    std::map<QString, QString> standIns;
    // Watches the programs startWatchedProgram really starts; a test may
    // shorten its watch time and wait for watchedCount() to reach 0.
    ProgramWatcher watcher{10000};

    std::vector<MessageBoxRequest> boxes;
    std::vector<Input> inputs;
    std::vector<FileDialog> fileDialogs;
    std::vector<FileDialog> saveDialogs;
    std::vector<ListChoice> listChoices;
    std::vector<FileDialog> folderDialogs; // filter stays ""
    std::vector<ProgramCall> started;      // by startProgram and startWatchedProgram
    std::vector<QString> clipboardTexts;
    int beeps = 0;
    int exitRequests = 0;

    QString inputBox(QWidget* parent, const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFileDialog(QWidget* owner, const QString& filter, const QString& title,
                           const QString& initialFolder) override;
    StartResult startProgram(const ProgramCall& call) override;
    void beep() override { ++beeps; }
    void setClipboardText(const QString& text) override { clipboardTexts.push_back(text); }
    void exitProgram() override { ++exitRequests; }
    QString saveFileDialog(QWidget* owner, const QString& filter, const QString& title,
                           const QString& initialPath) override;
    int chooseFromList(QWidget* owner, const QString& title, const QString& prompt, const QStringList& entries,
                       int current) override;
    QString chooseFolder(QWidget* owner, const QString& title, const QString& initialFolder) override;
    StartResult startWatchedProgram(const ProgramCall& call, QObject* context,
                                    ProgramWatcher::EarlyFailure onEarlyFailure) override;

protected:
    BoxAnswer showMessageBox(QWidget* parent, const MessageBoxRequest& request) override;

private:
    ProgramCall withStandIn(const ProgramCall& call) const;
    // Only whether the program could start.
    static StartResult checkStart(const ProgramCall& call);
};
