/*
 * Builds the fixed-size Setup dialog with every control at set pixel positions: an editable header
 * box, a grey read-only box showing kTestTailText, a choice of maximum note counts, and CANCEL and
 * OK. The header box and the choice start from the globals' test header and giMaxNotes. OK writes
 * the edited header straight back into the globals. A different maximum is written to the ini file
 * only if the user agrees to restart; once it is written, restarting() is emitted before the
 * desktop's exitProgram, so listeners act while the program still runs. If the write fails, a
 * warning names the file and the system error, and giMaxNotes keeps its value.
 */
#include "gridcraft/frmRAWsetup.h"

#include "support/ui/DesignFont.h"
#include "support/ui/Desktop.h"
#include "gridcraft/core/GridcraftGlobals.h"
#include "support/IniFile.h"
#include "gridcraft/core/MaxNotesSetting.h"
#include "support/NumberText.h"
#include "support/ProgramCall.h"
#include "gridcraft/core/SetupText.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Both text boxes use this font so their text lines up by column.
QFont fixedFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9);
    return font;
}

// The object name lets the button be found by name; the larger bold face is shared by CANCEL and
// OK.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    QFont font = button->font();
    font.setPointSizeF(13.5);
    font.setBold(true);
    button->setFont(font);
    return button;
}
} // namespace

frmRAWsetup::frmRAWsetup(GridcraftGlobals& globals, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_globals(globals), m_desktop(desktop)
{
    setObjectName(QStringLiteral("frmRAWsetup"));
    setWindowTitle(QStringLiteral("Setup"));
    // The children sit at absolute coordinates inside 497 by 378, so the size is fixed rather than
    // letting the children stay put in a resized dialog.
    setFixedSize(497, 378);
    applyDesignFont(*this);

    auto* label1 = new QLabel(
        QStringLiteral("The following will be placed at the top of the file (RAWbuilder.drum) that's created"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(6, 2, 487, 19);

    txtHeader = new QPlainTextEdit(this);
    txtHeader->setObjectName(QStringLiteral("txtHeader"));
    txtHeader->setAccessibleName(QStringLiteral("Top of the test file"));
    txtHeader->setGeometry(4, 30, 487, 189);
    txtHeader->setFont(fixedFont());
    // Lines never wrap, so each line in the editor stays one line of the header. Tab moves the
    // focus instead of typing a tab. The filter turns Enter into OK.
    txtHeader->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtHeader->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtHeader->setTabChangesFocus(true);
    txtHeader->installEventFilter(this);

    auto* label2 = new QLabel(QStringLiteral("The following will be placed at the bottom of the test file:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(4, 226, 487, 19);

    txtTail = new QPlainTextEdit(this);
    txtTail->setObjectName(QStringLiteral("txtTail"));
    txtTail->setGeometry(2, 250, 489, 43);
    txtTail->setFont(fixedFont());
    // The tail is only shown: it is read-only, takes no focus and is greyed, so it stays out of
    // the tab order below.
    txtTail->setReadOnly(true);
    txtTail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtTail->setFocusPolicy(Qt::NoFocus);
    txtTail->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: rgb(192, 192, 192); }"));
    txtTail->setPlainText(kTestTailText);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("SSPanel1"));
    panel->setGeometry(2, 296, 491, 41);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* caption = new QLabel(QStringLiteral("Maximum Number of Notes (stored in beatsmith.ini):"), panel);
    caption->setGeometry(8, 10, 360, 21);
    cboMaxNotes = new QComboBox(panel);
    cboMaxNotes->setObjectName(QStringLiteral("cboMaxNotes"));
    cboMaxNotes->setAccessibleName(QStringLiteral("Maximum number of notes"));
    // Wide enough for the number to show whole beside the arrow.
    cboMaxNotes->setGeometry(372, 10, 52, 21);
    cboMaxNotes->addItems(maxNotesChoices());

    cmdCancel = makeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("CANCEL"), {146, 344, 95, 31});
    cmdOK = makeButton(this, QStringLiteral("cmdOK"), QStringLiteral("OK"), {258, 344, 95, 31});
    // OK is the default button, matching the Enter handling in eventFilter.
    cmdOK->setDefault(true);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdOK, &QPushButton::clicked, this, &frmRAWsetup::cmdOK_Click);

    setTabOrder(txtHeader, cboMaxNotes);
    setTabOrder(cboMaxNotes, cmdCancel);
    setTabOrder(cmdCancel, cmdOK);

    // headerForEditor here and headerFromEditor in cmdOK_Click convert the header in opposite
    // directions.
    txtHeader->setPlainText(headerForEditor(m_globals.gsTestHeader));
    // On a combo that is not editable, this selects the item with that text if there is one.
    cboMaxNotes->setCurrentText(QString::number(m_globals.giMaxNotes));
    txtHeader->setFocus();
}

bool frmRAWsetup::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the header box is the dialog's OK, as everywhere in the
    // dialog; Ctrl+Enter types the line break.
    if (watched == txtHeader && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ControlModifier)
                txtHeader->insertPlainText(QStringLiteral("\n"));
            else
                cmdOK->click();
            // Consuming the key keeps the editor from also inserting its own line break.
            return true;
        }
    }
    // Every other key, and every event of other objects, takes the default path.
    return QDialog::eventFilter(watched, event);
}

void frmRAWsetup::cmdOK_Click()
{
    // The header is taken whatever the answer about the maximum.
    m_globals.gsTestHeader = headerFromEditor(txtHeader->toPlainText());
    const QString maxText = cboMaxNotes->currentText();
    // The short-circuit asks the question only when the chosen number differs from the current
    // one, and only a Yes goes on to the ini file.
    if (readNumber(maxText) != m_globals.giMaxNotes
        && m_desktop.messageBox(this, kRestartText, kRestartTitle, BoxIcon::Question, BoxButtons::YesNo)
               == BoxAnswer::Yes) {
        // gfnINIput fills this in on failure, and systemErrorText turns it into the warning's
        // text.
        int errorNumber = 0;
        if (gfnINIput(m_globals.paths, kProgramSection, kMaxNotesKey, maxText, &errorNumber)) {
            // The program still ends, but a new one starts first with the line.
            Q_EMIT restarting();
            // Emitted first so the window can hand its line to the next start before the program
            // ends.
            m_desktop.exitProgram();
        } else {
            m_desktop.messageBox(this,
                                 maxNotesNotSavedText(m_globals.paths.gsIniFile, systemErrorText(errorNumber),
                                                      m_globals.giMaxNotes),
                                 windowTitle(), BoxIcon::Warning);
        }
    }
    // Reached on every path: after No, after a failed write, and with the maximum unchanged.
    accept();
}
