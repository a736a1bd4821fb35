/*
 * Sets up the builder's form controls: scroll bars that step by one and report a drag only when it
 * ends, and right-aligned captions sized to fit.
 */
#include "gridcraft/FormControls.h"

#include "support/ui/DesignFont.h"

#include <QLabel>
#include <QScrollBar>

void setUpBar(QScrollBar* bar, const QString& name, int minimum, int maximum, int value, const QRect& geometry)
{
    bar->setObjectName(name);
    bar->setRange(minimum, maximum);
    bar->setValue(value);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    // With tracking off, a thumb drag changes the value once, on release, and not at every move.
    bar->setTracking(false);
    bar->setGeometry(geometry);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setGeometry(geometry);
    // Its right edge stays against the columns.
    fitCaption(label, true);
    return label;
}
