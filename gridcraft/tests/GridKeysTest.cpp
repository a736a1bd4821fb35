// The note columns' keys on their own: which key does what, and where the
// cursor may go.
#include "gridcraft/core/GridKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(GridKeys, EachKeyHasItsEdit)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        GridKey expected;
    };
    // Keypad and Shift still map to the same action, while Control or Alt leave the key unhandled.
    // Digits 1 to 6 give voice indexes 0 to 5. An empty GridKey means the key is left to other
    // widgets.
    const Case cases[] = {
        {Qt::Key_Left, Qt::NoModifier, {GridKeyAction::MoveLeft}},
        {Qt::Key_Right, Qt::KeypadModifier, {GridKeyAction::MoveRight}},
        {Qt::Key_Home, Qt::NoModifier, {GridKeyAction::MoveFirst}},
        {Qt::Key_End, Qt::NoModifier, {GridKeyAction::MoveLast}},
        {Qt::Key_Up, Qt::NoModifier, {GridKeyAction::VolumeUp}},
        {Qt::Key_Down, Qt::NoModifier, {GridKeyAction::VolumeDown}},
        {Qt::Key_PageUp, Qt::NoModifier, {GridKeyAction::TypeUp}},
        {Qt::Key_PageDown, Qt::NoModifier, {GridKeyAction::TypeDown}},
        {Qt::Key_F, Qt::NoModifier, {GridKeyAction::ToggleFlam}},
        {Qt::Key_F, Qt::ShiftModifier, {GridKeyAction::ToggleFlam}},
        {Qt::Key_1, Qt::NoModifier, {GridKeyAction::ToggleVoice, 0}},
        {Qt::Key_6, Qt::KeypadModifier, {GridKeyAction::ToggleVoice, 5}},
        // Left to others: other digits and letters, Tab, and shortcuts.
        {Qt::Key_7, Qt::NoModifier, {}},
        {Qt::Key_0, Qt::NoModifier, {}},
        {Qt::Key_G, Qt::NoModifier, {}},
        {Qt::Key_Tab, Qt::NoModifier, {}},
        {Qt::Key_Z, Qt::ControlModifier, {}},
        {Qt::Key_F, Qt::AltModifier, {}},
        {Qt::Key_Left, Qt::ControlModifier, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The key code in the trace names the failing case.
        EXPECT_EQ(gridKey(c.key, c.modifiers), c.expected);
    }
}

TEST(GridKeys, TheCursorStaysOnTheColumnsInUse)
{
    struct Case {
        GridKeyAction action;
        int cursor;
        int inUse;
        int expected;
    };
    // cursorAfter keeps the cursor within 0 to inUse-1. MoveRight from 21 with 22 in use stays at
    // 21. VolumeUp with the cursor at 30 and 10 in use clamps to 9. MoveLast with one column in
    // use gives 0, and with none in use the cursor stays at 0. An action that does not move leaves
    // a cursor that is in range where it is.
    const Case cases[] = {
        {GridKeyAction::MoveRight, 3, 22, 4},  {GridKeyAction::MoveRight, 21, 22, 21},
        {GridKeyAction::MoveLeft, 3, 22, 2},   {GridKeyAction::MoveLeft, 0, 22, 0},
        {GridKeyAction::MoveFirst, 9, 22, 0},  {GridKeyAction::MoveLast, 2, 22, 21},
        {GridKeyAction::MoveLast, 2, 1, 0},    {GridKeyAction::VolumeUp, 30, 10, 9},
        {GridKeyAction::ToggleFlam, 5, 22, 5}, {GridKeyAction::MoveRight, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        EXPECT_EQ(cursorAfter({c.action}, c.cursor, c.inUse), c.expected);
    }
}

} // namespace
