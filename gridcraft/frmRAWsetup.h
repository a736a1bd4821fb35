#pragma once
// "Setup": the header of the test file for the rest of the run, and the
// maximum number of note columns for the next start.
#include <QDialog>

class Desktop;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
struct GridcraftGlobals;

class frmRAWsetup : public QDialog {
    Q_OBJECT
public:
    frmRAWsetup(GridcraftGlobals& globals, Desktop& desktop, QWidget* parent = nullptr);

Q_SIGNALS:
    // A new maximum is stored and the program is about to end; the window
    // hands its line to the next start.
    void restarting();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOK_Click();

    GridcraftGlobals& m_globals;
    Desktop& m_desktop;
    QPlainTextEdit* txtHeader = nullptr;
    QPlainTextEdit* txtTail = nullptr;
    QComboBox* cboMaxNotes = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;
};
