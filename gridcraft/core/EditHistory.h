#pragma once
// Undo and redo for the builder: the line as a whole after each change (the
// columns, the note count and the RAW line text), so that undo puts back
// exactly what was there, whatever the change did.
#include "gridcraft/core/NoteColumn.h"

#include <QString>
#include <QVector>

#include <deque>

// Everything a change of the line can touch.
struct LineState {
    QVector<NoteColumnState> columns; // every column, in use or not
    int noteCount = 0;                // fiNumNotes
    int enabledColumns = 0;           // the first columns, enabled
    QString rawText;                  // txtRAW as shown
    bool operator==(const LineState&) const = default;
};

// Far more steps than an editing session of one line needs; a state of 64
// columns takes about a kilobyte.
inline constexpr int kUndoSteps = 1000;

class EditHistory {
public:
    explicit EditHistory(int steps = kUndoSteps);

    // Starts again from `state`, with nothing to undo or redo.
    void reset(const LineState& state);
    // The state after a change: a new step, unless nothing changed. What
    // could be redone is gone; the oldest step goes beyond the limit.
    bool record(const LineState& state);
    // The state to go back to, which becomes the current one; nothing at the start.
    const LineState* undo();
    // The state undone last, again; nothing when there is none.
    const LineState* redo();

    bool canUndo() const { return m_current > 0; }
    bool canRedo() const { return m_current + 1 < m_states.size(); }
    const LineState& current() const { return m_states[m_current]; }

private:
    std::deque<LineState> m_states{LineState()};
    std::size_t m_current = 0;
    std::size_t m_steps;
};
