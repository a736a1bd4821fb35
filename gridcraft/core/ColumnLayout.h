#pragma once
// Where the note columns and the controls that follow the window's width
// go. The window is laid out for 32 columns; a window for more columns
// repeats the column step and moves the right-hand controls along.
#include <QtGlobal>

inline constexpr qint16 kDesignColumns = 32;
inline constexpr int kColumnLeft = 78;  // left of column 0
inline constexpr int kColumnStep = 12;  // from one column to the next
inline constexpr int kClientHeight = 406;

// The controls that depend on the left `x` of the last column.
struct WindowWidthLayout {
    int rawTextWidth;   // txtRAW
    int buttonsLeft;    // cmdRangeSet, cmdSetup, cmdTest
    int rangeBarWidth;  // HVolFrom, HVolTo
    // The window's outer width is x + 97 with a 4-pixel sizing border each
    // side; Qt sizes the client area inside it.
    int clientWidth;
};

constexpr WindowWidthLayout windowWidthLayout(int lastColumnLeft)
{
    return {lastColumnLeft + 75, lastColumnLeft + 32, lastColumnLeft - 37, lastColumnLeft + 97 - 8};
}
