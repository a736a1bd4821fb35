#pragma once
// The runner's main window: the drum file list, the results box, the seven
// menu commands, then the Folder menu and Export Audio. The results box sits
// in the song panel, which plays the songs (SongPanel.h); the window hands it
// the song commands. Its controls are its own; tests find them by name.
#include "support/ProgramCall.h"
#include "cuebench/core/RunnerSettings.h"
#include "cuebench/core/SongPlayer.h"

#include <QHash>
#include <QMainWindow>
#include <QProcessEnvironment>

#include <optional>

class CompileRun;
class ExportAudioCommand;
class Desktop;
class FolderWatch;
class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class ResultsBox;
class RunnerPreferences;
class SongPanel;
struct CompileEnd;
struct DrumFile;
struct DrumFileChanges;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // `environment` is the one the editor is looked up in: its PATH,
    // TERMINAL and desktop data folders. `player` plays songs in the window.
    frmMain(RunnerState& state, Desktop& desktop, RunnerPreferences& preferences, SongPlayer& player,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
            QWidget* parent = nullptr);
    ~frmMain() override;

    // gfnAddBackslash(gsLastFolder) + the selected entry's file name, as a
    // path that names the file exactly; "" when none is selected.
    QString selectedFile() const;
    // Rebuilds the list from gsLastFolder, and watches the folder from now on.
    void RefreshList();
    bool isCompiling() const;
    // "cuebench --open FILE": lists the file's folder, selects the file and
    // makes and plays it, the output in the results box. A file the list
    // cannot show gets a box that says so.
    void openAndPlay(const QString& file);
    // How long a compiler runs before the user is offered to stop it.
    void setStopOfferDelay(int milliseconds);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildWindow(SongPlayer& player);
    void buildMenu();
    void placeWindow();
    void layOutControls();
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
    void mnuOpenFolder_Click();
    void mnuNewFile_Click();
    void mnuExportAudio_Click();
    void offerStop();
    void compilerFinished(const CompileEnd& end);

    // Lists `folder` as the user chose it: it becomes gsLastFolder, is
    // written as "lastfolder" at once and heads the recent folders. The
    // entry of `selectName` is selected, when there is one.
    void showFolder(const QString& folder, const QByteArray& selectName = QByteArray());
    // gsLastFolder as "lastfolder" of BEATSMITH.INI.
    // Writes gsLastFolder to BEATSMITH.INI; the reason when that failed.
    std::optional<QString> saveLastFolder();
    void openRecentFolder(const QString& folder);
    void rebuildRecentFolders();

    // Follows the folder: entries come, go and change, the selection and
    // the entries in view stay.
    void applyChanges(const DrumFileChanges& changes);
    void addOrUpdate(const DrumFile& file);
    void removeEntry(const QByteArray& nativeName);
    void selectEntry(const QByteArray& nativeName);

    // Starts the "midiplayer" command on the file, watched.
    void startPlayer(const QString& filePath);
    // Play Here checked as the song panel plays.
    void updatePlayHere();
    // Live: the selected file followed, each save compiled and heard at once.
    void mnuLive_Toggled(bool on);
    void followSelectedFile();
    // Starts the editor on the file at the line (0: none) and column, watched;
    // when there is none to start, the results box and a box say why.
    void startEditor(const QString& file, int line, int column);
    // Starts a program watched: when it cannot start, a box names it and the
    // reason; when it fails within a few seconds, the results box says how.
    void startWatched(const QString& role, const ProgramCall& call);
    // Enter or a double-click on a line of the results box: a compiler
    // message about a file opens that file in the editor at its line.
    void openMessagePlace(const QString& line);

    RunnerState& m_state;
    Desktop& m_desktop;
    RunnerPreferences& m_preferences;
    QProcessEnvironment m_environment;
    CompileRun* m_compileRun = nullptr; // Make & Play's compile
    QString m_resultsFile;              // the .drum file the results box's messages are about
    FolderWatch* m_folderWatch = nullptr;
    QHash<QByteArray, QListWidgetItem*> m_entries; // by the file's native name
    bool m_shownOnce = false;

    QAction* mnuMain = nullptr;
    QAction* mnuMakePlay = nullptr;
    QAction* mnuPlay = nullptr;
    QAction* mnuSetup = nullptr;
    QAction* mnuEdit = nullptr;
    QAction* mnuRefresh = nullptr;
    QAction* mnuHelp = nullptr;
    // Offered only while a compiler has run for kStopOfferSeconds; Esc.
    QAction* mnuStop = nullptr;
    QMenu* mnuFolder = nullptr;
    QAction* mnuOpenFolder = nullptr;
    QAction* mnuNewFile = nullptr;
    QAction* mnuExportAudio = nullptr;
    ExportAudioCommand* m_exportAudio = nullptr;
    QAction* mnuSaveSongPicture = nullptr;
    QAction* mnuPlayHere = nullptr;
    QAction* actStopSong = nullptr; // Esc, while the compiler's stop is not offered
    QAction* mnuLive = nullptr;     // Ctrl+L, checked while on
    QList<QAction*> m_recentFolderCommands;

    QWidget* m_area = nullptr;
    QListWidget* lstFiles = nullptr;
    QLabel* Label1 = nullptr;
    ResultsBox* txtResults = nullptr;
    SongPanel* m_songPanel = nullptr; // the results box, the song view and the transport
};
