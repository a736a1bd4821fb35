/*
 * Builds and runs the note columns. The constructor lays out the row captions, the design's
 * columns, the range line, the keyboard cursor and a hidden playhead, and addColumn gives each
 * column a volume bar, a note-type bar, a flam box and the voice boxes. Every control reports its
 * edits through columnEdited with its column index, and columnState and setColumnState read and
 * write a column as one NoteColumnState. One event filter serves two paths: key presses on the
 * cursor become edits of the cursor's column, and a mouse press on an enabled column control moves
 * the cursor there.
 */
#include "gridcraft/NoteGrid.h"

#include "gridcraft/core/ColumnLayout.h"
#include "gridcraft/FormControls.h"
#include "gridcraft/core/GridKeys.h"
#include "gridcraft/LineControl.h"
#include "gridcraft/NoteBar.h"
#include "gridcraft/NoteBoxStyle.h"
#include "gridcraft/NoteGridCursor.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>

namespace {

// These are the rows' top edges in window coordinates; the cursor and playhead frames are derived
// from the same values, so their heights follow any change here.
constexpr int kFlamTop = 38;
constexpr int kVolumeTop = 56;
constexpr int kResTop = 160;
constexpr int kVoiceTop = 266;
constexpr int kVoiceStep = 16;
constexpr int kVoiceBoxHeight = 17;
// A new window enables the first eight columns until its line sets the count.
constexpr int kFirstEnabledColumns = 8;
constexpr int kRangeLineY = 365; // a 2-pixel line through y 366

// A control of column `index` is named after its row and the index ("VertRes_3").
QString elementName(const QString& row, int index)
{
    return row + QLatin1Char('_') + QString::number(index);
}

QString noteName(int index)
{
    // Turns the zero-based index into the one-based name a user sees: index 0 gives "Note 1".
    return QStringLiteral("Note %1").arg(index + 1);
}

NoteBar* makeNoteBar(QWidget* parent, NoteBar::Kind kind, const QString& row, int index, int minimum, int maximum,
                     int value, const QRect& geometry, const QString& accessibleName)
{
    auto* bar = new NoteBar(kind, parent);
    setUpBar(bar, elementName(row, index), minimum, maximum, value, geometry);
    // Bars and boxes take no focus, so the cursor stays the grid's only Tab stop and the keyboard
    // edits them through keyPressed.
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setAccessibleName(accessibleName);
    return bar;
}

QCheckBox* makeNoteBox(QWidget* parent, QStyle* style, const QString& row, int index, bool checked,
                       const QRect& geometry, const QString& accessibleName)
{
    auto* box = new QCheckBox(parent);
    // Every box shares the grid's one NoteBoxStyle, which the grid keeps alive until its
    // destructor has deleted the boxes.
    box->setStyle(style);
    box->setObjectName(elementName(row, index));
    box->setChecked(checked);
    box->setGeometry(geometry);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAccessibleName(accessibleName);
    return box;
}

} // namespace

QVector<QWidget*> NoteGrid::ColumnControls::all() const
{
    // The order is volume, type, flam, then the voices; callers only iterate the list to treat
    // every control alike.
    QVector<QWidget*> controls{volume, type, flam};
    for (QCheckBox* voice : voices)
        controls.append(voice);
    return controls;
}

NoteGrid::NoteGrid(qint16 maxResValue, QWidget* parent)
    : QWidget(parent), m_maxResValue(maxResValue), m_noteBoxStyle(new NoteBoxStyle)
{
    setObjectName(QStringLiteral("columns"));
    makeLabel(this, QStringLiteral("Label1_0"), QStringLiteral("Flammed?"), QRect(22, 38, 53, 15));
    makeLabel(this, QStringLiteral("Label1_1"), QStringLiteral("Volume:"), QRect(34, 94, 41, 15));
    makeLabel(this, QStringLiteral("Label1_2"), QStringLiteral("Note Type:"), QRect(22, 198, 53, 19));
    // Each caption's y starts two pixels below kVoiceTop and steps by kVoiceStep, so it lines up
    // with its voice row.
    for (int voice = 0; voice < kVoiceCount; ++voice) {
        const QChar letter(QLatin1Char(char('A' + voice)));
        makeLabel(this, elementName(QStringLiteral("lblVoice"), voice), QStringLiteral("Voice %1:").arg(letter),
                  QRect(14, 268 + 16 * voice, 59, 13));
    }

    for (int index = 0; index < kDesignColumns; ++index)
        addColumn(index, index < kFirstEnabledColumns);
    // addColumn leaves m_enabledColumns alone, so the count is set after the loop to match the
    // columns just enabled.
    m_enabledColumns = kFirstEnabledColumns;

    m_rangeLine = new LineControl(QColor(0, 0, 192), kRangeLineY, 2, this);
    m_rangeLine->setObjectName(QStringLiteral("lineSettings"));
    m_rangeLine->setEnds(78, 460);

    m_cursor = new NoteGridCursor(this);
    m_cursor->setObjectName(QStringLiteral("noteCursor"));
    // The cursor's key presses reach eventFilter, which hands them to keyPressed.
    m_cursor->installEventFilter(this);

    // Green, unlike the cursor and the blue range line, and only a frame:
    // the column's controls stay visible and clickable through it.
    m_playhead = new QFrame(this);
    m_playhead->setObjectName(QStringLiteral("playhead"));
    m_playhead->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_playhead->setLineWidth(2);
    QPalette green = m_playhead->palette();
    green.setColor(QPalette::WindowText, QColor(0, 160, 0));
    m_playhead->setPalette(green);
    m_playhead->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_playhead->setAccessibleName(QStringLiteral("Playhead"));
    // It stays hidden until setPlayhead gets a column; m_playheadColumn starts at -1 to match.
    m_playhead->hide();
}

NoteGrid::~NoteGrid()
{
    // The boxes go before the style they are drawn with.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    // The style has no parent, so the grid deletes it itself; QWidget's destructor, which would
    // otherwise delete the children, runs only after this body.
    delete m_noteBoxStyle;
}

void NoteGrid::addColumn(int index, bool enabled)
{
    // Every control of a column shares this left edge; eventFilter and columnLeft rely on that to
    // map an x back to the index.
    const int left = kColumnLeft + kColumnStep * index;
    const QString note = noteName(index);
    ColumnControls column;
    // A new column starts at volume 8, with the note-type bar at its maximum, unflammed, and with
    // only voice A checked.
    column.volume = makeNoteBar(this, NoteBar::Kind::Volume, QStringLiteral("VertVolume"), index, 0, kHighestVolume, 8,
                                QRect(left, kVolumeTop, 10, 99), note + QStringLiteral(" volume"));
    column.type = makeNoteBar(this, NoteBar::Kind::NoteType, QStringLiteral("VertRes"), index, 1, kMaxResValue,
                              kMaxResValue, QRect(left, kResTop, 10, 99), note + QStringLiteral(" note type"));
    column.flam = makeNoteBox(this, m_noteBoxStyle, QStringLiteral("chkFlammed"), index, false,
                              QRect(left, kFlamTop, 11, 15), note + QStringLiteral(" flam"));
    for (int voice = 0; voice < kVoiceCount; ++voice) {
        const QChar letter(QLatin1Char(char('A' + voice)));
        column.voices[voice] = makeNoteBox(this, m_noteBoxStyle, QStringLiteral("chkVoice") + letter, index, voice == 0,
                                           QRect(left, kVoiceTop + kVoiceStep * voice, 11, kVoiceBoxHeight),
                                           note + QStringLiteral(" voice ") + letter);
    }
    // The lambda captures this column's index. valueChanged and toggled fire only on real changes,
    // whether they come from the user, keyPressed or setColumnState, so each of those reports
    // columnEdited.
    const auto edited = [this, index] { emit columnEdited(index); };
    connect(column.type, &QScrollBar::valueChanged, this, edited);
    connect(column.volume, &QScrollBar::valueChanged, this, edited);
    connect(column.flam, &QCheckBox::toggled, this, edited);
    for (QCheckBox* voice : column.voices)
        connect(voice, &QCheckBox::toggled, this, edited);
    // Filtering every control lets eventFilter see a mouse press before the control does.
    for (QWidget* control : column.all()) {
        control->setEnabled(enabled);
        // A click on a column puts the keyboard's cursor there.
        control->installEventFilter(this);
    }
    m_columns.append(column);
}

void NoteGrid::addColumns(int count)
{
    // A count at or below columnCount() adds nothing; new columns start disabled, and
    // m_enabledColumns is unchanged.
    for (int index = columnCount(); index < count; ++index)
        addColumn(index, false);
}

void NoteGrid::enableColumns(int count)
{
    m_enabledColumns = count;
    for (int index = 0; index < columnCount(); ++index) {
        const bool enabled = index < count;
        for (QWidget* control : m_columns[index].all())
            control->setEnabled(enabled);
    }
    // A cursor left on a column that is now disabled moves to the last enabled one: count 5 with
    // the cursor on column 7 moves it to 4, and count 0 moves it to column 0.
    if (m_cursorColumn >= count)
        moveCursor(qMax(0, count - 1));
}

int NoteGrid::columnLeft(int index) const
{
    return m_columns[index].flam->x();
}

NoteColumnState NoteGrid::columnState(int index) const
{
    const ColumnControls& column = m_columns[index];
    NoteColumnState state;
    state.resBar = static_cast<qint16>(column.type->value());
    state.volumeBar = static_cast<qint16>(column.volume->value());
    state.flammed = column.flam->isChecked();
    for (int voice = 0; voice < kVoiceCount; ++voice)
        state.voices[voice] = column.voices[voice]->isChecked();
    return state;
}

void NoteGrid::setColumnState(int index, const NoteColumnState& state)
{
    const ColumnControls& column = m_columns[index];
    // Each setter reports columnEdited only if its control's value actually changes, so loading
    // one column can report it several times or not at all.
    column.type->setValue(state.resBar);
    column.volume->setValue(state.volumeBar);
    column.flam->setChecked(state.flammed);
    for (int voice = 0; voice < kVoiceCount; ++voice)
        column.voices[voice]->setChecked(state.voices[voice]);
}

void NoteGrid::setNoteTypeBar(int index, int value)
{
    m_columns[index].type->setValue(value);
}

void NoteGrid::setVolumeBar(int index, int value)
{
    m_columns[index].volume->setValue(value);
}

void NoteGrid::describeColumn(int index, const QString& description)
{
    const ColumnControls& column = m_columns[index];
    column.flam->setToolTip(description);
    for (QCheckBox* voice : column.voices)
        voice->setToolTip(description);
}

void NoteGrid::setRangeLine(int first, int last)
{
    // From the left edge of the first selected column to the right edge of
    // the last one, whichever way round they lie.
    const NoteBar* from = m_columns[first].volume;
    const NoteBar* to = m_columns[last].volume;
    m_rangeLine->setEnds(from->x(), to->x() + to->width());
}

void NoteGrid::setPlayhead(int column)
{
    // Anything outside the grid becomes -1, so every request to hide compares equal to the hidden
    // state.
    const int shown = isColumn(column) ? column : -1;
    // Repeated calls for the same column change neither the geometry nor the stacking.
    if (shown == m_playheadColumn)
        return;
    m_playheadColumn = shown;
    if (shown < 0) {
        m_playhead->hide();
        return;
    }
    // Around the whole column, from its volume bar to its voice F box, in
    // the gaps between the columns: no control is covered.
    const int left = kColumnLeft + kColumnStep * shown;
    const int top = kVolumeTop - 2;
    const int bottom = kVoiceTop + kVoiceStep * (kVoiceCount - 1) + kVoiceBoxHeight + 2;
    // With six voices, top is 56 − 2 = 54 and bottom is 266 + 16 × 5 + 17 + 2 = 365, a height of
    // 311. The frame starts one pixel left of the column and is kColumnStep + 1 wide.
    m_playhead->setGeometry(left - 1, top, kColumnStep + 1, bottom - top);
    m_playhead->show();
    // The frame is raised above the column's controls; being transparent to the mouse, it still
    // lets clicks through.
    m_playhead->raise();
}

QWidget* NoteGrid::tabStop() const
{
    return m_cursor;
}

void NoteGrid::moveCursor(int column)
{
    // The column is stored as given; describeCursor ignores one outside the grid.
    m_cursorColumn = column;
    const int left = kColumnLeft + kColumnStep * column;
    // In the gaps around the column's controls, from above its flam box to
    // below its voice F box.
    const int top = kFlamTop - 2;
    const int bottom = kVoiceTop + kVoiceStep * (kVoiceCount - 1) + kVoiceBoxHeight + 2;
    m_cursor->setGeometry(left - 1, top, kColumnStep + 1, bottom - top);
    m_cursor->raise();
    // The signal carries the cursor widget so a receiver can bring it into view.
    emit cursorMoved(m_cursor);
    describeCursor();
}

void NoteGrid::describeCursor()
{
    if (!isColumn(m_cursorColumn))
        return;
    // A screen reader says where the cursor is when it moves, and what the
    // note there holds.
    const QString name = QStringLiteral("Note columns: ") + noteName(m_cursorColumn);
    // The text is set only when it differs, so keys that change nothing leave the accessible name
    // and description as they were.
    if (m_cursor->accessibleName() != name)
        m_cursor->setAccessibleName(name);
    const QString description = columnText(m_cursorColumn, columnState(m_cursorColumn), m_maxResValue).description;
    if (m_cursor->accessibleDescription() != description)
        m_cursor->setAccessibleDescription(description);
}

bool NoteGrid::keyPressed(QKeyEvent* event)
{
    // gridKey maps the key and its modifiers to an action; None means the grid leaves the key
    // unhandled.
    const GridKey key = gridKey(event->key(), event->modifiers());
    const int index = m_cursorColumn;
    if (key.action == GridKeyAction::None || !isColumn(index))
        return false;
    // Each key does what a click on the column's bar or box does.
    const ColumnControls& column = m_columns[index];
    // enableColumns enables a column's controls together, so the type bar's state stands for the
    // whole column.
    const bool editable = column.type->isEnabled();
    switch (key.action) {
    case GridKeyAction::MoveLeft:
    case GridKeyAction::MoveRight:
    case GridKeyAction::MoveFirst:
    // cursorAfter gets the enabled count as the bound for the move.
    case GridKeyAction::MoveLast: moveCursor(cursorAfter(key, index, m_enabledColumns)); break;
    case GridKeyAction::VolumeUp:
    case GridKeyAction::VolumeDown:
        // triggerAction steps the bar and emits valueChanged, hence columnEdited; Up maps to a
        // single-step subtraction, Down to an addition.
        if (editable)
            column.volume->triggerAction(key.action == GridKeyAction::VolumeUp ? QAbstractSlider::SliderSingleStepSub
                                                                               : QAbstractSlider::SliderSingleStepAdd);
        break;
    case GridKeyAction::TypeUp:
    case GridKeyAction::TypeDown:
        if (editable)
            column.type->triggerAction(key.action == GridKeyAction::TypeUp ? QAbstractSlider::SliderSingleStepSub
                                                                           : QAbstractSlider::SliderSingleStepAdd);
        break;
    // click() does nothing on a disabled box; otherwise it toggles the box, emitting toggled and
    // so columnEdited.
    case GridKeyAction::ToggleFlam: column.flam->click(); break;
    case GridKeyAction::ToggleVoice: column.voices[key.voice]->click(); break;
    case GridKeyAction::None: break;
    }
    // The description is refreshed after every handled key, moves included, so a screen reader
    // hears the note's current state.
    describeCursor();
    // Returning true consumes the key, so the cursor widget itself never handles it.
    return true;
}

bool NoteGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Only the cursor's key presses are taken here.
    if (watched == m_cursor && event->type() == QEvent::KeyPress)
        return keyPressed(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* control = static_cast<QWidget*>(watched);
        // Only direct children of the grid count, and a press on a disabled column moves nothing.
        if (control->parentWidget() == this && control->isEnabled()) {
            // This inverts the placement in addColumn: a control at x = kColumnLeft + 3 ×
            // kColumnStep gives column 3.
            const int column = (control->x() - kColumnLeft) / kColumnStep;
            if (isColumn(column)) {
                moveCursor(column);
                // Focus goes to the cursor so that keys edit the clicked column next.
                m_cursor->setFocus(Qt::MouseFocusReason);
            }
        }
    }
    // The press is never consumed, so the clicked control still gets it.
    return QWidget::eventFilter(watched, event);
}
