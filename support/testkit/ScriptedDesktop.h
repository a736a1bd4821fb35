#pragma once
// A Desktop for tests: records every box, input, dialog, start and beep,
// and answers from queues the test fills beforehand. Never blocks.
#include "Desktop.h"

#include <deque>
#include <functional>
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
        QString initialFolder;
    };

    // Answers, used first to last; an empty queue answers Ok to an OK box,
    // No to a question, "" to an input box and to a file dialog.
    std::deque<BoxAnswer> boxAnswers;
    std::deque<QString> inputAnswers;
    std::deque<QString> fileAnswers;
    // Runs while a box "is shown", after it is recorded.
    std::function<void(const MessageBoxRequest&)> onMessageBox;

    // When false (default) startProgram only checks that the program could
    // start (a missing one fails with its error number) and records it.
    bool reallyStart = false;
    bool openDocumentResult = true;

    std::vector<MessageBoxRequest> boxes;
    std::vector<Input> inputs;
    std::vector<FileDialog> fileDialogs;
    std::vector<ProgramCall> started;
    std::vector<QString> openedDocuments;
    std::vector<QString> clipboardTexts;
    int beeps = 0;
    int exitRequests = 0;

    QString inputBox(QWidget* parent, const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    QString openFileDialog(QWidget* owner, const QString& filter, const QString& title,
                           const QString& initialFolder) override;
    StartResult startProgram(const ProgramCall& call) override;
    bool openDocument(const QString& path) override;
    void beep() override { ++beeps; }
    void setClipboardText(const QString& text) override { clipboardTexts.push_back(text); }
    void exitProgram() override { ++exitRequests; }

protected:
    BoxAnswer showMessageBox(QWidget* parent, const MessageBoxRequest& request) override;
};
