// Bad on purpose: a window-free header that reaches for the GUI (see Walls.cmake).
#include <QString>
#include <QFont>
#include <QtWidgets/QWidget>
#include "Window.h"
#include <QtCore/QList>
