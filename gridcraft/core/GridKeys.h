#pragma once
// The keys of the note columns: a cursor on one column moves over the
// columns in use, and each key edits that column as a mouse click on its
// bar or box does.
#include <QtGlobal>
#include <Qt>

enum class GridKeyAction {
    None,
    MoveLeft,
    MoveRight,
    MoveFirst,
    MoveLast,
    VolumeUp, // Up: one step towards the volume bar's top, the loudest
    VolumeDown,
    TypeUp, // Page Up: one step towards the note-type bar's top, the highest type
    TypeDown,
    ToggleFlam, // F
    ToggleVoice // 1 to 6: voices A to F
};

struct GridKey {
    GridKeyAction action = GridKeyAction::None;
    int voice = 0; // 0 for A ... 5 for F, with ToggleVoice
    bool operator==(const GridKey&) const = default;
};

// What a key press does; None for keys the columns leave alone (Tab,
// shortcuts with Ctrl or Alt).
GridKey gridKey(int key, Qt::KeyboardModifiers modifiers);

// The cursor's column after a move, kept on the first `inUse` columns; an
// edit leaves it where it is.
int cursorAfter(const GridKey& key, int cursor, int inUse);
