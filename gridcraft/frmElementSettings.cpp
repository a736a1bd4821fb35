/*
 * Builds the range dialog at a fixed 420 by 233 pixels and applies its two commands to the range
 * selected in the main window. Each Apply reads the range from frmGridcraft::selectedRange and
 * holds one EditStep, so the whole change is one undo step. It then sets each column through
 * setColumnType or setColumnVolume, with volumes from constantVolumes or crescendoVolumes. The
 * buttons draw their captions word-wrapped, and the boxes get their defaults only on the first
 * showing.
 */
#include "gridcraft/frmElementSettings.h"

#include "support/ui/DesignFont.h"
#include "gridcraft/frmGridcraft.h"
#include "support/NumberText.h"
#include "gridcraft/core/VolumeRamp.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
// Entry n - 1 names note type n; the type box stores n itself as each item's data.
const char* const kNoteTypes[] = {
    "1 - Quarter Note",
    "2 - 8th Note",
    "3 - 8th Note Triplet (12th Note)",
    "4 - 16th Note",
    "5 - 16th Note Triplet (24th Note)",
    "6 - 32nd Note",
    "7 - 32nd Note Triplet (48th Note)",
    "8 - 8th Note Quintuplet (20th Note)",
    "9 - 5 over 3 16ths",
    "A - Note A",
    "B - Note B",
    "C - Note C",
    "D - Note D",
    "E - Note E",
    "F - Note F",
};

// A command button whose caption wraps onto several lines when it is
// narrower than its text, as the dialog's tall, narrow buttons need.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // The style draws the button with its caption cleared; the caption is then drawn over it,
    // centred and word-wrapped inside a 2-pixel inset, so a long caption takes several lines
    // instead of being cut.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        painter.drawText(rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
};

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* button = new WrappingButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    return button;
}
} // namespace

frmElementSettings::frmElementSettings(frmGridcraft& main, QWidget* parent) : QDialog(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmElementSettings"));
    setWindowTitle(QStringLiteral("Change Multiple Note Settings"));
    setFixedSize(420, 233);
    applyDesignFont(*this);

    auto* label1 =
        new QLabel(QStringLiteral("The items on this screen rely on the settings of the two horizontal scrollbars on "
                                  "the previous screen for determining which elements you want to change."),
                   this);
    label1->setObjectName(QStringLiteral("Label1"));
    // Four lines high: the text takes four lines in the fonts here.
    label1->setGeometry(4, 2, 415, 88);
    label1->setWordWrap(true);
    QFont labelFont = label1->font();
    labelFont.setPointSize(12);
    labelFont.setBold(true);
    label1->setFont(labelFont);
    label1->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192);"));

    auto* volumeFrame = new QGroupBox(QStringLiteral("Volume Changes"), this);
    volumeFrame->setObjectName(QStringLiteral("fraVolume"));
    volumeFrame->setGeometry(6, 92, 395, 65);
    cboVolume = new QComboBox(volumeFrame);
    cboVolume->setObjectName(QStringLiteral("cboVolume"));
    // The boxes take the room the frame has, so their texts show whole
    // in the fonts here.
    cboVolume->setGeometry(14, 34, 37, 21);
    // One item per volume from 1 up to kHighestVolume, each item's text its number.
    for (int volume = 1; volume <= kHighestVolume; ++volume)
        cboVolume->addItem(QString::number(volume));
    optVolumeAll = new QRadioButton(QStringLiteral("Set all to this volume"), volumeFrame);
    optVolumeAll->setObjectName(QStringLiteral("optVolume_0"));
    optVolumeAll->setGeometry(52, 36, 150, 17);
    optVolumeRamp = new QRadioButton(QStringLiteral("(De)Crescendo"), volumeFrame);
    optVolumeRamp->setObjectName(QStringLiteral("optVolume_1"));
    optVolumeRamp->setGeometry(206, 36, 124, 17);
    optVolumeRamp->setToolTip(QStringLiteral(
        "This will apply a straight-line (de)crescendo using the selected range's start and end volumes"));
    // The crescendo is the default choice of the two.
    optVolumeRamp->setChecked(true);
    cmdSetVolume = makeButton(volumeFrame, "cmdSetVolume", QStringLiteral("Apply Volume Changes"), {332, 12, 59, 47});

    auto* typeFrame = new QGroupBox(QStringLiteral("Note Type"), this);
    typeFrame->setObjectName(QStringLiteral("fraNoteType"));
    typeFrame->setGeometry(6, 160, 267, 69);
    cboType = new QComboBox(typeFrame);
    cboType->setObjectName(QStringLiteral("cboType"));
    cboType->setGeometry(12, 28, 187, 21);
    // Fifteen items, matching the fifteen entries of kNoteTypes.
    for (int type = 1; type <= 15; ++type)
        cboType->addItem(QLatin1String(kNoteTypes[type - 1]), type);
    cmdApplyNoteChanges =
        makeButton(typeFrame, "cmdApplyNoteChanges", QStringLiteral("Apply Note Type Changes"), {204, 10, 59, 55});

    cmdClose = makeButton(this, "cmdClose", QStringLiteral("CLOSE"), {356, 198, 63, 33});

    connect(cmdApplyNoteChanges, &QPushButton::clicked, this, &frmElementSettings::cmdApplyNoteChanges_Click);
    connect(cmdSetVolume, &QPushButton::clicked, this, &frmElementSettings::cmdSetVolume_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

// Defaults are set on the first showing only; a later showing keeps what the user chose.
void frmElementSettings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (fbActivated)
        return;
    fbActivated = true;
    // Volume 5 is selected if the box holds that item.
    cboVolume->setCurrentText(QStringLiteral("5"));
    cboVolume->setFocus();
    cboType->setCurrentIndex(0);
    // Focus goes to the volume box, then the type box, so the type box keeps it.
    cboType->setFocus();
}

// A range box whose text gives no number yields no range, and nothing changes. With first > last
// the loop does not run. Indexes that are not columns are skipped by setColumnType.
void frmElementSettings::cmdApplyNoteChanges_Click()
{
    if (const auto range = m_main.selectedRange()) {
        // One apply is one step of undo.
        const frmGridcraft::EditStep step(m_main);
        const auto type = static_cast<qint16>(cboType->currentData().toInt());
        for (int i = range->first; i <= range->last; ++i)
            m_main.setColumnType(i, type);
    }
    // The main window repaints behind the dialog.
    QCoreApplication::processEvents();
}

// Sets the volumes of the range's columns. The columns first..last get the listed volumes in
// order, first + k for the k-th.
void frmElementSettings::cmdSetVolume_Click()
{
    if (const auto range = m_main.selectedRange()) {
        const frmGridcraft::EditStep step(m_main);
        const int first = range->first;
        const int last = range->last;
        QList<qint16> volumes;
        if (optVolumeAll->isChecked()) {
            // A volume text that gives no number sets volume 0.
            const auto volume = toInt16HalfEven(readNumber(cboVolume->currentText())).value_or(0);
            volumes = constantVolumes(first, last, volume);
        } else if (first >= 0 && first < last && last < m_main.columnCount()) {
            // Only when both ends are real columns with first < last, since the ends' own volumes
            // are read. For example, columns 0..2 with volumes 1 and 4 give a slope of 1.5, so the
            // values are 1, 2.5 and 4. Their bars are 8, 6.5 and 4, and 6.5 rounds half to even to
            // 6, which makes the middle volume 3.
            volumes = crescendoVolumes(first, last, m_main.columnNote(first).volume, m_main.columnNote(last).volume);
        }
        // Each column whose volume changes rewrites its own token.
        for (int k = 0; k < volumes.size(); ++k)
            m_main.setColumnVolume(first + k, volumes[k]);
    }
    QCoreApplication::processEvents();
}
