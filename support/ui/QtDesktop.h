#pragma once
// The real desktop: Qt's dialogs, clipboard and process start.
#include "Desktop.h"

class QtDesktop : public Desktop {
public:
    QString inputBox(QWidget* parent, const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    QString openFileDialog(QWidget* owner, const QString& filter, const QString& title,
                           const QString& initialFolder) override;
    StartResult startProgram(const ProgramCall& call) override;
    bool openDocument(const QString& path) override;
    void beep() override;
    void setClipboardText(const QString& text) override;
    void exitProgram() override;

protected:
    BoxAnswer showMessageBox(QWidget* parent, const MessageBoxRequest& request) override;
};
