#include "frmGridcraft.h"

#include "ColumnLayout.h"
#include "DesignFont.h"
#include "Desktop.h"
#include "DocumentOpener.h"
#include "FileCommands.h"
#include "GridKeys.h"
#include "GridcraftHelp.h"
#include "IniFile.h"
#include "IniSettings.h"
#include "LineCommands.h"
#include "LineControl.h"
#include "NoteBar.h"
#include "NoteBoxStyle.h"
#include "NoteGridCursor.h"
#include "PictureButton.h"
#include "ProgramReports.h"
#include "RawLine.h"
#include "RestartState.h"
#include "TestRun.h"
#include "TestHeader.h"
#include "TextUtils.h"
#include "VolumeRamp.h"
#include "frmElementSettings.h"
#include "frmRAWsetup.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace {

const QString kCaption = QStringLiteral("Build RAW Patterns / Rudiments");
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
void setUpBar(QScrollBar* bar, const QString& name, int minimum, int maximum, int value, const QRect& geometry)
{
    bar->setObjectName(name);
    bar->setRange(minimum, maximum);
    bar->setValue(value);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setTracking(false);
    bar->setGeometry(geometry);
}

// The columns' controls take no focus of their own: the keyboard edits them
// through the one cursor of the columns.
NoteBar* makeNoteBar(QWidget* parent, NoteBar::Kind kind, const QString& array, int index, int minimum,
                     int maximum, int value, const QRect& geometry, const QString& accessibleName)
{
    auto* bar = new NoteBar(kind, parent);
    setUpBar(bar, elementName(array, index), minimum, maximum, value, geometry);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setAccessibleName(accessibleName);
    return bar;
}

QCheckBox* makeNoteBox(QWidget* parent, QStyle* style, const QString& array, int index, bool checked,
                       const QRect& geometry, const QString& accessibleName)
{
    auto* box = new QCheckBox(parent);
    box->setStyle(style);
    box->setObjectName(elementName(array, index));
    box->setChecked(checked);
    box->setGeometry(geometry);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAccessibleName(accessibleName);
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

QLineEdit* makeRangeBox(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
                        const QString& accessibleName)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    // The bar beside it is the Tab stop; the box only shows its number.
    box->setFocusPolicy(Qt::ClickFocus);
    box->setReadOnly(true);
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QColor(192, 192, 192));
    box->setPalette(palette);
    box->setGeometry(geometry);
    return box;
}

QScrollBar* makeRangeBar(QWidget* parent, const QString& name, int value, const QRect& geometry,
                         const QString& accessibleName)
{
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    setUpBar(bar, name, 1, kDesignColumns, value, geometry);
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setAccessibleName(accessibleName);
    return bar;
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

template <typename Bar>
QAction* makeMenuCommand(Bar* bar, const QString& name, const QString& caption)
{
    QAction* action = bar->addAction(caption);
    action->setObjectName(name);
    return action;
}

QString noteName(int index)
{
    return QStringLiteral("Note %1").arg(index + 1);
}

} // namespace

frmGridcraft::frmGridcraft(GridcraftGlobals& globals, Desktop& desktop, QWidget* parent)
    : QMainWindow(parent), m_globals(globals), m_desktop(desktop), m_testRun(new TestRun(this))
{
    connect(m_testRun, &TestRun::compilerFailed, this, [this](const QString& message) {
        m_desktop.messageBox(this, message, kTestRunTitle, BoxIcon::Warning);
    });
    // The player is watched as the runner watches it: one that cannot start
    // or fails at once is shown, not left to fail unheard.
    connect(m_testRun, &TestRun::playerReady, this, [this](const ProgramCall& player) {
        const StartResult result = m_desktop.startWatchedProgram(player, this, [this, player](const ProgramEnd& end) {
            m_desktop.messageBox(this, earlyEndReport(kPlayerRole, player, end), kTestRunTitle, BoxIcon::Warning);
        });
        if (!result.started)
            m_desktop.messageBox(this, startFailureReport(kPlayerRole, player, result), kTestRunTitle,
                                 BoxIcon::Warning);
    });
    installNoteBarAccessibility();
    buildDesignControls();
    buildCommands();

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

    // Undo goes back as far as the loaded line.
    m_history.reset(lineState());
    updateCommands();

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
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(QStringLiteral(":/gridcraft/gridcraft.svg")));

    // The menu bar in the forms' font, as the rest of the window.
    applyDesignFont(*menuBar());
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
    setCentralWidget(m_client);
    // Made after the client area, it goes after the boxes that use it.
    m_noteBoxStyle = new NoteBoxStyle;
    m_noteBoxStyle->setParent(this);
    applyDesignFont(*m_client);
    m_client->installEventFilter(this);

    txtRAW = new QLineEdit(m_client);
    txtRAW->setObjectName(QStringLiteral("txtRAW"));
    txtRAW->setAccessibleName(QStringLiteral("RAW line"));
    txtRAW->setReadOnly(true);
    QFont rawFont(QStringLiteral("Sans Serif"));
    rawFont.setStyleHint(QFont::SansSerif);
    rawFont.setPointSizeF(kDesignPointSize);
    txtRAW->setFont(rawFont);
    txtRAW->setGeometry(12, 2, 525, 21);

    // The columns' surface keeps the window's coordinates: it starts at the
    // window's top, above the part of it that the area shows.
    m_columnArea = new QScrollArea(m_client);
    m_columnArea->setObjectName(QStringLiteral("columnArea"));
    m_columnArea->setFrameShape(QFrame::NoFrame);
    m_columnArea->setFocusPolicy(Qt::NoFocus);
    auto* shown = new QWidget;
    shown->setObjectName(QStringLiteral("columnsShown"));
    m_columns = new QWidget(shown);
    m_columns->setObjectName(QStringLiteral("columns"));
    m_columns->move(0, -kColumnAreaTop);
    m_columnArea->setWidget(shown);

    makeLabel(m_columns, QStringLiteral("Label1_0"), QStringLiteral("Flammed?"), QRect(22, 38, 53, 15));
    makeLabel(m_columns, QStringLiteral("Label1_1"), QStringLiteral("Volume:"), QRect(34, 94, 41, 15));
    makeLabel(m_columns, QStringLiteral("Label1_2"), QStringLiteral("Note Type:"), QRect(22, 198, 53, 19));
    for (int voice = 0; voice < kVoiceCount; ++voice) {
        const QChar letter(QLatin1Char(char('A' + voice)));
        makeLabel(m_columns, elementName(QStringLiteral("lblVoice"), voice),
                  QStringLiteral("Voice %1:").arg(letter), QRect(14, 268 + 16 * voice, 59, 13));
    }

    for (int index = 0; index < kDesignColumns; ++index) {
        addColumn(index);
        const bool enabled = index < kDesignEnabledColumns;
        for (QWidget* control : columnControls(index))
            control->setEnabled(enabled);
        connectColumn(index);
    }
    m_enabledColumns = kDesignEnabledColumns;

    lineSettings = new LineControl(QColor(0, 0, 192), kLineY, 2, m_columns);
    lineSettings->setObjectName(QStringLiteral("lineSettings"));
    lineSettings->setEnds(78, 460);

    m_gridCursor = new NoteGridCursor(m_columns);
    m_gridCursor->setObjectName(QStringLiteral("noteCursor"));
    m_gridCursor->installEventFilter(this);

    const auto rangeRow = [this](QWidget* widget) { m_rangeRows.append({widget, widget->y()}); };
    rangeRow(makeLabel(m_client, QStringLiteral("Label1_3"), QStringLiteral("From:"), QRect(2, 368, 31, 15)));
    txtFrom = makeRangeBox(m_client, QStringLiteral("txtFrom"), QStringLiteral("1"), QRect(38, 366, 21, 17),
                           QStringLiteral("Range start note"));
    rangeRow(txtFrom);
    HVolFrom = makeRangeBar(m_client, QStringLiteral("HVolFrom"), 1, QRect(62, 368, 413, 15),
                            QStringLiteral("Range start"));
    rangeRow(HVolFrom);
    rangeRow(makeLabel(m_client, QStringLiteral("Label1_4"), QStringLiteral("To:"), QRect(2, 386, 31, 15)));
    txtTo = makeRangeBox(m_client, QStringLiteral("txtTo"), QStringLiteral("32"), QRect(38, 384, 21, 17),
                         QStringLiteral("Range end note"));
    rangeRow(txtTo);
    HVolTo = makeRangeBar(m_client, QStringLiteral("HVolTo"), kDesignEnabledColumns, QRect(62, 386, 413, 15),
                          QStringLiteral("Range end"));
    rangeRow(HVolTo);
    HVolFrom->installEventFilter(this);
    HVolTo->installEventFilter(this);
    connect(HVolFrom, &QScrollBar::valueChanged, this, &frmGridcraft::HVolFrom_Change);
    connect(HVolTo, &QScrollBar::valueChanged, this, &frmGridcraft::HVolTo_Change);

    // Each has an access key that no command of the menu bar uses.
    cmdTest = makePictureButton(
        m_client, QStringLiteral("cmdTest"), QStringLiteral(":/gridcraft/test.svg"), QStringLiteral("&TEST"),
        QStringLiteral("Run the above through the BEATSMITH to hear how it sounds by itself"),
        QRect(482, 38, 55, 59));
    cmdSetup = makePictureButton(
        m_client, QStringLiteral("cmdSetup"), QStringLiteral(":/gridcraft/setup.svg"), QStringLiteral("&SETUP"),
        QStringLiteral("This allows you to setup how BEATSMITH will play this (repeats, etc.)"),
        QRect(482, 104, 55, 57));
    cmdRangeSet = makePictureButton(
        m_client, QStringLiteral("cmdRangeSet"), QStringLiteral(":/gridcraft/range.svg"), QStringLiteral("&Range..."),
        QStringLiteral("Apply changes to the selected range of notes (indicated by the blue line)"),
        QRect(482, 344, 55, 57));
    connect(cmdTest, &QPushButton::clicked, this, &frmGridcraft::cmdTest_Click);
    connect(cmdSetup, &QPushButton::clicked, this, &frmGridcraft::cmdSetup_Click);
    connect(cmdRangeSet, &QPushButton::clicked, this, &frmGridcraft::cmdRangeSet_Click);

    // The keyboard's way through the window: the columns, the range, the
    // buttons, then the line.
    setTabOrder(m_gridCursor, HVolFrom);
    setTabOrder(HVolFrom, HVolTo);
    setTabOrder(HVolTo, cmdRangeSet);
    setTabOrder(cmdRangeSet, cmdTest);
    setTabOrder(cmdTest, cmdSetup);
    setTabOrder(cmdSetup, txtRAW);

    moveGridCursor(0);
    layOut(designedClientSize(kDesignColumns));
    // With 32 columns the client area is 539 x 406 pixels below the menu bar.
    resize(windowWidthLayout(lastColumnLeft(kDesignColumns)).clientWidth,
           kClientHeight + menuBar()->sizeHint().height());
}

void frmGridcraft::buildCommands()
{
    // After the bar's four commands, one menu of the file commands, undo and
    // Help: a bar as wide as a 32-column window holds no more.
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuOpen = makeMenuCommand(mnuFile, QStringLiteral("mnuOpen"), QStringLiteral("&Open RAW from .drum File..."));
    mnuOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuSave = makeMenuCommand(mnuFile, QStringLiteral("mnuSave"), QStringLiteral("&Save RAW"));
    mnuSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuSaveAs = makeMenuCommand(mnuFile, QStringLiteral("mnuSaveAs"), QStringLiteral("Save RAW &As..."));
    mnuSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    mnuFile->addSeparator();
    mnuUndo = makeMenuCommand(mnuFile, QStringLiteral("mnuUndo"), QStringLiteral("&Undo"));
    mnuUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuRedo = makeMenuCommand(mnuFile, QStringLiteral("mnuRedo"), QStringLiteral("&Redo"));
    mnuRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // Last, after the designed commands: in this menu, since the bar holds no more.
    mnuFile->addSeparator();
    mnuHelp = makeMenuCommand(mnuFile, QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    mnuHelp->setShortcut(QKeySequence(Qt::Key_F1));
    connect(mnuHelp, &QAction::triggered, this, &frmGridcraft::mnuHelp_Click);
    connect(mnuOpen, &QAction::triggered, this, &frmGridcraft::mnuOpen_Click);
    connect(mnuSave, &QAction::triggered, this, [this] { saveDefinition(); });
    connect(mnuSaveAs, &QAction::triggered, this, [this] { saveDefinitionAs(); });
    connect(mnuUndo, &QAction::triggered, this, &frmGridcraft::mnuUndo_Click);
    connect(mnuRedo, &QAction::triggered, this, &frmGridcraft::mnuRedo_Click);
}

void frmGridcraft::addColumn(int index)
{
    const int left = kColumnLeft + kColumnStep * index;
    const QString note = noteName(index);
    VertVolume.append(makeNoteBar(m_columns, NoteBar::Kind::Volume, QStringLiteral("VertVolume"), index, 0,
                                  kHighestVolume, 8, QRect(left, kVolumeTop, 10, 99), note + QStringLiteral(" volume")));
    VertRes.append(makeNoteBar(m_columns, NoteBar::Kind::NoteType, QStringLiteral("VertRes"), index, 1, kMaxResValue,
                               kMaxResValue, QRect(left, kResTop, 10, 99), note + QStringLiteral(" note type")));
    chkFlammed.append(makeNoteBox(m_columns, m_noteBoxStyle, QStringLiteral("chkFlammed"), index, false,
                                  QRect(left, kFlamTop, 11, 15), note + QStringLiteral(" flam")));
    static const char* const voiceArrays[kVoiceCount] = {"chkVoiceA", "chkVoiceB", "chkVoiceC",
                                                         "chkVoiceD", "chkVoiceE", "chkVoiceF"};
    for (int voice = 0; voice < kVoiceCount; ++voice) {
        QVector<QCheckBox*>& boxes = voiceBoxes(voice);
        boxes.append(makeNoteBox(m_columns, m_noteBoxStyle, QLatin1String(voiceArrays[voice]), index, voice == 0,
                                 QRect(left, kVoiceTop + kVoiceStep * voice, 11, 17),
                                 note + QStringLiteral(" voice ") + QLatin1Char(char('A' + voice))));
    }
    // A click on a column puts the keyboard's cursor there.
    for (QWidget* control : columnControls(index))
        control->installEventFilter(this);
}

void frmGridcraft::connectColumn(int index)
{
    const auto update = [this, index] {
        UpdateRAWtext(static_cast<qint16>(index));
        columnChanged();
    };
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
    layOut(designedClientSize(count));
    // Qt sizes the client area: the outer width less the two borders.
    resize(layout.clientWidth, height());
}

void frmGridcraft::layOut(QSize client)
{
    // The columns' surface holds every column.
    const int columnsWidth = kColumnLeft + kColumnStep * columnCount();
    m_columns->resize(columnsWidth, kColumnAreaBottom);
    m_columnArea->widget()->resize(columnsWidth, kColumnAreaBottom - kColumnAreaTop);

    const FittedLayout layout = fittedLayout(client, columnCount(), scrollBarExtent());
    txtRAW->resize(layout.rawTextWidth, txtRAW->height());
    for (QPushButton* button : {cmdTest, cmdSetup})
        button->move(layout.buttonsLeft, button->y());
    cmdRangeSet->move(layout.buttonsLeft, layout.rangeButtonTop);
    for (const auto& [widget, top] : std::as_const(m_rangeRows))
        widget->move(widget->x(), top + layout.rangeRowsShift);
    HVolFrom->resize(layout.rangeBarWidth, HVolFrom->height());
    HVolTo->resize(layout.rangeBarWidth, HVolTo->height());
    m_columnArea->setGeometry(layout.columnArea);
}

int frmGridcraft::scrollBarExtent() const
{
    return m_columnArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_columnArea);
}

void frmGridcraft::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    QScreen* screen = this->screen();
    if (!screen || event->spontaneous())
        return;
    // The designed size is the smallest, unless the screen is smaller: then
    // the window takes what there is, and its columns scroll.
    const QRect available = screen->availableGeometry();
    const QSize room = available.size() - (frameGeometry().size() - size());
    const QSize menu(0, menuBar()->sizeHint().height());
    setMinimumSize((designedClientSize(columnCount()) + menu).boundedTo(room).expandedTo(kSmallestClientSize + menu));
    QSize fitting = size();
    if (fitting.width() > room.width()) {
        // Narrower: the columns' scroll bar takes some height.
        fitting.setWidth(room.width());
        fitting.rheight() += scrollBarExtent();
    }
    fitting = fitting.boundedTo(room).expandedTo(minimumSize());
    if (fitting != size()) {
        resize(fitting);
        QRect frame(QPoint(), frameGeometry().size());
        frame.moveCenter(available.center());
        move(frame.topLeft());
    }
}

bool frmGridcraft::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize) {
        layOut(m_client->size());
    } else if (watched == m_gridCursor && event->type() == QEvent::KeyPress) {
        return gridKeyPressed(static_cast<QKeyEvent*>(event));
    } else if ((watched == HVolFrom || watched == HVolTo) && event->type() == QEvent::KeyPress) {
        // A scroll bar's keys run upside down (Right would move it left);
        // the range bars move towards the key's side.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) && key->modifiers() == Qt::NoModifier) {
            static_cast<QScrollBar*>(watched)->triggerAction(key->key() == Qt::Key_Right
                                                                 ? QAbstractSlider::SliderSingleStepAdd
                                                                 : QAbstractSlider::SliderSingleStepSub);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* control = static_cast<QWidget*>(watched);
        if (control->parentWidget() == m_columns && control->isEnabled()) {
            const int column = (control->x() - kColumnLeft) / kColumnStep;
            if (column >= 0 && column < columnCount()) {
                moveGridCursor(column);
                m_gridCursor->setFocus(Qt::MouseFocusReason);
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmGridcraft::ReadRawText(const QString& asRawText)
{
    const EditStep step(*this);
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
    if (isColumn(aiIndex)) {
        const EditStep step(*this);
        setColumnState(aiIndex, columnFromNote(note, fiMaxResValue));
    }
}

void frmGridcraft::setColumnState(qint16 aiIndex, const NoteColumnState& state)
{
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
    const EditStep step(*this);
    fiNumNotes = aiNumNotes;
    enableColumns(aiNumNotes);
    HVolTo->setValue(aiNumNotes);
    mnuSetNumber->setText(QStringLiteral("Set Number Of Notes (Currently ") + QString::number(aiNumNotes)
                          + QLatin1Char(')'));
    UpdateRAWtext(-1);
}

void frmGridcraft::enableColumns(qint16 count)
{
    m_enabledColumns = count;
    for (int index = 0; index < VertRes.size(); ++index) {
        const bool enabled = index < count;
        for (QWidget* control : columnControls(index))
            control->setEnabled(enabled);
    }
    if (m_cursorColumn >= count)
        moveGridCursor(qMax(0, count - 1));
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
    // Closing the one main window ends the program, whatever else is open;
    // an opened definition's unsaved line is offered for saving first.
    if (!settleUnsavedChanges()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

// Undo and redo: every change of the line, by any way, is one step.

frmGridcraft::EditStep::EditStep(frmGridcraft& window) : m_window(window)
{
    ++m_window.m_stepDepth;
}

frmGridcraft::EditStep::~EditStep()
{
    if (--m_window.m_stepDepth == 0)
        m_window.lineChanged();
}

LineState frmGridcraft::lineState() const
{
    LineState state;
    state.columns.reserve(VertRes.size());
    for (qint16 index = 0; index < columnCount(); ++index)
        state.columns.append(columnState(index));
    state.noteCount = fiNumNotes;
    state.enabledColumns = m_enabledColumns;
    state.rawText = txtRAW->text();
    return state;
}

void frmGridcraft::restoreLineState(const LineState& state)
{
    // The controls are set as a load sets them: no event rewrites the line.
    m_restoring = true;
    fbNoUpdate = true;
    for (qint16 index = 0; index < columnCount() && index < state.columns.size(); ++index)
        setColumnState(index, state.columns[index]);
    fiNumNotes = state.noteCount;
    if (state.enabledColumns != m_enabledColumns) {
        enableColumns(state.enabledColumns);
        HVolTo->setValue(state.enabledColumns);
        mnuSetNumber->setText(QStringLiteral("Set Number Of Notes (Currently ")
                              + QString::number(state.enabledColumns) + QLatin1Char(')'));
    }
    HVolTo_Change();
    txtRAW->setText(state.rawText);
    fbNoUpdate = false;
    // The descriptions follow the columns as they are now.
    for (qint16 index = 0; index < fiNumNotes && index < columnCount(); ++index)
        MakeARAWsub(index);
    m_restoring = false;
}

void frmGridcraft::columnChanged()
{
    // A load and a restore set many controls; a step collects its changes.
    if (fbNoUpdate || m_restoring || m_stepDepth > 0)
        return;
    lineChanged();
}

void frmGridcraft::lineChanged()
{
    m_history.record(lineState());
    updateCommands();
    updateCaption();
    describeGridCursor();
}

void frmGridcraft::updateCommands()
{
    if (mnuUndo) {
        mnuUndo->setEnabled(m_history.canUndo());
        mnuRedo->setEnabled(m_history.canRedo());
    }
}

void frmGridcraft::mnuUndo_Click()
{
    stepTo(m_history.undo());
}

void frmGridcraft::mnuRedo_Click()
{
    stepTo(m_history.redo());
}

void frmGridcraft::stepTo(const LineState* state)
{
    if (state)
        restoreLineState(LineState(*state));
    updateCommands();
    updateCaption();
    describeGridCursor();
}

// The keyboard's cursor in the note columns.

void frmGridcraft::moveGridCursor(int column)
{
    m_cursorColumn = column;
    const int left = kColumnLeft + kColumnStep * column;
    // In the gaps around the column's controls, from above its flam box to
    // below its voice F box.
    m_gridCursor->setGeometry(left - 1, kFlamTop - 2, kColumnStep + 1, kVoiceTop + kVoiceStep * 5 + 17 + 2 - (kFlamTop - 2));
    m_gridCursor->raise();
    m_columnArea->ensureWidgetVisible(m_gridCursor, 0, 0);
    describeGridCursor();
}

void frmGridcraft::describeGridCursor()
{
    if (!isColumn(static_cast<qint16>(m_cursorColumn)))
        return;
    // A screen reader says where the cursor is when it moves, and what the
    // note there holds.
    const QString name = QStringLiteral("Note columns: ") + noteName(m_cursorColumn);
    if (m_gridCursor->accessibleName() != name)
        m_gridCursor->setAccessibleName(name);
    const QString description =
        columnText(static_cast<qint16>(m_cursorColumn), columnState(static_cast<qint16>(m_cursorColumn)), fiMaxResValue)
            .description;
    if (m_gridCursor->accessibleDescription() != description)
        m_gridCursor->setAccessibleDescription(description);
}

bool frmGridcraft::gridKeyPressed(QKeyEvent* event)
{
    const GridKey key = gridKey(event->key(), event->modifiers());
    const int column = m_cursorColumn;
    if (key.action == GridKeyAction::None || !isColumn(static_cast<qint16>(column)))
        return false;
    // Each key does what a click on the column's bar or box does.
    const bool editable = VertRes[column]->isEnabled();
    switch (key.action) {
    case GridKeyAction::MoveLeft:
    case GridKeyAction::MoveRight:
    case GridKeyAction::MoveFirst:
    case GridKeyAction::MoveLast:
        moveGridCursor(cursorAfter(key, column, m_enabledColumns));
        break;
    case GridKeyAction::VolumeUp:
    case GridKeyAction::VolumeDown:
        if (editable)
            VertVolume[column]->triggerAction(key.action == GridKeyAction::VolumeUp
                                                  ? QAbstractSlider::SliderSingleStepSub
                                                  : QAbstractSlider::SliderSingleStepAdd);
        break;
    case GridKeyAction::TypeUp:
    case GridKeyAction::TypeDown:
        if (editable)
            VertRes[column]->triggerAction(key.action == GridKeyAction::TypeUp ? QAbstractSlider::SliderSingleStepSub
                                                                              : QAbstractSlider::SliderSingleStepAdd);
        break;
    case GridKeyAction::ToggleFlam:
        chkFlammed[column]->click();
        break;
    case GridKeyAction::ToggleVoice:
        voiceBoxes(key.voice)[column]->click();
        break;
    case GridKeyAction::None:
        break;
    }
    describeGridCursor();
    return true;
}

// Open and save.

QString frmGridcraft::startFolder() const
{
    if (m_opened)
        return QFileInfo(m_opened->path).absolutePath();
    // Where the runner lists its .drum files.
    constexpr const IniSetting& listed = iniSetting("lastfolder");
    return gfnINIgetNoDefault(utf8Text(listed.section), utf8Text(listed.key), m_globals.paths.gsIniFile);
}

bool frmGridcraft::loadPastedLine(const QString& text)
{
    const qint16 maxNotes = m_globals.giMaxNotes;
    const LineCommands::PastedLine line = LineCommands::checkPastedLine(text, maxNotes);
    switch (line.check) {
    case LineCommands::PasteCheck::TooManyNotes:
        m_desktop.messageBox(this, LineCommands::tooManyNotesText(maxNotes), LineCommands::kTooManyTitle,
                             BoxIcon::Information);
        return false;
    case LineCommands::PasteCheck::NoNotes:
        m_desktop.messageBox(this, LineCommands::kNoNotesText, LineCommands::kNoNotesTitle, BoxIcon::Information);
        return false;
    case LineCommands::PasteCheck::Load:
        break;
    }
    const EditStep step(*this);
    ReadRawText(line.text);
    // The new count as the window load applies it: enabled columns, range
    // end, menu caption and the canonical tokens.
    if (fiNumNotes >= 1)
        SetNumberOfNotes(fiNumNotes);
    return true;
}

bool frmGridcraft::openRawDefinition(const QString& path, const QString& name)
{
    QString error;
    const std::optional<QByteArray> bytes = readDrumFile(path, error);
    if (!bytes) {
        m_desktop.messageBox(this, FileCommands::readErrorText(path, error), FileCommands::kOpenTitle,
                             BoxIcon::Critical);
        return false;
    }
    const std::vector<RawDefinition> definitions = findRawDefinitions(byteView(*bytes));
    if (definitions.empty()) {
        m_desktop.messageBox(this, FileCommands::noDefinitionsText(path), FileCommands::kOpenTitle,
                             BoxIcon::Information);
        return false;
    }
    const RawDefinition* chosen = nullptr;
    if (!name.isEmpty()) {
        chosen = findRawDefinitionNamed(definitions, name);
        if (!chosen) {
            m_desktop.messageBox(this, FileCommands::noSuchDefinitionText(path, name), FileCommands::kOpenTitle,
                                 BoxIcon::Information);
            return false;
        }
    } else {
        const int index = m_desktop.chooseFromList(this, FileCommands::kChooseTitle, FileCommands::choosePrompt(path),
                                                   definitionEntries(definitions), 0);
        if (index < 0 || index >= static_cast<int>(definitions.size()))
            return false;
        chosen = &definitions[static_cast<std::size_t>(index)];
    }
    if (!loadPastedLine(definitionNotes(*bytes, *chosen)))
        return false;
    m_opened = OpenedDefinition{path, chosen->name, fileDigest(*bytes), rawLine()};
    startDefinition();
    return true;
}

void frmGridcraft::startDefinition()
{
    // The columns past its end hold nothing of the line shown before: a
    // larger count adds new columns, not another pattern's notes.
    fbNoUpdate = true;
    for (qint16 index = fiNumNotes; index < columnCount(); ++index)
        setColumnState(index, NoteColumnState());
    fbNoUpdate = false;
    // Undo never goes back to another definition's line under this name.
    m_history.reset(lineState());
    updateCommands();
    updateCaption();
}

bool frmGridcraft::hasUnsavedChanges() const
{
    return m_opened && rawLine() != m_opened->savedLine;
}

bool frmGridcraft::settleUnsavedChanges()
{
    if (!hasUnsavedChanges())
        return true;
    switch (m_desktop.messageBox(this,
                                 FileCommands::unsavedChangesText(m_opened->path, rudimentNameText(m_opened->name)),
                                 FileCommands::kUnsavedTitle, BoxIcon::Warning, BoxButtons::SaveDiscardCancel)) {
    case BoxAnswer::Save:
        return saveDefinition();
    case BoxAnswer::Discard:
        return true;
    default:
        return false;
    }
}

bool frmGridcraft::readFileToSaveInto(const QString& path, const QString& title, std::optional<QByteArray>& current)
{
    QString error;
    bool missing = false;
    current = readDrumFile(path, error, &missing);
    if (current || missing)
        return true;
    m_desktop.messageBox(this, FileCommands::readErrorText(path, error), title, BoxIcon::Critical);
    return false;
}

bool frmGridcraft::saveDefinition()
{
    if (!m_opened)
        return saveDefinitionAs();
    const QString path = m_opened->path;
    std::optional<QByteArray> current;
    if (!readFileToSaveInto(path, FileCommands::kSaveTitle, current))
        return false;
    // Someone else's changes are kept, but only when the user says so; the
    // line goes into the file as it is after the answer, so that a change
    // made while the question was open is kept too.
    if (!current || fileDigest(*current) != m_opened->fileDigest) {
        if (m_desktop.messageBox(this, FileCommands::changedOnDiskText(path), FileCommands::kChangedTitle,
                                 BoxIcon::Warning, BoxButtons::YesNo)
            != BoxAnswer::Yes)
            return false;
        if (!readFileToSaveInto(path, FileCommands::kSaveTitle, current))
            return false;
    }
    return writeDefinition(path, current, m_opened->name);
}

bool frmGridcraft::saveDefinitionAs()
{
    const QString path = m_desktop.saveFileDialog(this, kDrumFileFilter, FileCommands::kSaveAsTitle,
                                                  m_opened ? m_opened->path : startFolder());
    std::optional<QByteArray> current;
    if (path.isEmpty() || !readFileToSaveInto(path, FileCommands::kSaveAsTitle, current))
        return false;
    QString name = m_opened ? rudimentNameText(m_opened->name) : FileCommands::kFirstName;
    while (true) {
        name = m_desktop.inputBox(this, FileCommands::namePrompt(path), FileCommands::kSaveAsTitle, name);
        if (name.isEmpty())
            return false;
        const RudimentNameProblem problem = checkRudimentName(name.toStdString());
        if (problem == RudimentNameProblem::None)
            break;
        m_desktop.messageBox(this, rudimentNameProblemText(problem), FileCommands::kNameTitle, BoxIcon::Critical);
    }
    std::string nameBytes = name.toStdString();
    if (current) {
        const std::vector<RawDefinition> definitions = findRawDefinitions(byteView(*current));
        const RawDefinition* existing = findRawDefinitionNamed(definitions, name);
        const bool opened = m_opened && QFileInfo(m_opened->path) == QFileInfo(path)
            && findRawDefinition(definitions, m_opened->name) == existing;
        if (existing && !opened
            && m_desktop.messageBox(this, FileCommands::replaceExistingText(path, rudimentNameText(existing->name)),
                                    FileCommands::kSaveAsTitle, BoxIcon::Question, BoxButtons::YesNo)
                   != BoxAnswer::Yes)
            return false;
        // Replaced under the name as the file writes it, whatever its encoding.
        if (existing)
            nameBytes = existing->name;
    }
    // The file as it is after the questions.
    if (!readFileToSaveInto(path, FileCommands::kSaveAsTitle, current))
        return false;
    return writeDefinition(path, current, nameBytes);
}

bool frmGridcraft::writeDefinition(const QString& path, const std::optional<QByteArray>& current,
                                   const std::string& name)
{
    // A read-only file is replaced only when the user says so, as editors ask.
    if (current && isReadOnlyFile(path)
        && m_desktop.messageBox(this, FileCommands::readOnlyText(path), FileCommands::kReadOnlyTitle,
                                BoxIcon::Warning, BoxButtons::YesNo)
               != BoxAnswer::Yes)
        return false;
    const QByteArray bytes = bytesWithDefinition(current, name, rawLine(), m_globals.gsTestHeader);
    QString error;
    if (!writeDrumFile(path, bytes, error)) {
        m_desktop.messageBox(this, FileCommands::writeErrorText(path, error), FileCommands::kSaveTitle,
                             BoxIcon::Critical);
        return false;
    }
    // The name as the file writes it, which may differ in case.
    const std::vector<RawDefinition> definitions = findRawDefinitions(byteView(bytes));
    const RawDefinition* written = findRawDefinition(definitions, name);
    const std::string writtenName = written ? written->name : name;
    const bool another =
        !m_opened || m_opened->name != writtenName || QFileInfo(m_opened->path) != QFileInfo(path);
    m_opened = OpenedDefinition{path, writtenName, fileDigest(bytes), rawLine()};
    if (another) {
        // Saved as another definition: its history starts here.
        m_history.reset(lineState());
        updateCommands();
    }
    updateCaption();
    return true;
}

void frmGridcraft::updateCaption()
{
    setWindowTitle(editorCaption(kCaption, openedDefinition(), rawLine()));
}

// A new number of columns: the next builder takes over the line.

void frmGridcraft::restartWithTheLine()
{
    const RestartState state{rawLine(), m_globals.gsTestHeader, m_opened};
    const QString stateFile = writeRestartFile(state, restartFolder());
    if (stateFile.isEmpty()) {
        m_desktop.messageBox(this, FileCommands::handOverFailedText(restartFolder()), QString(), BoxIcon::Critical);
        return;
    }
    const ProgramCall call = restartCall(m_globals.programFile, stateFile);
    const StartResult result = m_desktop.startProgram(call);
    if (!result.started) {
        QFile::remove(stateFile);
        m_desktop.messageBox(this, startFailureText(call, result), QString(), BoxIcon::Critical);
    }
}

bool frmGridcraft::restoreHandedOver(const QString& stateFile)
{
    const std::optional<RestartState> state = takeRestartFile(stateFile);
    if (!state) {
        m_desktop.messageBox(this, FileCommands::restoreFailedText(stateFile), QString(), BoxIcon::Warning);
        return false;
    }
    m_globals.gsTestHeader = state->testHeader;
    const qint16 maxNotes = m_globals.giMaxNotes;
    const LineCommands::PastedLine line = LineCommands::checkPastedLine(state->rawLine, maxNotes);
    if (line.check == LineCommands::PasteCheck::TooManyNotes) {
        // The line is not lost: the user can paste it once the count allows.
        m_desktop.setClipboardText(state->rawLine);
        m_desktop.messageBox(this, LineCommands::tooManyNotesText(maxNotes), LineCommands::kTooManyTitle,
                             BoxIcon::Information);
        return false;
    }
    if (line.check == LineCommands::PasteCheck::Load) {
        ReadRawText(line.text);
        if (fiNumNotes >= 1)
            SetNumberOfNotes(fiNumNotes);
    }
    m_opened = state->opened;
    if (m_opened && !isRegularDrumFile(m_opened->path)) {
        // A later Save would write there: only into a .drum file.
        m_desktop.messageBox(this, FileCommands::notADrumFileText(m_opened->path), QString(), BoxIcon::Warning);
        m_opened.reset();
    }
    // Undo starts here, as after any start.
    startDefinition();
    return true;
}

// The commands of the buttons and the menu.

void frmGridcraft::cmdTest_Click()
{
    const TestRun::Result result = m_testRun->start(
        m_globals.paths, testFileHeader(m_globals.gsTestHeader, openedDefinition()), rawLine());
    if (result.outcome != TestRun::Outcome::Started)
        m_desktop.messageBox(this, result.message, kTestRunTitle, BoxIcon::Critical);
}

void frmGridcraft::cmdSetup_Click()
{
    frmRAWsetup dialog(m_globals, m_desktop, this);
    connect(&dialog, &frmRAWsetup::restarting, this, &frmGridcraft::restartWithTheLine);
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
    if (!answer.isEmpty())
        loadPastedLine(answer);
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

void frmGridcraft::mnuHelp_Click()
{
    // Shown by the desktop's opener, watched: where no program can show it,
    // a box names the file so that the user can open it elsewhere.
    const QString folder = m_globals.paths.gsCompilerFolder;
    const StartResult result =
        m_desktop.startWatchedProgram(gridcraftHelpCall(folder), this, [this, folder](const ProgramEnd& end) {
            if (foundNoViewer(end))
                m_desktop.messageBox(this, gridcraftNoHelpViewerText(folder), kGridcraftHelpTitle,
                                     BoxIcon::Information);
        });
    if (!result.started)
        m_desktop.messageBox(this, gridcraftNoHelpViewerText(folder), kGridcraftHelpTitle, BoxIcon::Information);
}

void frmGridcraft::mnuOpen_Click()
{
    if (!settleUnsavedChanges())
        return;
    const QString path =
        m_desktop.openFileDialog(this, kDrumFileFilter, FileCommands::kOpenTitle, startFolder());
    if (!path.isEmpty())
        openRawDefinition(path);
}
