#pragma once
// The builder's main window: one RAW line shown as a row of note columns,
// the line itself above them, the range selector below and the TEST, SETUP
// and Range... buttons on the right. The columns are the only store of the
// notes; every edit rewrites that column's token in the RAW line.
//
// Its controls are its own: other windows read and change the line through
// the operations below, which go through the controls just as the user's
// edits do.
#include "GridcraftGlobals.h"
#include "NoteColumn.h"

#include <QMainWindow>
#include <QVector>

#include <optional>

class Desktop;
class LineControl;
class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QScrollBar;
class TestRun;

class frmGridcraft : public QMainWindow {
    Q_OBJECT

public:
    // Builds and loads the window: 32 columns, grown to the note limit,
    // filled with the default RAW line.
    explicit frmGridcraft(GridcraftGlobals& globals, Desktop& desktop, QWidget* parent = nullptr);
    ~frmGridcraft() override;

    // The RAW line as it stands.
    QString rawLine() const;
    // How many notes the line holds; the columns below it are enabled.
    qint16 noteCount() const { return fiNumNotes; }
    // How many note columns the window has.
    qint16 columnCount() const { return static_cast<qint16>(VertRes.size()); }

    // The selected range as 0-based column indexes, both ends included; the
    // first may lie above the last. Read from the range boxes, as shown.
    struct ColumnRange {
        qint16 first = 0;
        qint16 last = 0;
    };
    std::optional<ColumnRange> selectedRange() const;

    // The note column `aiIndex` holds; it must be one of the columns.
    NoteValue columnNote(qint16 aiIndex) const;
    // Set one column as the user's edits do: each control whose value
    // changes raises its event, which rewrites that column's token. An index
    // outside the columns changes nothing.
    void setColumnNote(qint16 aiIndex, const NoteValue& note);
    void setColumnType(qint16 aiIndex, qint16 type);
    void setColumnVolume(qint16 aiIndex, qint16 volume);

    // Loads a RAW line (a whole definition is cut after its "=") into the
    // columns; sets the note count to its token count and shows it verbatim.
    void ReadRawText(const QString& asRawText);
    // -1: the whole line from columns 0 to fiNumNotes - 1; else the token of
    // one column only. Does nothing while a line is being loaded.
    void UpdateRAWtext(qint16 aiIndex);
    // Enables exactly the first n columns, moves the range end and the menu
    // caption to n and rebuilds the line. n must lie in 1 to giMaxNotes.
    void SetNumberOfNotes(qint16 aiNumNotes);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildDesignControls();
    void addColumn(int index);
    void connectColumn(int index);
    void AddMoreControls();
    // The token of one column; also sets the column's note description.
    QString MakeARAWsub(qint16 aiIndex);
    // Reads one token; on a refused token shows its box and returns false.
    bool AnalyzeSub(const QString& asNote, qint16& aiRes, qint16& aiVol, bool& abFlammed,
                    qint16& aiVoices);
    // The positions of the controls of one column.
    NoteColumnState columnState(qint16 aiIndex) const;
    bool isColumn(qint16 aiIndex) const { return aiIndex >= 0 && aiIndex < VertRes.size(); }
    // The nine controls of one column, in their array order.
    QVector<QWidget*> columnControls(int index) const;
    const QVector<QCheckBox*>& voiceBoxes(int voice) const;
    QVector<QCheckBox*>& voiceBoxes(int voice);
    void moveRangeLine();
    void HVolFrom_Change();
    void HVolTo_Change();

    void cmdTest_Click();
    void cmdSetup_Click();
    void cmdRangeSet_Click();
    void mnuCopy_Click();
    void mnuPaste_Click();
    void mnuSetNumber_Click();

    GridcraftGlobals& m_globals;
    Desktop& m_desktop;
    // The compilers TEST started; it outlives their clicks so that a failing
    // one can still be reported.
    TestRun* m_testRun = nullptr;
    QWidget* m_client = nullptr;

    // Note columns, indexed from 0.
    QVector<QScrollBar*> VertRes, VertVolume;
    QVector<QCheckBox*> chkFlammed, chkVoiceA, chkVoiceB, chkVoiceC, chkVoiceD, chkVoiceE, chkVoiceF;
    QLineEdit* txtRAW = nullptr;
    QLineEdit* txtFrom = nullptr;
    QLineEdit* txtTo = nullptr;
    QScrollBar* HVolFrom = nullptr;
    QScrollBar* HVolTo = nullptr;
    LineControl* lineSettings = nullptr;
    QPushButton* cmdTest = nullptr;
    QPushButton* cmdSetup = nullptr;
    QPushButton* cmdRangeSet = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuPaste = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuSetNumber = nullptr;

    qint16 fiMaxResValue = 0;
    qint16 fiNumNotes = 0;
    bool fbNoUpdate = false;
};
