#include "frmGridcraft.h"

#include "ColumnLayout.h"
#include "DesignFont.h"
#include "Desktop.h"
#include "LineCommands.h"
#include "LineControl.h"
#include "PictureButton.h"
#include "RawLine.h"
#include "TestRun.h"
#include "TestHeader.h"
#include "VolumeRamp.h"
#include "frmElementSettings.h"
#include "frmRAWsetup.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>

namespace {

const QString kInvalidRawTitle = QStringLiteral("Invalid Raw String");
constexpr int kFlamTop = 38;
constexpr int kVolumeTop = 56;
constexpr int kResTop = 160;
constexpr int kVoiceTop = 266;
constexpr int kVoiceStep = 16;
constexpr int kDesignEnabledColumns = 8;
constexpr int kLineY = 365; // a 2-pixel line through y 366

QString elementName(const QString& array, int index)
{
    return array + QLatin1Char('_') + QString::number(index);
}

// Every bar moves one step per arrow or page click and reports a thumb drag
// once, when it ends.
QScrollBar* makeBar(QWidget* parent, Qt::Orientation orientation, const QString& name, int minimum,
                    int maximum, int value, const QRect& geometry)
{
    auto* bar = new QScrollBar(orientation, parent);
    bar->setObjectName(name);
    bar->setRange(minimum, maximum);
    bar->setValue(value);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setTracking(false);
    bar->setGeometry(geometry);
    return bar;
}

QScrollBar* makeNoteBar(QWidget* parent, const QString& array, int index, int minimum, int maximum,
                        int value, const QRect& geometry)
{
    return makeBar(parent, Qt::Vertical, elementName(array, index), minimum, maximum, value, geometry);
}

QCheckBox* makeNoteBox(QWidget* parent, const QString& array, int index, bool checked,
                       const QRect& geometry)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(elementName(array, index));
    box->setChecked(checked);
    box->setGeometry(geometry);
    return box;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setGeometry(geometry);
    // Its right edge stays against the columns.
    fitCaption(label, true);
    return label;
}

QLineEdit* makeRangeBox(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QColor(192, 192, 192));
    box->setPalette(palette);
    box->setGeometry(geometry);
    return box;
}

QScrollBar* makeRangeBar(QWidget* parent, const QString& name, int value, const QRect& geometry)
{
    return makeBar(parent, Qt::Horizontal, name, 1, kDesignColumns, value, geometry);
}

QPushButton* makePictureButton(QWidget* parent, const QString& name, const QString& picture,
                               const QString& caption, const QString& toolTip, const QRect& geometry)
{
    auto* button = new PictureButton(QIcon(picture), caption, parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setGeometry(geometry);
    return button;
}

QAction* makeMenuCommand(QMenuBar* bar, const QString& name, const QString& caption)
{
    QAction* action = bar->addAction(caption);
    action->setObjectName(name);
    return action;
}

} // namespace

frmGridcraft::frmGridcraft(GridcraftGlobals& globals, Desktop& desktop, QWidget* parent)
    : QMainWindow(parent), m_globals(globals), m_desktop(desktop), m_testRun(new TestRun(this))
{
    connect(m_testRun, &TestRun::compilerFailed, this, [this](const QString& message) {
        m_desktop.messageBox(this, message, kTestRunTitle, BoxIcon::Warning);
    });
    buildDesignControls();

    // The window load.
    fiMaxResValue = kMaxResValue;
    m_globals.gsTestHeader = defaultTestHeader();
    if (m_globals.giMaxNotes > kDesignColumns)
        AddMoreControls();
    ReadRawText(kDefaultRawLine);
    SetNumberOfNotes(fiNumNotes);
    // The range end may not have changed above; the boxes and the line must
    // match the bars all the same.
    HVolTo_Change();

    if (QScreen* screen = this->screen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

frmGridcraft::~frmGridcraft() = default;

void frmGridcraft::buildDesignControls()
{
    // The pictures live in this static library; make sure they are linked.
    Q_INIT_RESOURCE(gridcraft);
    setObjectName(QStringLiteral("frmGridcraft"));
    setWindowTitle(QStringLiteral("Build RAW Patterns / Rudiments"));
    setWindowIcon(QIcon(QStringLiteral(":/gridcraft/gridcraft.svg")));

    mnuExit = makeMenuCommand(menuBar(), QStringLiteral("mnuExit"), QStringLiteral("E&xit"));
    mnuPaste = makeMenuCommand(menuBar(), QStringLiteral("mnuPaste"), QStringLiteral("&Paste from Clipboard"));
    mnuCopy = makeMenuCommand(menuBar(), QStringLiteral("mnuCopy"), QStringLiteral("&Copy to Clipboard"));
    mnuSetNumber = makeMenuCommand(menuBar(), QStringLiteral("mnuSetNumber"), QStringLiteral("Set &Number of Items"));
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(mnuPaste, &QAction::triggered, this, &frmGridcraft::mnuPaste_Click);
    connect(mnuCopy, &QAction::triggered, this, &frmGridcraft::mnuCopy_Click);
    connect(mnuSetNumber, &QAction::triggered, this, &frmGridcraft::mnuSetNumber_Click);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    // The note boxes are 11 pixels wide: the indicator must fit
    // whole so that every box shows and takes clicks.
    m_client->setStyleSheet(QStringLiteral(
        "QCheckBox { spacing: 0px; padding: 0px; margin: 0px; }"
        "QCheckBox::indicator { width: 9px; height: 9px; }"));
    setCentralWidget(m_client);
    applyDesignFont(*m_client);

    txtRAW = new QLineEdit(m_client);
    txtRAW->setObjectName(QStringLiteral("txtRAW"));
    txtRAW->setReadOnly(true);
    QFont rawFont(QStringLiteral("Sans Serif"));
    rawFont.setStyleHint(QFont::SansSerif);
    rawFont.setPointSizeF(kDesignPointSize);
    txtRAW->setFont(rawFont);
    txtRAW->setGeometry(12, 2, 525, 21);

    makeLabel(m_client, QStringLiteral("Label1_0"), QStringLiteral("Flammed?"), QRect(22, 38, 53, 15));
    makeLabel(m_client, QStringLiteral("Label1_1"), QStringLiteral("Volume:"), QRect(34, 94, 41, 15));
    makeLabel(m_client, QStringLiteral("Label1_2"), QStringLiteral("Note Type:"), QRect(22, 198, 53, 19));
    for (int voice = 0; voice < kVoiceCount; ++voice) {
        const QChar letter(QLatin1Char(char('A' + voice)));
        makeLabel(m_client, elementName(QStringLiteral("lblVoice"), voice),
                  QStringLiteral("Voice %1:").arg(letter), QRect(14, 268 + 16 * voice, 59, 13));
    }

    for (int index = 0; index < kDesignColumns; ++index) {
        addColumn(index);
        const bool enabled = index < kDesignEnabledColumns;
        for (QWidget* control : columnControls(index))
            control->setEnabled(enabled);
        connectColumn(index);
    }

    makeLabel(m_client, QStringLiteral("Label1_3"), QStringLiteral("From:"), QRect(2, 368, 31, 15));
    txtFrom = makeRangeBox(m_client, QStringLiteral("txtFrom"), QStringLiteral("1"), QRect(38, 366, 21, 17));
    HVolFrom = makeRangeBar(m_client, QStringLiteral("HVolFrom"), 1, QRect(62, 368, 413, 15));
    makeLabel(m_client, QStringLiteral("Label1_4"), QStringLiteral("To:"), QRect(2, 386, 31, 15));
    txtTo = makeRangeBox(m_client, QStringLiteral("txtTo"), QStringLiteral("32"), QRect(38, 384, 21, 17));
    HVolTo = makeRangeBar(m_client, QStringLiteral("HVolTo"), kDesignEnabledColumns, QRect(62, 386, 413, 15));
    connect(HVolFrom, &QScrollBar::valueChanged, this, &frmGridcraft::HVolFrom_Change);
    connect(HVolTo, &QScrollBar::valueChanged, this, &frmGridcraft::HVolTo_Change);

    lineSettings = new LineControl(QColor(0, 0, 192), kLineY, 2, m_client);
    lineSettings->setObjectName(QStringLiteral("lineSettings"));
    lineSettings->setEnds(78, 460);

    cmdTest = makePictureButton(
        m_client, QStringLiteral("cmdTest"), QStringLiteral(":/gridcraft/test.svg"), QStringLiteral("TEST"),
        QStringLiteral("Run the above through the BEATSMITH to hear how it sounds by itself"),
        QRect(482, 38, 55, 59));
    cmdSetup = makePictureButton(
        m_client, QStringLiteral("cmdSetup"), QStringLiteral(":/gridcraft/setup.svg"), QStringLiteral("SETUP"),
        QStringLiteral("This allows you to setup how BEATSMITH will play this (repeats, etc.)"),
        QRect(482, 104, 55, 57));
    cmdRangeSet = makePictureButton(
        m_client, QStringLiteral("cmdRangeSet"), QStringLiteral(":/gridcraft/range.svg"), QStringLiteral("Range..."),
        QStringLiteral("Apply changes to the selected range of notes (indicated by the blue line)"),
        QRect(482, 344, 55, 57));
    connect(cmdTest, &QPushButton::clicked, this, &frmGridcraft::cmdTest_Click);
    connect(cmdSetup, &QPushButton::clicked, this, &frmGridcraft::cmdSetup_Click);
    connect(cmdRangeSet, &QPushButton::clicked, this, &frmGridcraft::cmdRangeSet_Click);

    // With 32 columns the client area is 539 x 406 pixels below the menu bar.
    resize(windowWidthLayout(kColumnLeft + kColumnStep * (kDesignColumns - 1)).clientWidth,
           kClientHeight + menuBar()->sizeHint().height());
}

void frmGridcraft::addColumn(int index)
{
    const int left = kColumnLeft + kColumnStep * index;
    VertVolume.append(makeNoteBar(m_client, QStringLiteral("VertVolume"), index, 0, kHighestVolume, 8,
                                  QRect(left, kVolumeTop, 10, 99)));
    VertRes.append(makeNoteBar(m_client, QStringLiteral("VertRes"), index, 1, kMaxResValue, kMaxResValue,
                               QRect(left, kResTop, 10, 99)));
    chkFlammed.append(makeNoteBox(m_client, QStringLiteral("chkFlammed"), index, false,
                                  QRect(left, kFlamTop, 11, 15)));
    static const char* const voiceArrays[kVoiceCount] = {"chkVoiceA", "chkVoiceB", "chkVoiceC",
                                                         "chkVoiceD", "chkVoiceE", "chkVoiceF"};
    for (int voice = 0; voice < kVoiceCount; ++voice) {
        QVector<QCheckBox*>& boxes = voiceBoxes(voice);
        boxes.append(makeNoteBox(m_client, QLatin1String(voiceArrays[voice]), index, voice == 0,
                                 QRect(left, kVoiceTop + kVoiceStep * voice, 11, 17)));
    }
}

void frmGridcraft::connectColumn(int index)
{
    const auto update = [this, index] { UpdateRAWtext(static_cast<qint16>(index)); };
    connect(VertRes[index], &QScrollBar::valueChanged, this, update);
    connect(VertVolume[index], &QScrollBar::valueChanged, this, update);
    connect(chkFlammed[index], &QCheckBox::toggled, this, update);
    for (int voice = 0; voice < kVoiceCount; ++voice)
        connect(voiceBoxes(voice)[index], &QCheckBox::toggled, this, update);
}

QVector<QWidget*> frmGridcraft::columnControls(int index) const
{
    QVector<QWidget*> controls{VertVolume[index], VertRes[index], chkFlammed[index]};
    for (int voice = 0; voice < kVoiceCount; ++voice)
        controls.append(voiceBoxes(voice)[index]);
    return controls;
}

QVector<QCheckBox*>& frmGridcraft::voiceBoxes(int voice)
{
    return const_cast<QVector<QCheckBox*>&>(std::as_const(*this).voiceBoxes(voice));
}

const QVector<QCheckBox*>& frmGridcraft::voiceBoxes(int voice) const
{
    switch (voice) {
    case 0: return chkVoiceA;
    case 1: return chkVoiceB;
    case 2: return chkVoiceC;
    case 3: return chkVoiceD;
    case 4: return chkVoiceE;
    default: return chkVoiceF;
    }
}

void frmGridcraft::AddMoreControls()
{
    const int count = m_globals.giMaxNotes;
    // The columns beyond the first 32, disabled until the note count reaches them.
    for (int index = kDesignColumns; index < count; ++index) {
        addColumn(index);
        for (QWidget* control : columnControls(index))
            control->setEnabled(false);
        connectColumn(index);
    }

    const WindowWidthLayout layout = windowWidthLayout(chkFlammed[count - 1]->x());
    txtRAW->resize(layout.rawTextWidth, txtRAW->height());
    cmdRangeSet->move(layout.buttonsLeft, cmdRangeSet->y());
    cmdSetup->move(cmdRangeSet->x(), cmdSetup->y());
    cmdTest->move(cmdRangeSet->x(), cmdTest->y());
    HVolFrom->resize(layout.rangeBarWidth, HVolFrom->height());
    HVolTo->resize(HVolFrom->width(), HVolTo->height());
    HVolFrom->setMaximum(count);
    HVolTo->setMaximum(count);
    // Qt sizes the client area: the outer width less the two borders.
    resize(layout.clientWidth, height());
}

void frmGridcraft::ReadRawText(const QString& asRawText)
{
    fbNoUpdate = true;
    const QString body = rawLineBody(asRawText);
    const QStringList tokens = splitRawLine(body);
    if (tokens.size() > m_globals.giMaxNotes) {
        m_desktop.messageBox(this,
                             QStringLiteral("Too many notes in this RAW text.\n\nI can only handle a maximum of ")
                                 + QString::number(m_globals.giMaxNotes),
                             QStringLiteral("Too many notes!"), BoxIcon::Information);
        fbNoUpdate = false;
        return;
    }
    fiNumNotes = static_cast<qint16>(tokens.size());
    for (qint16 index = 0; index < fiNumNotes; ++index) {
        NoteValue note;
        if (AnalyzeSub(tokens[index], note.type, note.volume, note.flammed, note.voices))
            setColumnNote(index, note);
    }
    txtRAW->setText(body);
    fbNoUpdate = false;
}

QString frmGridcraft::rawLine() const
{
    return txtRAW->text();
}

std::optional<frmGridcraft::ColumnRange> frmGridcraft::selectedRange() const
{
    const std::optional<qint16> first = rangeIndexFromText(txtFrom->text());
    const std::optional<qint16> last = rangeIndexFromText(txtTo->text());
    if (!first || !last)
        return std::nullopt;
    return ColumnRange{*first, *last};
}

NoteValue frmGridcraft::columnNote(qint16 aiIndex) const
{
    return noteFromColumn(columnState(aiIndex), fiMaxResValue);
}

void frmGridcraft::setColumnType(qint16 aiIndex, qint16 type)
{
    if (isColumn(aiIndex))
        VertRes[aiIndex]->setValue(noteTypeBar(type, fiMaxResValue));
}

void frmGridcraft::setColumnVolume(qint16 aiIndex, qint16 volume)
{
    if (isColumn(aiIndex))
        VertVolume[aiIndex]->setValue(volumeBar(volume));
}

void frmGridcraft::setColumnNote(qint16 aiIndex, const NoteValue& note)
{
    if (!isColumn(aiIndex))
        return;
    const NoteColumnState state = columnFromNote(note, fiMaxResValue);
    VertRes[aiIndex]->setValue(state.resBar);
    VertVolume[aiIndex]->setValue(state.volumeBar);
    chkFlammed[aiIndex]->setChecked(state.flammed);
    for (int voice = 0; voice < kVoiceCount; ++voice)
        voiceBoxes(voice)[aiIndex]->setChecked(state.voices[voice]);
}

bool frmGridcraft::AnalyzeSub(const QString& asNote, qint16& aiRes, qint16& aiVol, bool& abFlammed,
                              qint16& aiVoices)
{
    const TokenRead read = readNoteToken(QStringView(asNote));
    switch (read.error) {
    case TokenError::None:
        aiRes = read.value.type;
        aiVol = read.value.volume;
        abFlammed = read.value.flammed;
        aiVoices = read.value.voices;
        return true;
    case TokenError::InvalidVoice:
        m_desktop.messageBox(this, QStringLiteral("Voice Character is invalid"), kInvalidRawTitle,
                             BoxIcon::Critical);
        return false;
    case TokenError::InvalidNoteType:
        m_desktop.messageBox(this, QStringLiteral("Note Type Character is invalid"), kInvalidRawTitle,
                             BoxIcon::Critical);
        return false;
    }
    return false;
}

NoteColumnState frmGridcraft::columnState(qint16 aiIndex) const
{
    NoteColumnState state;
    state.resBar = static_cast<qint16>(VertRes[aiIndex]->value());
    state.volumeBar = static_cast<qint16>(VertVolume[aiIndex]->value());
    state.flammed = chkFlammed[aiIndex]->isChecked();
    for (int voice = 0; voice < kVoiceCount; ++voice)
        state.voices[voice] = voiceBoxes(voice)[aiIndex]->isChecked();
    return state;
}

QString frmGridcraft::MakeARAWsub(qint16 aiIndex)
{
    const ColumnText text = columnText(aiIndex, columnState(aiIndex), fiMaxResValue);
    chkFlammed[aiIndex]->setToolTip(text.description);
    for (int voice = 0; voice < kVoiceCount; ++voice)
        voiceBoxes(voice)[aiIndex]->setToolTip(text.description);
    return text.token;
}

void frmGridcraft::UpdateRAWtext(qint16 aiIndex)
{
    if (fbNoUpdate)
        return;
    if (isColumn(aiIndex)) {
        const QString token = MakeARAWsub(aiIndex);
        if (const std::optional<QString> line = replaceRawToken(txtRAW->text(), aiIndex, token)) {
            txtRAW->setText(*line);
            return;
        }
        // A column the text holds no token for: the whole line is rebuilt.
    }
    QString line;
    for (qint16 index = 0; index < fiNumNotes; ++index) {
        if (index > 0)
            line += QLatin1Char(',');
        line += MakeARAWsub(index);
    }
    txtRAW->setText(line);
}

void frmGridcraft::SetNumberOfNotes(qint16 aiNumNotes)
{
    fiNumNotes = aiNumNotes;
    for (int index = 0; index < VertRes.size(); ++index) {
        const bool enabled = index < aiNumNotes;
        for (QWidget* control : columnControls(index))
            control->setEnabled(enabled);
    }
    HVolTo->setValue(aiNumNotes);
    mnuSetNumber->setText(QStringLiteral("Set Number Of Notes (Currently ") + QString::number(aiNumNotes)
                          + QLatin1Char(')'));
    UpdateRAWtext(-1);
}

void frmGridcraft::moveRangeLine()
{
    // From the left edge of the first selected column to the right edge of
    // the last one, whichever way round they lie.
    const QScrollBar* first = VertVolume[HVolFrom->value() - 1];
    const QScrollBar* last = VertVolume[HVolTo->value() - 1];
    lineSettings->setEnds(first->x(), last->x() + last->width());
}

void frmGridcraft::HVolFrom_Change()
{
    txtFrom->setText(QString::number(HVolFrom->value()));
    moveRangeLine();
}

void frmGridcraft::HVolTo_Change()
{
    // The range never ends beyond the notes in use; setting the bar runs
    // this handler again with the clamped value.
    if (HVolTo->value() > fiNumNotes)
        HVolTo->setValue(fiNumNotes);
    txtTo->setText(QString::number(HVolTo->value()));
    moveRangeLine();
}

void frmGridcraft::closeEvent(QCloseEvent* event)
{
    // Closing the one main window ends the program, whatever else is open.
    event->accept();
    QCoreApplication::quit();
}

// The commands of the buttons and the menu.

void frmGridcraft::cmdTest_Click()
{
    const TestRun::Result result = m_testRun->start(m_globals.paths, m_globals.gsTestHeader, rawLine());
    if (result.outcome != TestRun::Outcome::Started)
        m_desktop.messageBox(this, result.message, kTestRunTitle, BoxIcon::Critical);
}

void frmGridcraft::cmdSetup_Click()
{
    frmRAWsetup dialog(m_globals, m_desktop, this);
    dialog.exec();
}

void frmGridcraft::cmdRangeSet_Click()
{
    // A fresh dialog for every opening, without an owner window.
    frmElementSettings dialog(*this);
    dialog.exec();
}

void frmGridcraft::mnuCopy_Click()
{
    m_desktop.setClipboardText(rawLine());
    m_desktop.beep();
}

void frmGridcraft::mnuPaste_Click()
{
    const QString answer =
        m_desktop.inputBox(this, LineCommands::kPastePrompt, LineCommands::kPasteTitle, QString());
    if (answer.isEmpty())
        return;
    const qint16 maxNotes = m_globals.giMaxNotes;
    const LineCommands::PastedLine line = LineCommands::checkPastedLine(answer, maxNotes);
    switch (line.check) {
    case LineCommands::PasteCheck::TooManyNotes:
        m_desktop.messageBox(this, LineCommands::tooManyNotesText(maxNotes), LineCommands::kTooManyTitle,
                             BoxIcon::Information);
        return;
    case LineCommands::PasteCheck::NoNotes:
        m_desktop.messageBox(this, LineCommands::kNoNotesText, LineCommands::kNoNotesTitle,
                             BoxIcon::Information);
        return;
    case LineCommands::PasteCheck::Load:
        break;
    }
    ReadRawText(line.text);
    // The new count as the window load applies it: enabled columns, range
    // end, menu caption and the canonical tokens.
    if (fiNumNotes >= 1)
        SetNumberOfNotes(fiNumNotes);
}

void frmGridcraft::mnuSetNumber_Click()
{
    const qint16 maxNotes = m_globals.giMaxNotes;
    const QString answer = m_desktop.inputBox(this, LineCommands::setNumberPrompt(maxNotes),
                                              LineCommands::kSetNumberTitle, QString::number(fiNumNotes));
    if (answer.isEmpty())
        return;
    const std::optional<qint16> count = LineCommands::noteCountFromAnswer(answer, maxNotes);
    if (!count) {
        m_desktop.messageBox(this, LineCommands::invalidNumberText(maxNotes), LineCommands::kInvalidNumberTitle,
                             BoxIcon::Critical);
        return;
    }
    SetNumberOfNotes(*count);
}
