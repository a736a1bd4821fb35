#pragma once
// The note columns of the builder window: for each column a volume bar, a
// note-type bar, a flam box and six voice boxes, with the captions of their
// rows on the left, the blue range line below them and the keyboard's
// cursor. The grid is the only store of the notes; it tells the window which
// column the user changed, and the window keeps the RAW line in step.
//
// The columns' controls take no focus of their own: the keyboard edits them
// through the one cursor (one Tab stop), which a click on a column moves
// there. The grid's surface keeps the window's coordinates (it starts at
// the window's top), so that every control sits where the window draws it.
#include "gridcraft/core/NoteColumn.h"

#include <QVector>
#include <QWidget>

#include <array>

class LineControl;
class NoteBar;
class NoteGridCursor;
class QCheckBox;
class QFrame;
class QKeyEvent;
class QStyle;

class NoteGrid : public QWidget {
    Q_OBJECT

public:
    // The 32 columns the window is drawn with, the first eight enabled.
    // `maxResValue` converts note types to bar positions (fiMaxResValue).
    explicit NoteGrid(qint16 maxResValue, QWidget* parent = nullptr);
    ~NoteGrid() override;

    int columnCount() const { return static_cast<int>(m_columns.size()); }
    bool isColumn(int index) const { return index >= 0 && index < columnCount(); }
    // More columns up to `count`, disabled until enableColumns reaches them.
    void addColumns(int count);
    // Enables exactly the first `count` columns; the cursor stays on one of them.
    void enableColumns(int count);
    int enabledColumns() const { return m_enabledColumns; }
    // The left edge of a column's controls.
    int columnLeft(int index) const;

    // The positions of one column's controls, and setting them as the user
    // does: each control that changes reports the column.
    NoteColumnState columnState(int index) const;
    void setColumnState(int index, const NoteColumnState& state);
    void setNoteTypeBar(int index, int value);
    void setVolumeBar(int index, int value);
    // The note description the column's boxes show when pointed at.
    void describeColumn(int index, const QString& description);

    // The range line under the columns, from `first` to `last` (both
    // included, either way round).
    void setRangeLine(int first, int last);

    // The playhead: a frame around the column that sounds while the line
    // plays; -1 (or a column outside the grid) hides it. Screen readers are
    // not told of it: a beat-by-beat report would drown every other one.
    void setPlayhead(int column);
    int playheadColumn() const { return m_playheadColumn; }

    // The cursor: the grid's Tab stop, and the column it is on.
    QWidget* tabStop() const;
    int cursorColumn() const { return m_cursorColumn; }
    void moveCursor(int column);
    // Tells a screen reader which column the cursor is on and what its note holds.
    void describeCursor();

signals:
    // The user (or an operation acting as the user) changed a control of this column.
    void columnEdited(int index);
    // The cursor went to another place; the window scrolls it into view.
    void cursorMoved(QWidget* cursor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The nine controls of one column.
    struct ColumnControls {
        NoteBar* volume = nullptr;                    // VertVolume
        NoteBar* type = nullptr;                      // VertRes
        QCheckBox* flam = nullptr;                    // chkFlammed
        std::array<QCheckBox*, kVoiceCount> voices{}; // chkVoiceA to chkVoiceF
        QVector<QWidget*> all() const;
    };

    void addColumn(int index, bool enabled);
    bool keyPressed(QKeyEvent* event);

    qint16 m_maxResValue;
    // The boxes' style, made before the boxes and deleted after them.
    QStyle* m_noteBoxStyle = nullptr;
    QVector<ColumnControls> m_columns;
    LineControl* m_rangeLine = nullptr;
    NoteGridCursor* m_cursor = nullptr;
    QFrame* m_playhead = nullptr;
    int m_playheadColumn = -1;
    int m_cursorColumn = 0;
    int m_enabledColumns = 0;
};
