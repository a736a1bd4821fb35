#include "gridcraft/frmGridcraft.h"

#include "gridcraft/core/ColumnLayout.h"
#include "support/ui/DesignFont.h"
#include "support/ui/Desktop.h"
#include "support/DocumentOpener.h"
#include "gridcraft/core/FileCommands.h"
#include "gridcraft/FormControls.h"
#include "gridcraft/core/GridcraftHelp.h"
#include "gridcraft/core/LineCommands.h"
#include "gridcraft/core/LinePlay.h"
#include "gridcraft/NoteBar.h"
#include "gridcraft/NoteGrid.h"
#include "gridcraft/PictureButton.h"
#include "support/ProgramReports.h"
#include "gridcraft/core/RawLine.h"
#include "gridcraft/core/RestartState.h"
#include "support/TestHeader.h"
#include "gridcraft/core/TestRun.h"
#include "gridcraft/core/VolumeRamp.h"
#include "gridcraft/frmElementSettings.h"
#include "gridcraft/frmRAWsetup.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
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

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("Build RAW Patterns / Rudiments");
const QString kPlayCaption = QStringLiteral("Pla&y");
const QString kStopCaption = QStringLiteral("St&op");
const QString kInvalidRawTitle = QStringLiteral("Invalid Raw String");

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

QPushButton* makePictureButton(QWidget* parent, const QString& name, const QString& picture, const QString& caption,
                               const QString& toolTip, const QRect& geometry)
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

} // namespace

frmGridcraft::frmGridcraft(GridcraftGlobals& globals, Desktop& desktop, LinePlayback playback, QWidget* parent)
    : QMainWindow(parent), m_globals(globals), m_desktop(desktop), m_questions(desktop, this),
      m_document(globals, m_questions,
                 RawDocument::Line{[this] { return rawLine(); },
                                   [this](const QString& notes) { return loadPastedLine(notes); }}),
      m_testRun(new TestRun(this)),
      m_player(globals, desktop, std::move(playback),
               LinePlayer::Line{[this] { return testFileHeader(m_globals.gsTestHeader, openedDefinition()); },
                                [this] { return rawLine(); }},
               *this)
{
    connect(&m_document, &RawDocument::written, this, &frmGridcraft::definitionWritten);
    connect(m_testRun, &TestRun::compilerFailed, this,
            [this](const QString& message) { m_desktop.messageBox(this, message, kTestRunTitle, BoxIcon::Warning); });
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

void frmGridcraft::buildDesignControls()
{
    // The pictures live in this static library; make sure they are linked.
    Q_INIT_RESOURCE(gridcraft);
    setObjectName(QStringLiteral("frmGridcraft"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(QStringLiteral(":/gridcraft/gridcraft.svg")));

    // The menu bar in the font of the rest of the window.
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
    m_grid = new NoteGrid(fiMaxResValue, shown);
    m_grid->move(0, -kColumnAreaTop);
    m_columnArea->setWidget(shown);
    connect(m_grid, &NoteGrid::columnEdited, this, [this](int index) {
        UpdateRAWtext(index);
        columnChanged();
        // One column set by the user, not a load, an undo or a range command.
        if (!fbNoUpdate && !m_restoring && m_stepDepth == 0 && auditionOn())
            m_player.audition(index);
    });
    connect(m_grid, &NoteGrid::cursorMoved, this,
            [this](QWidget* cursor) { m_columnArea->ensureWidgetVisible(cursor, 0, 0); });

    const auto rangeRow = [this](QWidget* widget) { m_rangeRows.append({widget, widget->y()}); };
    rangeRow(makeLabel(m_client, QStringLiteral("Label1_3"), QStringLiteral("From:"), QRect(2, 368, 31, 15)));
    txtFrom = makeRangeBox(m_client, QStringLiteral("txtFrom"), QStringLiteral("1"), QRect(38, 366, 21, 17),
                           QStringLiteral("Range start note"));
    rangeRow(txtFrom);
    HVolFrom =
        makeRangeBar(m_client, QStringLiteral("HVolFrom"), 1, QRect(62, 368, 413, 15), QStringLiteral("Range start"));
    rangeRow(HVolFrom);
    rangeRow(makeLabel(m_client, QStringLiteral("Label1_4"), QStringLiteral("To:"), QRect(2, 386, 31, 15)));
    txtTo = makeRangeBox(m_client, QStringLiteral("txtTo"), QStringLiteral("32"), QRect(38, 384, 21, 17),
                         QStringLiteral("Range end note"));
    rangeRow(txtTo);
    HVolTo = makeRangeBar(m_client, QStringLiteral("HVolTo"), m_grid->enabledColumns(), QRect(62, 386, 413, 15),
                          QStringLiteral("Range end"));
    rangeRow(HVolTo);
    HVolFrom->installEventFilter(this);
    HVolTo->installEventFilter(this);
    connect(HVolFrom, &QScrollBar::valueChanged, this, &frmGridcraft::HVolFrom_Change);
    connect(HVolTo, &QScrollBar::valueChanged, this, &frmGridcraft::HVolTo_Change);

    // Each has an access key that no command of the menu bar uses.
    cmdTest = makePictureButton(m_client, QStringLiteral("cmdTest"), QStringLiteral(":/gridcraft/test.svg"),
                                QStringLiteral("&TEST"),
                                QStringLiteral("Run the above through the BEATSMITH to hear how it sounds by itself"),
                                QRect(482, 38, 55, 59));
    cmdSetup =
        makePictureButton(m_client, QStringLiteral("cmdSetup"), QStringLiteral(":/gridcraft/setup.svg"),
                          QStringLiteral("&SETUP"),
                          QStringLiteral("This allows you to setup how BEATSMITH will play this (repeats, etc.)"),
                          QRect(482, 104, 55, 57));
    cmdRangeSet =
        makePictureButton(m_client, QStringLiteral("cmdRangeSet"), QStringLiteral(":/gridcraft/range.svg"),
                          QStringLiteral("&Range..."),
                          QStringLiteral("Apply changes to the selected range of notes (indicated by the blue line)"),
                          QRect(482, 344, 55, 57));
    connect(cmdTest, &QPushButton::clicked, this, &frmGridcraft::cmdTest_Click);
    connect(cmdSetup, &QPushButton::clicked, this, &frmGridcraft::cmdSetup_Click);
    connect(cmdRangeSet, &QPushButton::clicked, this, &frmGridcraft::cmdRangeSet_Click);

    // After the designed controls: Play/Stop, also on Space.
    cmdPlay = new QPushButton(kPlayCaption, m_client);
    cmdPlay->setObjectName(QStringLiteral("cmdPlay"));
    cmdPlay->setGeometry(482, kPlayButtonTop, 55, kPlayButtonHeight);
    cmdPlay->setToolTip(
        QStringLiteral("Loop the line here as TEST would play it (Space); changes sound from the next pass"));
    connect(cmdPlay, &QPushButton::clicked, &m_player, &LinePlayer::togglePlay);
    connect(&m_player, &LinePlayer::playingChanged, cmdPlay,
            [button = cmdPlay](bool playing) { button->setText(playing ? kStopCaption : kPlayCaption); });
    connect(&m_player, &LinePlayer::playheadMoved, m_grid, &NoteGrid::setPlayhead);

    // The keyboard's way through the window: the columns, the range, the
    // buttons, then the line.
    setTabOrder(m_grid->tabStop(), HVolFrom);
    setTabOrder(HVolFrom, HVolTo);
    setTabOrder(HVolTo, cmdRangeSet);
    setTabOrder(cmdRangeSet, cmdTest);
    setTabOrder(cmdTest, cmdSetup);
    setTabOrder(cmdSetup, txtRAW);
    setTabOrder(txtRAW, cmdPlay);

    m_grid->moveCursor(0);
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
    // Audition: on unless the user turned it off, as the per-user settings keep it.
    mnuFile->addSeparator();
    mnuAudition = makeMenuCommand(mnuFile, QStringLiteral("mnuAudition"), QStringLiteral("Au&dition Notes"));
    mnuAudition->setCheckable(true);
    mnuAudition->setChecked(auditionSetting());
    mnuAudition->setToolTip(QStringLiteral("Play a note once as you set it, while the line is not playing"));
    mnuAudition->setStatusTip(mnuAudition->toolTip());
    connect(mnuAudition, &QAction::toggled, this, [](bool on) { setAuditionSetting(on); });
    // Help comes last, after the file and undo commands: in this menu, since
    // the bar holds no more.
    mnuFile->addSeparator();
    mnuHelp = makeMenuCommand(mnuFile, QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    mnuHelp->setShortcut(QKeySequence(Qt::Key_F1));
    connect(mnuHelp, &QAction::triggered, this, &frmGridcraft::mnuHelp_Click);
    connect(mnuOpen, &QAction::triggered, this, &frmGridcraft::mnuOpen_Click);
    connect(mnuSave, &QAction::triggered, this, [this] { m_document.save(); });
    connect(mnuSaveAs, &QAction::triggered, this, [this] { m_document.saveAs(); });
    connect(mnuUndo, &QAction::triggered, this, &frmGridcraft::mnuUndo_Click);
    connect(mnuRedo, &QAction::triggered, this, &frmGridcraft::mnuRedo_Click);
}

void frmGridcraft::AddMoreControls()
{
    const int count = m_globals.giMaxNotes;
    // The columns beyond the first 32, disabled until the note count reaches them.
    m_grid->addColumns(count);

    const WindowWidthLayout layout = windowWidthLayout(m_grid->columnLeft(count - 1));
    txtRAW->resize(layout.rawTextWidth, txtRAW->height());
    cmdRangeSet->move(layout.buttonsLeft, cmdRangeSet->y());
    cmdSetup->move(cmdRangeSet->x(), cmdSetup->y());
    cmdTest->move(cmdRangeSet->x(), cmdTest->y());
    cmdPlay->move(cmdRangeSet->x(), cmdPlay->y());
    HVolFrom->resize(layout.rangeBarWidth, HVolFrom->height());
    HVolTo->resize(HVolFrom->width(), HVolTo->height());
    HVolFrom->setMaximum(count);
    HVolTo->setMaximum(count);
    layOut(designedClientSize(count));
    // Qt sizes the client area: the outer width less the two borders.
    resize(layout.clientWidth, height());
}

int frmGridcraft::columnCount() const
{
    return m_grid->columnCount();
}

void frmGridcraft::layOut(QSize client)
{
    // The columns' surface holds every column.
    const int columnsWidth = kColumnLeft + kColumnStep * columnCount();
    m_grid->resize(columnsWidth, kColumnAreaBottom);
    m_columnArea->widget()->resize(columnsWidth, kColumnAreaBottom - kColumnAreaTop);

    const FittedLayout layout = fittedLayout(client, columnCount(), scrollBarExtent());
    txtRAW->resize(layout.rawTextWidth, txtRAW->height());
    for (QPushButton* button : {cmdTest, cmdSetup})
        button->move(layout.buttonsLeft, button->y());
    cmdRangeSet->move(layout.buttonsLeft, layout.rangeButtonTop);
    const int rangeBottom = layout.rangeButtonTop + cmdRangeSet->height();
    if (layout.rangeButtonTop >= kPlayButtonTop + kPlayButtonHeight + 4)
        cmdPlay->setGeometry(layout.buttonsLeft, kPlayButtonTop, cmdPlay->width(), kPlayButtonHeight);
    else
        cmdPlay->setGeometry(layout.buttonsLeft, rangeBottom + 1, cmdPlay->width(),
                             std::clamp(std::max(client.height(), kSmallestClientSize.height()) - rangeBottom - 1, 1,
                                        kPlayButtonHeight));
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
    }
    return QMainWindow::eventFilter(watched, event);
}

// The line and the columns.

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
    fiNumNotes = static_cast<int>(tokens.size());
    for (int index = 0; index < fiNumNotes; ++index) {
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
    const std::optional<int> first = rangeIndexFromText(txtFrom->text());
    const std::optional<int> last = rangeIndexFromText(txtTo->text());
    if (!first || !last)
        return std::nullopt;
    return ColumnRange{*first, *last};
}

NoteValue frmGridcraft::columnNote(int index) const
{
    return noteFromColumn(m_grid->columnState(index), fiMaxResValue);
}

void frmGridcraft::setColumnType(int index, qint16 type)
{
    if (m_grid->isColumn(index))
        m_grid->setNoteTypeBar(index, noteTypeBar(type, fiMaxResValue));
}

void frmGridcraft::setColumnVolume(int index, qint16 volume)
{
    if (m_grid->isColumn(index))
        m_grid->setVolumeBar(index, volumeBar(volume));
}

void frmGridcraft::setColumnNote(int index, const NoteValue& note)
{
    if (m_grid->isColumn(index)) {
        const EditStep step(*this);
        m_grid->setColumnState(index, columnFromNote(note, fiMaxResValue));
    }
}

bool frmGridcraft::AnalyzeSub(const QString& asNote, qint16& aiRes, qint16& aiVol, bool& abFlammed, qint16& aiVoices)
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
        m_desktop.messageBox(this, QStringLiteral("Voice Character is invalid"), kInvalidRawTitle, BoxIcon::Critical);
        return false;
    case TokenError::InvalidNoteType:
        m_desktop.messageBox(this, QStringLiteral("Note Type Character is invalid"), kInvalidRawTitle,
                             BoxIcon::Critical);
        return false;
    }
    return false;
}

QString frmGridcraft::MakeARAWsub(int aiIndex)
{
    const ColumnText text = columnText(aiIndex, m_grid->columnState(aiIndex), fiMaxResValue);
    m_grid->describeColumn(aiIndex, text.description);
    return text.token;
}

void frmGridcraft::UpdateRAWtext(int aiIndex)
{
    if (fbNoUpdate)
        return;
    if (m_grid->isColumn(aiIndex)) {
        const QString token = MakeARAWsub(aiIndex);
        if (const std::optional<QString> line = replaceRawToken(txtRAW->text(), aiIndex, token)) {
            txtRAW->setText(*line);
            return;
        }
        // A column the text holds no token for: the whole line is rebuilt.
    }
    QString line;
    for (int index = 0; index < fiNumNotes; ++index) {
        if (index > 0)
            line += QLatin1Char(',');
        line += MakeARAWsub(index);
    }
    txtRAW->setText(line);
}

void frmGridcraft::SetNumberOfNotes(int aiNumNotes)
{
    const EditStep step(*this);
    fiNumNotes = aiNumNotes;
    m_grid->enableColumns(aiNumNotes);
    HVolTo->setValue(aiNumNotes);
    showNoteCount(aiNumNotes);
    UpdateRAWtext(-1);
}

void frmGridcraft::showNoteCount(int count)
{
    mnuSetNumber->setText(QStringLiteral("Set Number Of Notes (Currently ") + QString::number(count)
                          + QLatin1Char(')'));
}

void frmGridcraft::moveRangeLine()
{
    m_grid->setRangeLine(HVolFrom->value() - 1, HVolTo->value() - 1);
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
    if (!m_document.settleUnsavedChanges()) {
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
    state.columns.reserve(columnCount());
    for (int index = 0; index < columnCount(); ++index)
        state.columns.append(m_grid->columnState(index));
    state.noteCount = fiNumNotes;
    state.enabledColumns = m_grid->enabledColumns();
    state.rawText = txtRAW->text();
    return state;
}

void frmGridcraft::restoreLineState(const LineState& state)
{
    // The controls are set as a load sets them: no event rewrites the line.
    m_restoring = true;
    fbNoUpdate = true;
    for (int index = 0; index < columnCount() && index < state.columns.size(); ++index)
        m_grid->setColumnState(index, state.columns[index]);
    fiNumNotes = state.noteCount;
    if (state.enabledColumns != m_grid->enabledColumns()) {
        m_grid->enableColumns(state.enabledColumns);
        HVolTo->setValue(state.enabledColumns);
        showNoteCount(state.enabledColumns);
    }
    HVolTo_Change();
    txtRAW->setText(state.rawText);
    fbNoUpdate = false;
    // The descriptions follow the columns as they are now.
    for (int index = 0; index < fiNumNotes && index < columnCount(); ++index)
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
    m_player.lineChanged();
    m_history.record(lineState());
    updateCommands();
    updateCaption();
    m_grid->describeCursor();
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
    m_grid->describeCursor();
}

// Open and save: the policy is RawDocument's; the window loads the line and
// starts its undo history.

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
    case LineCommands::PasteCheck::Load: break;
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
    if (!m_document.open(path, name))
        return false;
    startDefinition();
    return true;
}

void frmGridcraft::startDefinition()
{
    // The columns past its end hold nothing of the line shown before: a
    // larger count adds new columns, not another pattern's notes.
    fbNoUpdate = true;
    for (int index = fiNumNotes; index < columnCount(); ++index)
        m_grid->setColumnState(index, NoteColumnState());
    fbNoUpdate = false;
    // Undo never goes back to another definition's line under this name.
    m_history.reset(lineState());
    updateCommands();
    updateCaption();
}

void frmGridcraft::definitionWritten(bool another)
{
    if (another) {
        // Saved as another definition: its history starts here.
        m_history.reset(lineState());
        updateCommands();
    }
    updateCaption();
}

void frmGridcraft::updateCaption()
{
    setWindowTitle(editorCaption(kCaption, openedDefinition(), rawLine()));
}

// A new number of columns: the next builder takes over the line.

void frmGridcraft::restartWithTheLine()
{
    const OpenedDefinition* opened = openedDefinition();
    const RestartState state{rawLine(), m_globals.gsTestHeader,
                             opened ? std::optional<OpenedDefinition>(*opened) : std::nullopt};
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
    m_document.adopt(state->opened);
    // Undo starts here, as after any start.
    startDefinition();
    return true;
}

// The commands of the buttons and the menu.

void frmGridcraft::cmdTest_Click()
{
    const TestRun::Result result =
        m_testRun->start(m_globals.paths, testFileHeader(m_globals.gsTestHeader, openedDefinition()), rawLine());
    if (result.outcome != TestRun::Outcome::Started)
        m_desktop.messageBox(this, result.message, kTestRunTitle, BoxIcon::Critical);
}

// Play and audition: the player's; the menu holds the audition's switch.

void frmGridcraft::togglePlay()
{
    m_player.togglePlay();
}

bool frmGridcraft::isPlaying() const
{
    return m_player.isPlaying();
}

bool frmGridcraft::auditionOn() const
{
    return mnuAudition->isChecked();
}

void frmGridcraft::keyPressEvent(QKeyEvent* event)
{
    // Space reaches the window only from controls that have no use for it
    // (a button presses itself); in a text box, read-only or not, it stays
    // a key of the text.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier
        && !qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        togglePlay();
        return;
    }
    QMainWindow::keyPressEvent(event);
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
    const QString answer = m_desktop.inputBox(this, LineCommands::kPastePrompt, LineCommands::kPasteTitle, QString());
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
    if (m_document.openChosen())
        startDefinition();
}
