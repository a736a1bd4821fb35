#include "gridcraft/NoteGridCursor.h"

#include <QPainter>

NoteGridCursor::NoteGridCursor(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::TabFocus);
}

void NoteGridCursor::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    QColor highlight = palette().color(QPalette::Highlight);
    // A tint over the column, and a frame in the gaps around it: thicker
    // above and below, where there is room.
    highlight.setAlpha(48);
    painter.fillRect(rect(), highlight);
    highlight.setAlpha(255);
    painter.fillRect(0, 0, width(), 2, highlight);
    painter.fillRect(0, height() - 2, width(), 2, highlight);
    painter.fillRect(0, 0, 1, height(), highlight);
    painter.fillRect(width() - 1, 0, 1, height(), highlight);
}

void NoteGridCursor::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void NoteGridCursor::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
