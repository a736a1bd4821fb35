#pragma once
// The builder's main window: one RAW line shown as a row of note columns,
// the line itself above them, the range selector below and the TEST, SETUP
// and Range... buttons on the right. The columns are the only store of the
// notes; every edit rewrites that column's token in the RAW line.
#include "GridcraftGlobals.h"
#include "NoteColumn.h"

#include <QMainWindow>
#include <QVector>

class Desktop;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class frmGridcraft : public QMainWindow {
    Q_OBJECT

public:
    // Builds and loads the window: the design columns, grown to the note
    // limit, filled with the default RAW line.
    explicit frmGridcraft(GridcraftGlobals& globals, Desktop& desktop, QWidget* parent = nullptr);
    ~frmGridcraft() override;

    GridcraftGlobals& globals() { return m_globals; }
    Desktop& desktop() { return m_desktop; }

    // Loads a RAW line (a whole definition is cut after its "=") into the
    // columns; sets fiNumNotes to its token count and shows it verbatim.
    void ReadRawText(const QString& asRawText);
    // -1: the whole line from columns 0 to fiNumNotes - 1; else the token of
    // one column only. Does nothing while a line is being loaded.
    void UpdateRAWtext(qint16 aiIndex);
    // Enables exactly the first n columns, moves the range end and the menu
    // caption to n and rebuilds the line. n must lie in 1 to giMaxNotes.
    void SetNumberOfNotes(qint16 aiNumNotes);
    // The token of one column; also sets the column's note description.
    QString MakeARAWsub(qint16 aiIndex);
    // The pieces of one column's token and its description.
    void MakeARawSubParts(qint16 aiIndex, QString& asRes, qint16& aiVol, bool& abFlammed,
                          QString& asVoiceList, QString& asToolTip);
    // Reads one token; on a refused token shows its box and returns false.
    bool AnalyzeSub(const QString& asNote, qint16& aiRes, qint16& aiVol, bool& abFlammed,
                    qint16& aiVoices);

    // The positions of the controls of one column.
    NoteColumnState columnState(qint16 aiIndex) const;
    // The two x ends of the blue range line.
    int lineSettingsX1() const { return m_lineX1; }
    int lineSettingsX2() const { return m_lineX2; }

    // Note columns, indexed from 0.
    QVector<QScrollBar*> VertRes, VertVolume;
    QVector<QCheckBox*> chkFlammed, chkVoiceA, chkVoiceB, chkVoiceC, chkVoiceD, chkVoiceE, chkVoiceF;
    QLineEdit* txtRAW = nullptr;
    QLineEdit* txtFrom = nullptr;
    QLineEdit* txtTo = nullptr;
    QScrollBar* HVolFrom = nullptr;
    QScrollBar* HVolTo = nullptr;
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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildDesignControls();
    void addColumn(int index);
    void connectColumn(int index);
    void AddMoreControls();
    void setColumnNote(qint16 aiIndex, const NoteValue& note);
    // The nine controls of one column, in their array order.
    QVector<QWidget*> columnControls(int index) const;
    const QVector<QCheckBox*>& voiceBoxes(int voice) const;
    QVector<QCheckBox*>& voiceBoxes(int voice);
    void setLineSettings(int x1, int x2);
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
    QWidget* m_client = nullptr;
    QFrame* lineSettings = nullptr;
    int m_lineX1 = 0;
    int m_lineX2 = 0;
};
