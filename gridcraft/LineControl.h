#pragma once
// A horizontal line between two x positions, either way round, drawn as a
// filled strip of its own colour and thickness at a fixed height.
#include <QFrame>

class LineControl : public QFrame {
    Q_OBJECT

public:
    LineControl(const QColor& colour, int y, int thickness, QWidget* parent = nullptr);

    // Moves the ends; x2 may lie left of x1.
    void setEnds(int x1, int x2);
    int x1() const { return m_x1; }
    int x2() const { return m_x2; }

private:
    int m_y;
    int m_thickness;
    int m_x1 = 0;
    int m_x2 = 0;
};
