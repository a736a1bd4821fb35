/*
 * Gives widgets the forms' design font size, and widens any caption whose text the larger font no
 * longer fits.
 */
#include "support/ui/DesignFont.h"

#include <QWidget>

#include <algorithm>

void applyDesignFont(QWidget& widget)
{
    QFont font = widget.font();
    font.setPointSizeF(kDesignPointSize);
    widget.setFont(font);
}

void fitCaption(QWidget* widget, bool anchoredRight)
{
    const int needed = widget->sizeHint().width();
    QRect place = widget->geometry();
    if (needed <= place.width())
        return;
    // Grows leftward, clamped at 0: a right edge of 99 with 120 needed gives a left of 99 + 1 -
    // 120 = -20, so 0.
    if (anchoredRight)
        place.setLeft(std::max(0, place.right() + 1 - needed));
    else
        place.setWidth(needed);
    widget->setGeometry(place);
}
