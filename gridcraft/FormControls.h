#pragma once
// The builder window's kinds of control as its forms draw them, shared by
// the window and its note grid.
#include <QRect>
#include <QString>

class QLabel;
class QScrollBar;
class QWidget;

// A bar that moves one step per arrow or page click and reports a thumb
// drag once, when it ends.
void setUpBar(QScrollBar* bar, const QString& name, int minimum, int maximum, int value, const QRect& geometry);

// A caption right-aligned against what it labels.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
