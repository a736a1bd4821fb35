/*
 * Declares the Qt-backed Desktop: one override for each pure virtual of the interface.
 * showMessageBox stays protected, so boxes are shown only through Desktop::messageBox, which fills
 * in an empty title first.
 */
#pragma once
// The real desktop: Qt's dialogs, clipboard and process start. Create it
// after the application object: it watches the programs it starts.
#include "support/ui/Desktop.h"

class QtDesktop : public Desktop {
public:
    QString inputBox(QWidget* parent, const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFileDialog(QWidget* owner, const QString& filter, const QString& title,
                           const QString& initialFolder) override;
    StartResult startProgram(const ProgramCall& call) override;
    void beep() override;
    void setClipboardText(const QString& text) override;
    void exitProgram() override;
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
    // A single watcher serves every watched start, and it lives as long as this desktop.
    ProgramWatcher m_watcher;
};
