/*
 * Turns a Qt key and its modifiers into a column action. It also moves the cursor for the four
 * move actions and keeps it on the columns in use for every action.
 */
#include "gridcraft/core/GridKeys.h"

#include <algorithm>

GridKey gridKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift and the keypad are the same key; Ctrl and Alt belong to shortcuts.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    switch (key) {
    case Qt::Key_Left: return {GridKeyAction::MoveLeft};
    case Qt::Key_Right: return {GridKeyAction::MoveRight};
    case Qt::Key_Home: return {GridKeyAction::MoveFirst};
    case Qt::Key_End: return {GridKeyAction::MoveLast};
    case Qt::Key_Up: return {GridKeyAction::VolumeUp};
    case Qt::Key_Down: return {GridKeyAction::VolumeDown};
    case Qt::Key_PageUp: return {GridKeyAction::TypeUp};
    case Qt::Key_PageDown: return {GridKeyAction::TypeDown};
    case Qt::Key_F: return {GridKeyAction::ToggleFlam};
    default: break;
    }
    // Qt's digit keys have consecutive codes, so Key_3 gives voice 2, which is C.
    if (key >= Qt::Key_1 && key <= Qt::Key_6)
        return {GridKeyAction::ToggleVoice, key - Qt::Key_1};
    return {};
}

int cursorAfter(const GridKey& key, int cursor, int inUse)
{
    // With no columns in use, last is 0 and the cursor stays on 0. With 8 in use and the cursor on
    // 7, MoveRight gives 8, and the clamp brings it back to 7.
    const int last = std::max(0, inUse - 1);
    switch (key.action) {
    case GridKeyAction::MoveLeft: cursor -= 1; break;
    case GridKeyAction::MoveRight: cursor += 1; break;
    case GridKeyAction::MoveFirst: cursor = 0; break;
    case GridKeyAction::MoveLast: cursor = last; break;
    default: break;
    }
    return std::clamp(cursor, 0, last);
}
