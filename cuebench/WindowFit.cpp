/*
 * Places top-level windows inside their screen's free area: freeArea takes the window's screen or
 * else the primary one, and frameOf gives the frame margins that fittedGeometry works with. When
 * no free area is known, the wanted geometry is used unchanged and the room is unbounded.
 */
#include "cuebench/WindowFit.h"

#include "cuebench/core/WindowLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {
// What a desktop's title bar and borders take, before the window system says.
const QMargins kAssumedFrame(4, 32, 4, 4);

QMargins frameOf(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    // A null frame on a window that is not yet visible means the window system has not framed it,
    // so the assumed margins are used. A visible window keeps its reported frame, even a null one.
    return frame.isNull() && !(handle && handle->isVisible()) ? kAssumedFrame : frame;
}

QRect freeArea(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
} // namespace

void fitToScreen(QWidget* window, const QRect& wanted)
{
    const QRect area = freeArea(window);
    window->setGeometry(area.isEmpty() ? wanted : fittedGeometry(wanted, area, frameOf(window)));
}

QSize roomOnScreen(const QWidget* window)
{
    const QRect area = freeArea(window);
    return area.isEmpty() ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : area.marginsRemoved(frameOf(window)).size();
}
