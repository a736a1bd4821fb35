#pragma once
// The runner's windows on the screen: their designed size and place unless
// the screen is too small for them, where they are made to fit.
#include <QRect>

class QWidget;

// Gives the top-level `window` the inside geometry `wanted`, fitted to the
// free area of its screen with its frame around it; before the window
// system has framed it, a title bar of the usual height is assumed.
void fitToScreen(QWidget* window, const QRect& wanted);

// The largest inside size `window` can have on its screen, frame around it.
QSize roomOnScreen(const QWidget* window);
