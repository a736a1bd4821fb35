/*
 * mainLayout starts from the designed places in twips and widens or heightens them by how far the
 * given area differs from kDesignedMainArea. fittedGeometry first bounds a window's size to the
 * screen's free area less its frame, then shifts it inside.
 */
#include "cuebench/core/WindowLayout.h"

#include <algorithm>

namespace {
QRect designed(int left, int top, int width, int height)
{
    // Integer division by 15: a width of 8805 twips becomes 587 pixels.
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}
} // namespace

MainLayout mainLayout(QSize area)
{
    MainLayout layout{designed(30, 60, 8805, 2010), designed(30, 2130, 8805, 255), designed(30, 2430, 8805, 5355)};
    // These are negative on a smaller area: widths then stop at 1 pixel, and the results height at
    // kLeastResultsHeight.
    const int extraWidth = area.width() - kDesignedMainArea.width();
    const int extraHeight = area.height() - kDesignedMainArea.height();
    for (QRect* place : {&layout.list, &layout.label, &layout.results})
        place->setWidth(std::max(1, place->width() + extraWidth));
    layout.results.setHeight(std::max(kLeastResultsHeight, layout.results.height() + extraHeight));
    return layout;
}

QRect fittedGeometry(const QRect& wanted, const QRect& available, const QMargins& frame)
{
    const QRect room = available.marginsRemoved(frame);
    QRect fitted(wanted.topLeft(), wanted.size().boundedTo(room.size()));
    // The size already fits the room, so after the right and bottom edges are pulled in, the left
    // and top checks only move a window that started above or left of the room.
    if (fitted.right() > room.right())
        fitted.moveRight(room.right());
    if (fitted.bottom() > room.bottom())
        fitted.moveBottom(room.bottom());
    if (fitted.left() < room.left())
        fitted.moveLeft(room.left());
    if (fitted.top() < room.top())
        fitted.moveTop(room.top());
    return fitted;
}
