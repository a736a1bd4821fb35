#pragma once
// The runner's main window: the drum file list, the results box and the
// seven menu commands. Its controls are its own; tests find them by name.
#include "RunnerSettings.h"

#include <QMainWindow>

class Desktop;
class ProcessRunner;
class QAction;
class QLabel;
class QListWidget;
class QTimer;
class ResultsBox;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain(RunnerState& state, Desktop& desktop, QWidget* parent = nullptr);
    ~frmMain() override;

    // gfnAddBackslash(gsLastFolder) + the selected entry's file name, as a
    // path that names the file exactly; "" when none is selected.
    QString selectedFile() const;
    // Rebuilds the list from gsLastFolder.
    void RefreshList();
    bool isCompiling() const;
    // How long a compiler runs before the user is offered to stop it.
    void setStopOfferDelay(int milliseconds);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void buildMenu();
    // The selected file for a command on the list; "" when nothing is
    // selected, and "" after the "No Files" box when the list is empty.
    QString fileForCommand(const QString& noFilesText);

    void mnuMakePlay_Click();
    void mnuPlay_Click();
    void mnuStop_Click();
    void mnuEdit_Click();
    void mnuHelp_Click();
    void mnuSetup_Click();
    void mnuMain_Click();
    void offerStop();
    void compilerFinished(int exitCode, bool crashed);
    // Starts the command of a settings item ("midiplayer", "texteditor") on
    // the file; a box names the program and the reason when it cannot start.
    void startSettingCommand(const QString& keyword, const QString& filePath);

    RunnerState& m_state;
    Desktop& m_desktop;
    ProcessRunner* m_compiler = nullptr;
    QTimer* m_stopOfferTimer = nullptr;
    QString m_compilingFile;
    bool m_stopRequested = false;

    QAction* mnuMain = nullptr;
    QAction* mnuMakePlay = nullptr;
    QAction* mnuPlay = nullptr;
    QAction* mnuSetup = nullptr;
    QAction* mnuEdit = nullptr;
    QAction* mnuRefresh = nullptr;
    QAction* mnuHelp = nullptr;
    // Offered only while a compiler has run for kStopOfferSeconds; Esc.
    QAction* mnuStop = nullptr;

    QListWidget* lstFiles = nullptr;
    QLabel* Label1 = nullptr;
    ResultsBox* txtResults = nullptr;
};
