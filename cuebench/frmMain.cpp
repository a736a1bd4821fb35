/*
 * The runner's main window lists the drum files of one folder, sorted, beside a song panel that
 * holds the results box, with a menu bar of commands that act on the selected file. RefreshList
 * fills the list in one batch. FolderWatch changes then reach applyChanges, and m_entries maps
 * each file-system name to its list item so entries can be found, renamed and removed. Make & Play
 * starts the compiler through CompileRun, whose output streams into the results box; a successful
 * end hands the MID file to the song panel. Every folder shown is written to the settings at once
 * and again at close, and the recent-folder commands are rebuilt after each change.
 */
#include "cuebench/frmMain.h"

#include "support/CompileRun.h"
#include "support/ui/Desktop.h"
#include "cuebench/core/DropTarget.h"
#include "cuebench/core/DrumFileList.h"
#include "cuebench/DrumFileListView.h"
#include "cuebench/core/EditAndHelp.h"
#include "cuebench/core/EditorChoice.h"
#include "cuebench/ExportAudioCommand.h"
#include "cuebench/core/DrumAudioExport.h"
#include "cuebench/core/ErrorLine.h"
#include "cuebench/core/FolderWatch.h"
#include "support/IniFile.h"
#include "cuebench/core/MakeAndPlay.h"
#include "support/NativePath.h"
#include "cuebench/core/NewPatternFile.h"
#include "support/ProgramReports.h"
#include "cuebench/ResultsBox.h"
#include "cuebench/core/RunnerPreferences.h"
#include "cuebench/SongPanel.h"
#include "cuebench/WindowFit.h"
#include "cuebench/core/WindowLayout.h"
#include "cuebench/frmConfigure.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>

#include <sys/stat.h>

#include <algorithm>

namespace {
// The file's name as the file system holds it, beside the entry's text.
constexpr int kNativeNameRole = Qt::UserRole;

// A top-level command sits on the menu bar itself with no drop-down, so one click triggers it; the
// object name is the one passed in, e.g. "mnuMakePlay".
QAction* addMenuCommand(QMenuBar* bar, const char* objectName, const QString& caption)
{
    QAction* action = bar->addAction(caption);
    action->setObjectName(QString::fromLatin1(objectName));
    return action;
}

// False when the path cannot be stat'ed or is not a directory, e.g. a recent folder that was
// deleted or is now a plain file.
bool isFolder(const QString& path)
{
    // The path is encoded into the file system's own bytes before stat, so names that are not
    // plain Latin-1 still resolve.
    struct stat info { };
    return ::stat(encodeNativePath(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

// The order of steps matters: the menu connects to the song panel and results box that buildWindow
// makes, and RefreshList needs the folder watch made just before it.
frmMain::frmMain(RunnerState& state, Desktop& desktop, RunnerPreferences& preferences, SongPlayer& player,
                 const QProcessEnvironment& environment, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_desktop(desktop), m_preferences(preferences), m_environment(environment)
{
    // The resource must be registered before buildWindow, which loads the window icon from it.
    Q_INIT_RESOURCE(cuebench);
    buildWindow(player);
    buildMenu();
    placeWindow();

    // The compiler's output, its stop offer and its end all reach this window only through these
    // connections; the list's selection also drives Live.
    m_compileRun = new CompileRun(this);
    connect(lstFiles, &QListWidget::itemSelectionChanged, this, &frmMain::followSelectedFile);
    connect(m_compileRun, &CompileRun::outputReady, txtResults, &ResultsBox::appendOutput);
    connect(m_compileRun, &CompileRun::stopOffered, this, &frmMain::offerStop);
    connect(m_compileRun, &CompileRun::finished, this, &frmMain::compilerFinished);
    m_folderWatch = new FolderWatch(this);
    connect(m_folderWatch, &FolderWatch::changed, this, &frmMain::applyChanges);

    // The hint stays in the results box until the first compile or song replaces it.
    txtResults->showText(startupHintText());
    // An empty last folder, as on a first start, is not added to the recent folders.
    if (!m_state.gsLastFolder.isEmpty())
        m_preferences.addRecentFolder(m_state.gsLastFolder);
    rebuildRecentFolders();
    RefreshList();
}

frmMain::~frmMain() = default;

void frmMain::buildWindow(SongPlayer& player)
{
    setWindowTitle(QStringLiteral("Cuebench"));
    setWindowIcon(QIcon(QStringLiteral(":/cuebench/cuebench.svg")));
    setAcceptDrops(true);

    m_area = new QWidget(this);
    setCentralWidget(m_area);

    lstFiles = new QListWidget(m_area);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lstFiles->setAccessibleName(QStringLiteral("Drum files"));
    lstFiles->setItemDelegate(new DrumFileDelegate(lstFiles));
    lstFiles->setSortingEnabled(true);
    lstFiles->setUniformItemSizes(true);
    // Enter on the list, and a double-click anywhere in it (also on an empty
    // one), is Make & Play.
    lstFiles->installEventFilter(this);
    // Double-clicks arrive at the viewport and key presses at the list itself, so both objects are
    // filtered.
    lstFiles->viewport()->installEventFilter(this);

    Label1 = new QLabel(QStringLiteral("These are the results"), m_area);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont labelFont = Label1->font();
    labelFont.setPointSizeF(9.75);
    labelFont.setBold(true);
    labelFont.setUnderline(true);
    Label1->setFont(labelFont);
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Label1->setPalette(labelPalette);

    txtResults = new ResultsBox(m_area);
    txtResults->setObjectName(QStringLiteral("txtResults"));
    txtResults->setAccessibleName(QStringLiteral("Compiler output"));
    txtResults->setAcceptDrops(false); // a drop goes to the window
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(8.25);
    txtResults->setFont(fixed);
    QPalette resultsPalette = txtResults->palette();
    // All three colour groups get the same colours, so the box stays white on black while the
    // window is inactive or the box is disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        resultsPalette.setColor(group, QPalette::Base, Qt::black);
        resultsPalette.setColor(group, QPalette::Text, Qt::white);
    }
    txtResults->setPalette(resultsPalette);
    // A line activated in the results box is parsed by openMessagePlace for a file, line and
    // column to open.
    connect(txtResults, &ResultsBox::lineActivated, this, &frmMain::openMessagePlace);
    setTabOrder(lstFiles, txtResults);

    // The results box in the song panel, above the song view and the transport.
    m_songPanel = new SongPanel(player, m_desktop, m_preferences, txtResults, m_area);
    connect(m_songPanel, &SongPanel::resultsReplaced, txtResults, &ResultsBox::showText);
    connect(m_songPanel, &SongPanel::resultsLine, txtResults, &ResultsBox::appendLine);
    // Output from the song panel's own compiles sets m_resultsFile, so relative file names in
    // those messages resolve against that drum file, just as for Make & Play.
    connect(m_songPanel, &SongPanel::compilerOutput, this, [this](const QString& drumFile, const QString& output) {
        m_resultsFile = drumFile;
        txtResults->appendOutput(output);
        txtResults->flushOutput();
    });
    connect(m_songPanel, &SongPanel::midiPlayerWanted, this, &frmMain::startPlayer);
    // The controls follow the area's size.
    layOutControls();
    // A resize of the central area is caught in eventFilter and calls layOutControls again; the
    // call above gives the controls their first geometry.
    m_area->installEventFilter(this);
}

void frmMain::buildMenu()
{
    QMenuBar* bar = menuBar();
    mnuMain = addMenuCommand(bar, "mnuMain", QStringLiteral("&Exit"));
    mnuMakePlay = addMenuCommand(bar, "mnuMakePlay", QStringLiteral("&Make && Play"));
    mnuPlay = addMenuCommand(bar, "mnuPlay", QStringLiteral("Just &Play MID"));
    mnuSetup = addMenuCommand(bar, "mnuSetup", QStringLiteral("&Setup"));
    mnuEdit = addMenuCommand(bar, "mnuEdit", QStringLiteral("Edit &File"));
    mnuRefresh = addMenuCommand(bar, "mnuRefresh", QStringLiteral("&Refresh List"));
    mnuHelp = addMenuCommand(bar, "mnuHelp", QStringLiteral("&Help"));
    mnuStop = addMenuCommand(bar, "mnuStop", QStringLiteral("S&top Compiler"));
    // While the compiler runs, this Esc and the song's Esc are never both enabled: offerStop
    // disables actStopSong and compilerFinished enables it again.
    mnuStop->setShortcut(QKeySequence(Qt::Key_Escape));
    mnuStop->setVisible(false);
    mnuMain->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    mnuRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    mnuHelp->setShortcut(QKeySequence(Qt::Key_F1));

    // The folder commands in one drop-down, after the seven plain commands,
    // so those keep their places and access keys.
    mnuFolder = bar->addMenu(QStringLiteral("F&older"));
    mnuFolder->setObjectName(QStringLiteral("mnuFolder"));
    mnuFolder->menuAction()->setObjectName(QStringLiteral("mnuFolderMenu"));
    mnuOpenFolder = mnuFolder->addAction(QStringLiteral("&Open Folder..."));
    mnuOpenFolder->setObjectName(QStringLiteral("mnuOpenFolder"));
    mnuOpenFolder->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuNewFile = mnuFolder->addAction(QStringLiteral("&New Pattern File..."));
    mnuNewFile->setObjectName(QStringLiteral("mnuNewFile"));
    mnuNewFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    // The song commands of the built-in playback, before the recent folders.
    mnuFolder->addSeparator();
    mnuSaveSongPicture = mnuFolder->addAction(QStringLiteral("&Save Song Picture..."));
    mnuSaveSongPicture->setObjectName(QStringLiteral("mnuSaveSongPicture"));
    // This stays disabled until the song panel first shows a song; see the songShown connection
    // below.
    mnuSaveSongPicture->setEnabled(false);
    mnuPlayHere = mnuFolder->addAction(QStringLiteral("Play &Here"));
    mnuPlayHere->setObjectName(QStringLiteral("mnuPlayHere"));
    mnuPlayHere->setCheckable(true);
    mnuPlayHere->setToolTip(QStringLiteral("Make & Play and Just Play MID play in this window, not with the MIDI "
                                           "player of Setup"));
    mnuLive = mnuFolder->addAction(QStringLiteral("&Live"));
    mnuLive->setObjectName(QStringLiteral("mnuLive"));
    mnuLive->setCheckable(true);
    mnuLive->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    mnuLive->setToolTip(QStringLiteral("Every save of the selected file is compiled and heard at once"));
    // rebuildRecentFolders appends its commands after this heading, so it must be the last item
    // added here.
    mnuFolder->addSection(QStringLiteral("Recent Folders"));
    // Esc stops the song; while the compiler's stop is offered, Esc is that.
    actStopSong = new QAction(QStringLiteral("Stop the Song"), this);
    actStopSong->setObjectName(QStringLiteral("actStopSong"));
    actStopSong->setShortcut(QKeySequence(Qt::Key_Escape));
    // Added to the window rather than to a menu, so its shortcut works with no visible menu entry.
    addAction(actStopSong);

    // Export Audio... after the seven commands and the Folder menu.
    mnuExportAudio = addMenuCommand(bar, "mnuExportAudio", QStringLiteral("E&xport Audio..."));
    m_exportAudio = new ExportAudioCommand(this, m_desktop, m_state.paths);
    connect(m_exportAudio, &ExportAudioCommand::reported, this,
            [this](const QString& line) { txtResults->appendLine(line); });
    connect(mnuExportAudio, &QAction::triggered, this, &frmMain::mnuExportAudio_Click);

    connect(mnuMain, &QAction::triggered, this, &frmMain::mnuMain_Click);
    connect(mnuMakePlay, &QAction::triggered, this, &frmMain::mnuMakePlay_Click);
    connect(mnuPlay, &QAction::triggered, this, &frmMain::mnuPlay_Click);
    connect(mnuSetup, &QAction::triggered, this, &frmMain::mnuSetup_Click);
    connect(mnuEdit, &QAction::triggered, this, &frmMain::mnuEdit_Click);
    connect(mnuRefresh, &QAction::triggered, this, &frmMain::RefreshList);
    connect(mnuHelp, &QAction::triggered, this, &frmMain::mnuHelp_Click);
    connect(mnuStop, &QAction::triggered, this, &frmMain::mnuStop_Click);
    connect(mnuOpenFolder, &QAction::triggered, this, &frmMain::mnuOpenFolder_Click);
    connect(mnuNewFile, &QAction::triggered, this, &frmMain::mnuNewFile_Click);
    connect(mnuSaveSongPicture, &QAction::triggered, m_songPanel, &SongPanel::saveSongPicture);
    // triggered fires only on a user's click; afterwards the check mark is read back from the
    // panel, so it shows what the panel accepted.
    connect(mnuPlayHere, &QAction::triggered, this, [this](bool checked) {
        m_songPanel->setPlayHere(checked);
        updatePlayHere();
    });
    // Each time the menu opens, the check mark is read back from the panel, so it matches any
    // change made elsewhere.
    connect(mnuFolder, &QMenu::aboutToShow, this, &frmMain::updatePlayHere);
    connect(actStopSong, &QAction::triggered, m_songPanel, &SongPanel::stopSong);
    // toggled also fires on setChecked, which is why mnuLive_Toggled blocks signals while it
    // unchecks a refused start.
    connect(mnuLive, &QAction::toggled, this, &frmMain::mnuLive_Toggled);
    connect(m_songPanel, &SongPanel::songShown, this, [this] { mnuSaveSongPicture->setEnabled(true); });
    connect(m_songPanel, &SongPanel::playsHereChanged, this, &frmMain::updatePlayHere);
    // This sets the starting check mark before any signal arrives.
    updatePlayHere();
}

// The designed size and place, or where the user left the window; never
// smaller than designed unless the screen is.
void frmMain::placeWindow()
{
    // A negative answer from heightForWidth counts as a menu height of 0.
    const int menuHeight = std::max(0, menuBar()->heightForWidth(kDesignedMainArea.width()));
    const QSize designed(kDesignedMainArea.width(), kDesignedMainArea.height() + menuHeight);
    const QSize room = roomOnScreen(this);
    // The minimum is the designed area clipped to the screen's room minus the menu; e.g. with a
    // room of 1000 by 500 and a 20-pixel menu, it is at most 1000 by 480.
    m_area->setMinimumSize(kDesignedMainArea.boundedTo(QSize(room.width(), room.height() - menuHeight)));
    const QByteArray saved = m_preferences.windowGeometry();
    // With no saved geometry, or with data restoreGeometry rejects, the window takes the designed
    // place and size.
    if (saved.isEmpty() || !restoreGeometry(saved))
        fitToScreen(this, QRect(kDesignedMainPlace, designed));
}

void frmMain::layOutControls()
{
    const MainLayout layout = mainLayout(m_area->size());
    lstFiles->setGeometry(layout.list);
    Label1->setGeometry(layout.label);
    m_songPanel->setGeometry(layout.results);
}

void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first showing is checked, so a window the user has since moved is left where it is.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Framed now: where the frame sticks out of the screen, the window moves in.
    if (!screen()->availableGeometry().contains(frameGeometry()))
        fitToScreen(this, geometry());
}

QString frmMain::selectedFile() const
{
    const QList<QListWidgetItem*> selected = lstFiles->selectedItems();
    if (selected.isEmpty())
        return QString();
    // The path is built from the bytes of the name on disk, not from the entry's text, so it names
    // the real file even when the shown text differs; only the first selected item counts.
    return drumFilePath(m_state.gsLastFolder, selected.first()->data(kNativeNameRole).toByteArray());
}

QString frmMain::fileForCommand(const QString& noFilesText)
{
    // On an empty list the box is shown here; when the list has files but none is selected, an
    // empty path comes back with no box, and each caller decides what to say.
    if (lstFiles->count() == 0) {
        m_desktop.messageBox(this, noFilesText, kNoFilesTitle, BoxIcon::Information);
        return QString();
    }
    return selectedFile();
}

void frmMain::RefreshList()
{
    // Watched first, so that nothing changes unseen after the listing.
    m_folderWatch->watch(m_state.gsLastFolder);
    const QList<DrumFile> files = listDrumFiles(m_state.gsLastFolder);
    // One batch: no sort and no repaint per entry.
    lstFiles->setUpdatesEnabled(false);
    // Sorting is switched off so each addItem just appends; one sortItems call then orders the
    // whole batch.
    lstFiles->setSortingEnabled(false);
    lstFiles->clear();
    // clear() deletes the items, so the map of pointers to them must be emptied with it.
    m_entries.clear();
    m_entries.reserve(files.size());
    for (const DrumFile& file : files) {
        auto* item = new DrumFileItem(file.entry);
        item->setData(kNativeNameRole, file.nativeName);
        lstFiles->addItem(item);
        // The key is the name's bytes on disk, which are unique in one folder.
        m_entries.insert(file.nativeName, item);
    }
    lstFiles->sortItems(Qt::AscendingOrder);
    lstFiles->setSortingEnabled(true);
    lstFiles->setUpdatesEnabled(true);
    // The window's caption stays "Cuebench": the list says which folder it shows.
    lstFiles->setToolTip(m_state.gsLastFolder);
    lstFiles->setAccessibleDescription(m_state.gsLastFolder);
}

void frmMain::applyChanges(const DrumFileChanges& changes)
{
    // The entry at the top of the view stays there, unless the view is at
    // the very top, where it stays.
    const QScrollBar* bar = lstFiles->verticalScrollBar();
    // The item at the viewport's top-left corner is the first visible entry; at scroll value 0
    // none is kept, and the view stays at the top.
    QListWidgetItem* top = bar->value() > 0 ? lstFiles->itemAt(QPoint(1, 1)) : nullptr;
    const QByteArray topName = top ? top->data(kNativeNameRole).toByteArray() : QByteArray();

    lstFiles->setUpdatesEnabled(false);
    // A whole listing replaces the list: every entry whose file is absent from it is removed
    // before the present files are added or updated.
    if (changes.whole) {
        QSet<QByteArray> present;
        for (const DrumFile& file : changes.present)
            present.insert(file.nativeName);
        // The keys are copied first, because removeEntry changes m_entries during the loop.
        const QList<QByteArray> listed = m_entries.keys();
        for (const QByteArray& name : listed) {
            if (!present.contains(name))
                removeEntry(name);
        }
    }
    for (const QByteArray& name : changes.gone)
        removeEntry(name);
    for (const DrumFile& file : changes.present)
        addOrUpdate(file);
    lstFiles->setUpdatesEnabled(true);

    // When the kept entry has been removed, the lookup gives null and the view is not scrolled.
    if (QListWidgetItem* kept = m_entries.value(topName))
        lstFiles->scrollToItem(kept, QAbstractItemView::PositionAtTop);
}

void frmMain::addOrUpdate(const DrumFile& file)
{
    if (QListWidgetItem* item = m_entries.value(file.nativeName)) {
        // The text is set only when it differs, so an unchanged file causes no re-sort of the
        // list.
        if (item->text() != file.entry)
            item->setText(file.entry);
        return;
    }
    auto* item = new DrumFileItem(file.entry);
    item->setData(kNativeNameRole, file.nativeName);
    lstFiles->addItem(item); // in its sorted place
    m_entries.insert(file.nativeName, item);
}

void frmMain::removeEntry(const QByteArray& nativeName)
{
    // take removes the name from the map and returns the item, or null when the name is absent;
    // deleting the item takes it out of the list, and deleting null does nothing.
    delete m_entries.take(nativeName);
}

void frmMain::selectEntry(const QByteArray& nativeName)
{
    QListWidgetItem* item = m_entries.value(nativeName);
    // A name with no entry, e.g. a file the listing did not accept, leaves the selection
    // unchanged.
    if (!item)
        return;
    lstFiles->setCurrentItem(item);
    lstFiles->scrollToItem(item);
}

void frmMain::openAndPlay(const QString& file)
{
    const QString path = pathForProgram(file);
    // For "/songs/a.drum" this gives folder "/songs" and name "a.drum"; for "/a.drum" the slash is
    // at 0 and the folder is "/".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QByteArray name = encodeNativePath(path.mid(slash + 1));
    const QString folder = slash == 0 ? QStringLiteral("/") : path.left(slash);
    // Only a drum file the list would show, and that is found in that folder, is opened; anything
    // else gets a warning and no change of folder.
    if (!isListedDrumFileName(name) || !drumFileIn(folder, name)) {
        m_desktop.messageBox(this, openRefusedText(path), kMakePlayTitle, BoxIcon::Warning);
        return;
    }
    // showFolder selects the file first, because Make & Play acts on the selection.
    showFolder(folder, name);
    mnuMakePlay_Click();
}

bool frmMain::isCompiling() const
{
    return m_compileRun->isRunning();
}

void frmMain::setStopOfferDelay(int milliseconds)
{
    m_compileRun->setStopOfferDelay(milliseconds);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // A failure here is not shown: the window is going, and the folder was
    // already written when it was opened.
    (void)saveLastFolder();
    // The geometry is kept so that placeWindow can restore it at the next start.
    m_preferences.setWindowGeometry(saveGeometry());
    event->accept();
}

std::optional<QString> frmMain::saveLastFolder()
{
    // Returns no value on success and the error text on failure; through the settings item when
    // the collection has "lastfolder", or else written straight to the [program] section.
    if (clsIniItem* lastFolder = m_state.gcolIniItems.item(QStringLiteral("lastfolder"))) {
        if (lastFolder->Save(m_state.gsLastFolder))
            return std::nullopt;
        return lastFolder->saveError();
    }
    int errorNumber = 0;
    if (gfnINIput(m_state.paths, QStringLiteral("program"), QStringLiteral("lastfolder"), m_state.gsLastFolder,
                  &errorNumber))
        return std::nullopt;
    return systemErrorText(errorNumber);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && event->type() == QEvent::Resize) {
        layOutControls();
    } else if (watched == lstFiles->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The press before it has already selected the entry under the pointer.
        mnuMakePlay_Click();
    } else if (watched == lstFiles && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is consumed so the list does nothing more with it; a double-click is passed on
        // after Make & Play.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            mnuMakePlay_Click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::dragEnterEvent(QDragEnterEvent* event)
{
    // The drag is accepted only when dropTarget finds a place in the URLs, so the pointer shows a
    // refusal for anything else.
    if (event->mimeData()->hasUrls() && dropTarget(event->mimeData()->urls()))
        event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event)
{
    // The URLs are read again at the drop, from the drop's own data.
    const std::optional<DropTarget> target =
        event->mimeData()->hasUrls() ? dropTarget(event->mimeData()->urls()) : std::nullopt;
    if (!target)
        return;
    event->acceptProposedAction();
    // A dropped folder gives an empty file name, so nothing is selected after the folder is shown.
    showFolder(target->folder, target->fileName);
}

// The folder commands.

void frmMain::showFolder(const QString& folder, const QByteArray& selectName)
{
    // The folder is set before saveLastFolder, which writes m_state.gsLastFolder.
    m_state.gsLastFolder = folder;
    // Written at once, not only at close: a second runner or a crash keeps it.
    const std::optional<QString> notSaved = saveLastFolder();
    m_preferences.addRecentFolder(folder);
    rebuildRecentFolders();
    RefreshList();
    // A failed write is reported as a line in the results box after the new list is shown, not in
    // a box.
    if (notSaved)
        txtResults->appendLine(lastFolderNotSavedText(folder, m_state.paths.gsIniFile, *notSaved));
    if (!selectName.isEmpty())
        selectEntry(selectName);
}

void frmMain::mnuOpenFolder_Click()
{
    // With no folder shown yet, the chooser starts in the process's current directory; an empty
    // answer means it was cancelled.
    const QString start = m_state.gsLastFolder.isEmpty() ? QDir::currentPath() : m_state.gsLastFolder;
    const QString folder = m_desktop.chooseFolder(this, QStringLiteral("Open Folder"), start);
    if (!folder.isEmpty())
        showFolder(folder);
}

void frmMain::openRecentFolder(const QString& folder)
{
    if (!isFolder(folder)) {
        m_desktop.messageBox(this, QStringLiteral("The folder %1 is not there any more.").arg(folder),
                             QStringLiteral("Recent Folders"), BoxIcon::Warning);
        // A folder that is gone is dropped from the recent list, so the menu no longer offers it.
        m_preferences.removeRecentFolder(folder);
        rebuildRecentFolders();
        return;
    }
    showFolder(folder);
}

void frmMain::rebuildRecentFolders()
{
    // Deleting the old actions also takes them out of the menu; the placeholder is among them.
    qDeleteAll(m_recentFolderCommands);
    m_recentFolderCommands.clear();
    const QStringList folders = m_preferences.recentFolders();
    for (int i = 0; i < folders.size(); ++i) {
        QString caption = folders[i];
        // A literal '&' is doubled so it shows instead of marking an access key; e.g. the third
        // folder "/a&b" becomes "&3  /a&&b".
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* command = mnuFolder->addAction(QStringLiteral("&%1  %2").arg(i + 1).arg(caption));
        command->setObjectName(QStringLiteral("mnuRecentFolder"));
        command->setData(folders[i]);
        // The folder is read from the action's data when it is triggered, not from the caption,
        // which may hold doubled '&'.
        connect(command, &QAction::triggered, this, [this, command] { openRecentFolder(command->data().toString()); });
        m_recentFolderCommands << command;
    }
    if (folders.isEmpty()) {
        QAction* none = mnuFolder->addAction(QStringLiteral("(none yet)"));
        none->setEnabled(false);
        // The disabled placeholder is kept in the list so the next rebuild deletes it too.
        m_recentFolderCommands << none;
    }
}

void frmMain::mnuExportAudio_Click()
{
    // An empty list gets its box inside fileForCommand; files with none selected get the box
    // below.
    const QString file = fileForCommand(kNoFilesExportText);
    if (!file.isEmpty())
        m_exportAudio->run(file);
    else if (lstFiles->count() > 0)
        m_desktop.messageBox(this, kNothingSelectedExportText, kExportAudioTitle, BoxIcon::Information);
}

void frmMain::mnuNewFile_Click()
{
    QString typed;
    while (true) {
        // After a refusal the prompt opens again with the text typed before; an empty answer ends
        // the loop.
        typed = m_desktop.inputBox(this, kNewPatternPrompt, kNewPatternTitle, typed);
        if (typed.isEmpty())
            return; // cancelled
        const NewFileName name = newPatternFileName(typed);
        QString refusal = name.refusal;
        QString path;
        if (refusal.isEmpty()) {
            path = gfnAddBackslash(m_state.gsLastFolder) + name.name;
            // The name is checked first; only an accepted name leads to writing the starter file,
            // and either step can give the refusal text.
            refusal = writeStarterPatternFile(path);
        }
        if (refusal.isEmpty()) {
            // Listed and selected at once, without waiting for the folder
            // watch, and opened for editing.
            if (std::optional<DrumFile> file = drumFileIn(m_state.gsLastFolder, encodeNativePath(name.name))) {
                addOrUpdate(*file);
                selectEntry(file->nativeName);
            }
            // The editor opens the selected entry, which is the new file once drumFileIn has found
            // it.
            mnuEdit_Click();
            return;
        }
        m_desktop.messageBox(this, refusal, kNewPatternTitle, BoxIcon::Warning);
    }
}

void frmMain::mnuMakePlay_Click()
{
    const QString file = fileForCommand(kNoFilesMakePlayText);
    if (file.isEmpty() && lstFiles->count() > 0) {
        m_desktop.messageBox(this, kNothingSelectedMakePlayText, kMakePlayTitle, BoxIcon::Information);
        return;
    }
    // A Make & Play while a compile runs is ignored without a box.
    if (file.isEmpty() || isCompiling())
        return;

    // A new song is on its way: the one that plays stops.
    m_songPanel->stopSong();

    // The compiler runs in its own folder: hand it the listed file itself,
    // also when the list shows a relative folder.
    const QString compilingFile = QFileInfo(file).absoluteFilePath();
    // m_resultsFile lets openMessagePlace resolve file names in this compile's messages.
    m_resultsFile = compilingFile;
    txtResults->showText(runHeading(compilingFile, QDateTime::currentDateTime()) + QLatin1Char('\n'));
    const ProgramCall call = gfnCompileDrumFile(m_state.paths.gsCompilerFolder, compilingFile, true);
    // When the compiler cannot start, a box names the call and the reason; the heading stays in
    // the results box.
    if (!m_compileRun->start(call, compilingFile))
        m_desktop.messageBox(this, compilerStartFailureText(call, m_compileRun->startFailure()), QString(),
                             BoxIcon::None);
}

void frmMain::offerStop()
{
    // The compile may have ended before the offer arrives, and then nothing is offered.
    if (!isCompiling())
        return;
    mnuStop->setVisible(true);
    actStopSong->setEnabled(false); // one command for Esc at a time
    txtResults->appendOutput(QString(QStringLiteral("\n") + kStopOfferText + QStringLiteral("\n")));
}

void frmMain::mnuStop_Click()
{
    // This guard makes a late click after the compile's end do nothing.
    if (!isCompiling())
        return;
    m_compileRun->stop();
}

void frmMain::compilerFinished(const CompileEnd& end)
{
    mnuStop->setVisible(false);
    actStopSong->setEnabled(true);
    QString last = QStringLiteral("\n");
    // Only a stop, a crash or a nonzero exit code adds a closing line; a clean end adds just a
    // newline.
    if (end.stopped)
        last += kCompilerStoppedText + QStringLiteral("\n");
    else if (end.crashed || end.exitCode != 0)
        last += QString::fromStdString(compilerEndText(end.exitCode, end.crashed)) + QStringLiteral("\n");
    txtResults->appendOutput(last);
    txtResults->flushOutput();
    // The MID file is played only on success, and is found beside the drum file CompileRun holds.
    if (end.succeeded)
        m_songPanel->playMidiFile(ConvertDrumFileNameToMID(m_compileRun->drumFile()));
}

void frmMain::startPlayer(const QString& filePath)
{
    // The player command from the settings is combined with the file's path.
    startWatched(kPlayerRole, commandWithFile(m_state.gcolIniItems.value(QStringLiteral("midiplayer")), filePath));
}

void frmMain::startWatched(const QString& role, const ProgramCall& call)
{
    // The callback reports in the results box a program that ends early; a program that cannot
    // start gets both a results line and a box.
    const StartResult result = m_desktop.startWatchedProgram(call, this, [this, role, call](const ProgramEnd& end) {
        txtResults->appendLine(earlyEndReport(role, call, end));
    });
    if (result.started)
        return;
    txtResults->appendLine(startFailureReport(role, call, result));
    m_desktop.messageBox(this, startFailureText(call, result), QString(), BoxIcon::Warning);
}

void frmMain::openMessagePlace(const QString& line)
{
    const auto fileOf = [this](const QString& named) {
        return messageFilePath(named, m_resultsFile, m_state.paths.gsCompilerFolder);
    };
    // The parse accepts a file name only when it resolves to an existing file, against the
    // compiled drum file or the compiler folder.
    const std::optional<ErrorPlace> place = errorPlace(line, [&](const QString& named) {
        const std::optional<QString> file = fileOf(named);
        return file && gfnFileExists(*file);
    });
    // Only a file the compile could name opens: any other path in the
    // output may come from the .drum file's own text.
    const std::optional<QString> file = place ? fileOf(place->file) : std::nullopt;
    // With no place found there is no file either, and nothing opens.
    if (!file)
        return;
    startEditor(*file, place->line, place->column);
}

void frmMain::startEditor(const QString& file, int line, int column)
{
    const EditorChoice choice = chooseEditorCall(
        lookUpEditor(m_state.gcolIniItems.value(QStringLiteral("texteditor")), m_environment), file, line, column);
    // An empty failure text means an editor call was chosen; otherwise the reason goes to both the
    // results box and a box.
    if (choice.failure.isEmpty()) {
        startWatched(kEditorRole, choice.call);
        return;
    }
    txtResults->appendLine(choice.failure);
    m_desktop.messageBox(this, choice.failure, QString(), BoxIcon::Warning);
}

void frmMain::mnuPlay_Click()
{
    const QString file = fileForCommand(kNoFilesPlayText);
    if (file.isEmpty())
        return;
    const QString mid = ConvertDrumFileNameToMID(QFileInfo(file).absoluteFilePath());
    // The MID file is the one beside the drum file; when it is missing, Yes runs Make & Play
    // instead.
    if (gfnFileExists(mid)) {
        m_songPanel->playMidiFile(mid);
        return;
    }
    if (m_desktop.messageBox(this, kMidMissingText, kMidMissingTitle, BoxIcon::Question, BoxButtons::YesNo)
        == BoxAnswer::Yes)
        mnuMakePlay_Click();
}

void frmMain::updatePlayHere()
{
    mnuPlayHere->setChecked(m_songPanel->playsHere());
}

// The Edit, Help, Setup and Exit commands.

void frmMain::mnuEdit_Click()
{
    const QString file = fileForCommand(kNoFilesEditText);
    if (file.isEmpty())
        return;
    // The path is one argument whatever it holds; the list stays as it is.
    startEditor(file, 0, 0);
}

void frmMain::mnuHelp_Click()
{
    // Shown by the desktop's opener, watched: where no program can show it,
    // a box names the file so that the user can open it elsewhere.
    const QString document = helpDocumentPath(m_state.paths.gsCompilerFolder);
    const ProgramCall call = helpViewerCall(m_state.paths.gsCompilerFolder);
    const StartResult result = m_desktop.startWatchedProgram(call, this, [this, call, document](const ProgramEnd& end) {
        txtResults->appendLine(earlyEndReport(kHelpViewerRole, call, end));
        if (foundNoViewer(end))
            m_desktop.messageBox(this, noHelpViewerText(document), kHelpTitle, BoxIcon::Information);
    });
    if (result.started)
        return;
    txtResults->appendLine(startFailureReport(kHelpViewerRole, call, result));
    m_desktop.messageBox(this, noHelpViewerText(document), kHelpTitle, BoxIcon::Information);
}

void frmMain::mnuSetup_Click()
{
    // A fresh form for every showing, so it always shows the items' current values.
    frmConfigure form(m_state, m_desktop, this);
    // The form is modal and lives on the stack, so it is gone when exec returns.
    form.exec();
}

void frmMain::mnuMain_Click()
{
    // close() goes through closeEvent, which saves the folder and the geometry.
    close();
}

// Live: the song panel follows the selected file.

void frmMain::mnuLive_Toggled(bool on)
{
    if (!on) {
        m_songPanel->stopLive();
        return;
    }
    // When the panel refuses Live, the check mark is cleared with signals blocked, so stopLive is
    // not called for a start that never happened.
    if (!m_songPanel->startLive(selectedFile(), m_state.paths.gsCompilerFolder)) {
        const QSignalBlocker blocker(mnuLive);
        mnuLive->setChecked(false);
    }
}

void frmMain::followSelectedFile()
{
    // This is called on every selection change; with nothing selected an empty path is passed on.
    m_songPanel->followLive(selectedFile(), m_state.paths.gsCompilerFolder);
}
