#pragma once
// The builder's main window: one RAW line shown as a row of note columns
// (NoteGrid), the line itself above them, the range selector below and the
// TEST, SETUP and Range... buttons on the right. The columns are the only
// store of the notes; every edit rewrites that column's token in the RAW
// line, and every change of the line is a step of undo.
//
// Its file menu opens a RAW definition of a .drum file and saves the line
// back into it (RawDocument). Play, its playhead and the audition of a set
// column are its LinePlayer's, told of every change of the line. The window
// scrolls its columns when it is too small for them.
//
// Its controls are its own: other windows read and change the line through
// the operations below, which go through the controls just as the user's
// edits do.
#include "gridcraft/DesktopQuestions.h"
#include "gridcraft/LinePlayer.h"
#include "gridcraft/core/EditHistory.h"
#include "gridcraft/core/GridcraftGlobals.h"
#include "gridcraft/core/NoteColumn.h"
#include "gridcraft/core/RawDocument.h"

#include <QMainWindow>
#include <QVector>

#include <optional>

class Desktop;
class NoteGrid;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QScrollBar;
class TestRun;

class frmGridcraft : public QMainWindow {
    Q_OBJECT

public:
    // Builds and loads the window: 32 columns, grown to the note limit,
    // filled with the default RAW line.
    // `playback` must outlive the window.
    frmGridcraft(GridcraftGlobals& globals, Desktop& desktop, LinePlayback playback, QWidget* parent = nullptr);

    // The RAW line as it stands.
    QString rawLine() const;
    // How many notes the line holds; the columns below it are enabled.
    int noteCount() const { return fiNumNotes; }
    // How many note columns the window has.
    int columnCount() const;

    // The selected range as 0-based column indexes, both ends included; the
    // first may lie above the last. Read from the range boxes, as shown.
    struct ColumnRange {
        int first = 0;
        int last = 0;
    };
    std::optional<ColumnRange> selectedRange() const;

    // The note a column holds; `index` must be one of the columns.
    NoteValue columnNote(int index) const;
    // Set one column as the user's edits do: each control whose value
    // changes raises its event, which rewrites that column's token. An index
    // outside the columns changes nothing.
    void setColumnNote(int index, const NoteValue& note);
    void setColumnType(int index, qint16 type);
    void setColumnVolume(int index, qint16 volume);

    // Loads a RAW line (a whole definition is cut after its "=") into the
    // columns; sets the note count to its token count and shows it verbatim.
    void ReadRawText(const QString& asRawText);
    // -1: the whole line from columns 0 to fiNumNotes - 1; else the token of
    // one column only. Does nothing while a line is being loaded.
    void UpdateRAWtext(int aiIndex);
    // Enables exactly the first n columns, moves the range end and the menu
    // caption to n and rebuilds the line. n must lie in 1 to giMaxNotes.
    void SetNumberOfNotes(int aiNumNotes);

    // Changes made while one of these lives are one step of undo, however
    // many columns they touch. Each call above is a step of its own when
    // made outside one.
    class EditStep {
    public:
        explicit EditStep(frmGridcraft& window);
        ~EditStep();
        EditStep(const EditStep&) = delete;
        EditStep& operator=(const EditStep&) = delete;

    private:
        frmGridcraft& m_window;
    };

    // Opens a RAW definition of a .drum file: the one named `name` (letter
    // case ignored), or, without a name, the one the user chooses from the
    // file's list. The line loads as a pasted line does. False, after a box
    // saying why, when nothing was opened.
    bool openRawDefinition(const QString& path, const QString& name = QString());
    // Takes over what the builder that started this one handed over (the
    // line, the header, the opened definition); false, after a box, when it
    // could not.
    bool restoreHandedOver(const QString& stateFile);

    // Play/Stop: loops the line as TEST would play it, from the next pass
    // on as it is edited, until stopped.
    void togglePlay();
    bool isPlaying() const;
    // Whether a column the user sets while nothing plays is heard once.
    bool auditionOn() const;

    // The definition being edited, if any.
    const OpenedDefinition* openedDefinition() const { return m_document.opened(); }
    // An opened definition whose line differs from the one saved there.
    bool hasUnsavedChanges() const { return m_document.hasUnsavedChanges(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildDesignControls();
    void buildCommands();
    void AddMoreControls();
    // The token of one column; also sets the column's note description.
    QString MakeARAWsub(int aiIndex);
    // Reads one token; on a refused token shows its box and returns false.
    bool AnalyzeSub(const QString& asNote, qint16& aiRes, qint16& aiVol, bool& abFlammed, qint16& aiVoices);
    void moveRangeLine();
    void HVolFrom_Change();
    void HVolTo_Change();
    void showNoteCount(int count);

    // Undo and redo.
    LineState lineState() const;
    void restoreLineState(const LineState& state);
    // Undo or redo: the state the history went to, if any.
    void stepTo(const LineState* state);
    void columnChanged();
    void lineChanged();
    void updateCommands();

    // The paste rules: cut after "=", at most giMaxNotes notes, the count follows.
    bool loadPastedLine(const QString& text);
    // After an open or a restore: the columns past the line as new ones,
    // and a new undo history.
    void startDefinition();
    void definitionWritten(bool another);
    void updateCaption();

    void layOut(QSize client);
    int scrollBarExtent() const;
    void restartWithTheLine();

    void cmdTest_Click();
    void cmdSetup_Click();
    void cmdRangeSet_Click();
    void mnuCopy_Click();
    void mnuPaste_Click();
    void mnuSetNumber_Click();
    void mnuOpen_Click();
    void mnuUndo_Click();
    void mnuRedo_Click();
    void mnuHelp_Click();

    GridcraftGlobals& m_globals;
    Desktop& m_desktop;
    DesktopQuestions m_questions;
    RawDocument m_document;
    // The compilers TEST started; it outlives their clicks so that a failing
    // one can still be reported.
    TestRun* m_testRun = nullptr;
    QWidget* m_client = nullptr;
    // The note columns, seen through m_columnArea, which scrolls them when
    // the window is too small; at the designed size it shows them all.
    QScrollArea* m_columnArea = nullptr;
    NoteGrid* m_grid = nullptr;
    // The designed tops of the range rows, which a short window moves up.
    QVector<QPair<QWidget*, int>> m_rangeRows;

    QLineEdit* txtRAW = nullptr;
    QLineEdit* txtFrom = nullptr;
    QLineEdit* txtTo = nullptr;
    QScrollBar* HVolFrom = nullptr;
    QScrollBar* HVolTo = nullptr;
    QPushButton* cmdTest = nullptr;
    QPushButton* cmdSetup = nullptr;
    QPushButton* cmdRangeSet = nullptr;
    QPushButton* cmdPlay = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuPaste = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuSetNumber = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuOpen = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuSaveAs = nullptr;
    QAction* mnuUndo = nullptr;
    QAction* mnuRedo = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuAudition = nullptr;

    qint16 fiMaxResValue = kMaxResValue;
    int fiNumNotes = 0;
    bool fbNoUpdate = false;

    EditHistory m_history;
    int m_stepDepth = 0;
    bool m_restoring = false;

    // Play, the playhead's column and audition; the window shows them.
    LinePlayer m_player;
};
