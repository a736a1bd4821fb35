#pragma once
// The forms were drawn for an 8.25 pt dialog font; here it is the default UI
// font at that size.
class QWidget;

inline constexpr double kDesignPointSize = 8.25;

// Gives `widget` (and so its children) the default UI font at the forms' size.
void applyDesignFont(QWidget& widget);

// A font wider than the one the forms were drawn for grows a caption away
// from the side it is aligned to (the control next to it), so that no
// letter is cut off.
void fitCaption(QWidget* widget, bool anchoredRight);
