#pragma once
// Where the main window's controls go at any size, and how a window is
// fitted to a screen smaller than its design.
#include "cuebench/core/Twips.h"

#include <QMargins>
#include <QRect>
#include <QSize>

// The main window's inside area (below the menu bar) as designed.
inline constexpr QSize kDesignedMainArea(twipsToPixels(8865), twipsToPixels(7815));
// The designed place of the main window and of Setup.
inline constexpr QPoint kDesignedMainPlace(twipsToPixels(825), twipsToPixels(660));
inline constexpr QPoint kDesignedSetupPlace(twipsToPixels(570), twipsToPixels(1065));
// The least height the results box keeps where the screen is too small for the design.
inline constexpr int kLeastResultsHeight = 60;

struct MainLayout {
    QRect list;    // lstFiles
    QRect label;   // Label1
    QRect results; // txtResults
    bool operator==(const MainLayout&) const = default;
};

// The designed places at the designed size. The label keeps its place; a
// larger area widens the list, the label and the results box, and gives
// the results box the height. A smaller one takes from the results box.
MainLayout mainLayout(QSize area);

// Where a window whose inside is `wanted` (place and size) goes on a screen
// whose free area is `available`, its frame (title bar, borders) around it:
// no larger than fits, moved inside where it would stick out.
QRect fittedGeometry(const QRect& wanted, const QRect& available, const QMargins& frame);
