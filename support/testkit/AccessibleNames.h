#pragma once
// The accessibility walk for GUI tests: every control a keyboard user can
// reach must carry a name a screen reader can read.
#include <QStringList>

class QWidget;

// The controls under `root` (itself included) that take focus by Tab and
// are shown, yet have no accessible name: each as "objectName (ClassName)".
QStringList focusableControlsWithoutName(QWidget* root);

// The accessible name of one control, as a screen reader would read it
// (its own name, else what Qt derives, e.g. from a buddy label or a caption).
QString accessibleNameOf(QWidget* widget);
