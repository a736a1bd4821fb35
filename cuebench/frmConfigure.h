#pragma once
// The runner's settings form: the player and editor commands and the
// compiler settings of BEATSMITH.INI. Controls are bound to the settings
// items by their "tag" property (the INI keyword); loading and SAVE walk all
// tagged controls by kind, so a new tagged control needs no further code.
#include "cuebench/core/RunnerSettings.h"

#include <QDialog>
#include <QVector>
#include <functional>

class Desktop;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmConfigure : public QDialog {
    Q_OBJECT
public:
    frmConfigure(RunnerState& state, Desktop& desktop, QWidget* parent = nullptr);

private:
    void createControls();
    void setFocusOrder();
    void Form_Load();
    // Checks every value, then writes them all; false, after a box that says
    // why, when a value is refused or a write fails (the form stays open).
    bool saveTaggedControls();
    void forEachTaggedControl(const std::function<void(QWidget*, clsIniItem&)>& visit);

    void cmdSave_Click();
    void cmdBrowse_Click();
    void cmdBrowseEditor_Click();
    void browseInto(QLineEdit* target, const QString& title);

    RunnerState& m_state;
    Desktop& m_desktop;

    QVector<QLabel*> Label1;
    QLineEdit* txtPlayer = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdSave = nullptr;
    QLineEdit* txtEditor = nullptr;
    QPushButton* cmdBrowseEditor = nullptr;
    QPushButton* cmdCancel = nullptr;
    QCheckBox* Check2 = nullptr;
    QCheckBox* chkWaitAtEnd = nullptr;
    QCheckBox* Check1 = nullptr;
    QFrame* Line1 = nullptr;
    QCheckBox* chkRelease = nullptr;
    QLineEdit* txtTimeSig = nullptr;
    QLineEdit* txtRepeats = nullptr;
    QCheckBox* chkFlamRelease = nullptr;
    QLineEdit* txtStartTemp = nullptr;
    QLineEdit* txtDeltaTempo = nullptr;
    QComboBox* cboIntro = nullptr;
    QComboBox* cboTrans = nullptr;
    QComboBox* cboVoiceMain = nullptr;
    QComboBox* cboVoiceBeat = nullptr;
    QCheckBox* chkPlayBeat = nullptr;
    QComboBox* cboVoiceBar = nullptr;
    QCheckBox* chkPlayBarIndicator = nullptr;
    QLabel* lblTempoNote = nullptr;
};
