/*
 * Keeps every line state in a deque with an index on the current one: record drops what could be
 * redone, appends the new state and trims the oldest beyond the limit, while undo and redo only
 * move the index and return a pointer into the deque.
 */
#include "gridcraft/core/EditHistory.h"

// A limit of zero or less is raised to one step.
EditHistory::EditHistory(int steps) : m_steps(static_cast<std::size_t>(steps > 0 ? steps : 1)) { }

void EditHistory::reset(const LineState& state)
{
    m_states.assign(1, state);
    m_current = 0;
}

bool EditHistory::record(const LineState& state)
{
    if (state == current())
        return false;
    m_states.erase(m_states.begin() + static_cast<std::ptrdiff_t>(m_current) + 1, m_states.end());
    m_states.push_back(state);
    // The limit counts steps, so it keeps one state more: with 1000 steps, at most 1001 states and
    // 1000 undos.
    if (m_states.size() > m_steps + 1)
        m_states.pop_front();
    m_current = m_states.size() - 1;
    return true;
}

const LineState* EditHistory::undo()
{
    if (!canUndo())
        return nullptr;
    return &m_states[--m_current];
}

const LineState* EditHistory::redo()
{
    if (!canRedo())
        return nullptr;
    return &m_states[++m_current];
}
