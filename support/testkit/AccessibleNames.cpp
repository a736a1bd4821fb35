/*
 * Lists each widget under a root, root included, that takes Tab focus, is visible relative to the
 * root and has no focus proxy, yet has an empty trimmed accessible name.
 */
#include "support/testkit/AccessibleNames.h"

#include <QAccessible>
#include <QWidget>

QString accessibleNameOf(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    // Trimming makes a name of blanks count as none, and a widget with no interface gives "".
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

QStringList focusableControlsWithoutName(QWidget* root)
{
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    QStringList unnamed;
    for (QWidget* widget : widgets) {
        // A widget with a focus proxy passes focus on, so it is skipped.
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(root) || widget->focusProxy())
            continue;
        if (accessibleNameOf(widget).isEmpty())
            unnamed << widget->objectName() + QStringLiteral(" (")
                           + QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(')');
    }
    return unnamed;
}
