#pragma once
// "Change Multiple Note Settings": one note type, one volume or a straight
// (de)crescendo for the notes of the range selected in the main window. It
// sets the main window's columns, which rewrite their own tokens.
#include <QDialog>

class frmGridcraft;
class QComboBox;
class QPushButton;
class QRadioButton;

class frmElementSettings : public QDialog {
    Q_OBJECT
public:
    explicit frmElementSettings(frmGridcraft& main, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdApplyNoteChanges_Click();
    void cmdSetVolume_Click();

    frmGridcraft& m_main;
    bool fbActivated = false;
    QComboBox* cboVolume = nullptr;
    QComboBox* cboType = nullptr;
    QRadioButton* optVolumeAll = nullptr;  // optVolume(0)
    QRadioButton* optVolumeRamp = nullptr; // optVolume(1)
    QPushButton* cmdSetVolume = nullptr;
    QPushButton* cmdApplyNoteChanges = nullptr;
    QPushButton* cmdClose = nullptr;
};
