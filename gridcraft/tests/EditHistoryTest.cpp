// Undo and redo on their own: states, not changes, so that undo puts back
// exactly what was there.
#include "gridcraft/core/EditHistory.h"

#include <gtest/gtest.h>

namespace {

// A state with four columns whose note count and enabled count both equal `count`, so two calls
// with equal arguments compare equal.
LineState line(const char* text, qint16 count = 1)
{
    LineState state;
    state.columns.resize(4);
    state.noteCount = count;
    state.enabledColumns = count;
    state.rawText = QString::fromLatin1(text);
    return state;
}

TEST(EditHistory, UndoAndRedoWalkTheStepsAndANewChangeDropsTheRedo)
{
    EditHistory history;
    history.reset(line("start"));
    EXPECT_FALSE(history.canUndo());
    // Right after reset there is nothing to undo, and undo returns null.
    EXPECT_EQ(history.undo(), nullptr);

    EXPECT_TRUE(history.record(line("a")));
    EXPECT_TRUE(history.record(line("b", 2)));
    // Nothing changed: no step.
    EXPECT_FALSE(history.record(line("b", 2)));

    ASSERT_NE(history.undo(), nullptr);
    EXPECT_EQ(history.current(), line("a"));
    ASSERT_NE(history.undo(), nullptr);
    EXPECT_EQ(history.current(), line("start"));
    // Undo stops at the reset state, returns null and keeps current there, while the undone steps
    // stay available to redo.
    EXPECT_EQ(history.undo(), nullptr);
    EXPECT_TRUE(history.canRedo());
    EXPECT_EQ(*history.redo(), line("a"));

    // A change after an undo: what was undone cannot come back.
    EXPECT_TRUE(history.record(line("c")));
    // Recording after an undo drops every redo step.
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.redo(), nullptr);
    EXPECT_EQ(*history.undo(), line("a"));
    EXPECT_EQ(*history.undo(), line("start"));
}

TEST(EditHistory, EveryPartOfTheStateMakesAStep)
{
    EditHistory history;
    const LineState start = line("x");
    history.reset(start);
    LineState column = start;
    // Column 3 lies past the one note in use, yet changing it still counts as a change.
    column.columns[3].flammed = true; // a column beyond the line
    LineState enabled = start;
    enabled.enabledColumns = 3;
    LineState count = start;
    count.noteCount = 0;
    // Each variant differs from start in a single field. Undo must give start back, and recording
    // start again then makes no step.
    for (const LineState& changed : {column, enabled, count}) {
        EXPECT_TRUE(history.record(changed));
        EXPECT_EQ(*history.undo(), start);
        EXPECT_FALSE(history.record(start));
    }
}

TEST(EditHistory, KeepsItsNumberOfStepsAndForgetsTheOldest)
{
    EditHistory history(200);
    history.reset(line("0"));
    // 251 states, a limit of 200 steps: states 50 to 250 are kept, so 200 undos from 250 land on
    // 50, and "0" and 1 to 49 are gone.
    for (int step = 1; step <= 250; ++step)
        history.record(line(QByteArray::number(step).constData()));
    int undone = 0;
    while (history.undo())
        ++undone;
    EXPECT_EQ(undone, 200);
    EXPECT_EQ(history.current().rawText, "50");
    // Only a lower bound on the default limit is checked.
    EXPECT_GE(kUndoSteps, 200);
}

} // namespace
