#pragma once
// Where the note columns and the controls that follow the window's width
// go. The window is laid out for 32 columns; a window for more columns
// repeats the column step and moves the right-hand controls along. On a
// screen too small for that, the columns scroll and the rest stays in view.
#include <QRect>
#include <QSize>
#include <QtGlobal>

inline constexpr int kDesignColumns = 32;
inline constexpr int kColumnLeft = 78; // left of column 0
inline constexpr int kColumnStep = 12; // from one column to the next
inline constexpr int kClientHeight = 406;
// The note columns' area: below the RAW line, down to the range line.
inline constexpr int kColumnAreaTop = 25;
inline constexpr int kColumnAreaBottom = 367;

// Play/Stop, under SETUP in the buttons' column while the range button
// leaves room; in a shorter window, under the range button.
inline constexpr int kPlayButtonTop = 104 + 57 + 4;
inline constexpr int kPlayButtonHeight = 23;

// The controls that depend on the left `x` of the last column.
struct WindowWidthLayout {
    int rawTextWidth;  // txtRAW
    int buttonsLeft;   // cmdRangeSet, cmdSetup, cmdTest
    int rangeBarWidth; // HVolFrom, HVolTo
    // The window's outer width is x + 97 with a 4-pixel sizing border each
    // side; Qt sizes the client area inside it.
    int clientWidth;
};

constexpr WindowWidthLayout windowWidthLayout(int lastColumnLeft)
{
    return {lastColumnLeft + 75, lastColumnLeft + 32, lastColumnLeft - 37, lastColumnLeft + 97 - 8};
}

constexpr int lastColumnLeft(int columns)
{
    return kColumnLeft + kColumnStep * (columns - 1);
}

// The client area a window of `columns` note columns is drawn for.
constexpr QSize designedClientSize(int columns)
{
    return {windowWidthLayout(lastColumnLeft(columns)).clientWidth, kClientHeight};
}

// The smallest client area in which every control still fits, the columns
// scrolling in what is left.
inline constexpr QSize kSmallestClientSize{320, 240};

// Where the controls go in a client area of some size. At the designed size
// and above this is the designed layout; below it the note columns scroll
// and the buttons, the range rows and the RAW line stay inside the area.
// Narrower than designed, the columns take `scrollBarExtent` more height
// when there is room, for the scroll bar below them.
struct FittedLayout {
    bool designed = true;
    int rawTextWidth = 0;
    int buttonsLeft = 0; // TEST, SETUP and Range...
    int rangeButtonTop = 0;
    int rangeRowsShift = 0; // added to the designed tops of the range rows
    int rangeBarWidth = 0;
    QRect columnArea; // where the note columns show
    bool operator==(const FittedLayout&) const = default;
};
FittedLayout fittedLayout(QSize client, int columns, int scrollBarExtent);
