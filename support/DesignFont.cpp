/*
 * Gives a widget its current font at the design point size.
 */
#include "DesignFont.h"

#include <QWidget>

void applyDesignFont(QWidget& widget)
{
    QFont font = widget.font();
    font.setPointSizeF(kDesignPointSize);
    widget.setFont(font);
}
