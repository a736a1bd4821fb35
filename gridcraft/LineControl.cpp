/*
 * Draws the line as a frame filled with its palette's Window colour; setEnds places it.
 */
#include "gridcraft/LineControl.h"

LineControl::LineControl(const QColor& colour, int y, int thickness, QWidget* parent)
    : QFrame(parent), m_y(y), m_thickness(thickness)
{
    setAutoFillBackground(true);
    QPalette linePalette = palette();
    linePalette.setColor(QPalette::Window, colour);
    setPalette(linePalette);
}

void LineControl::setEnds(int x1, int x2)
{
    m_x1 = x1;
    m_x2 = x2;
    // Ends 10 and 4 give x 4 and width 7, so both end pixels are covered.
    setGeometry(qMin(x1, x2), m_y, qAbs(x2 - x1) + 1, m_thickness);
    // Over the columns it runs under.
    raise();
}
