/*
 * Fills in the title before the subclass's showMessageBox draws the box; the five-argument form
 * only packs its arguments into one request.
 */
#include "support/ui/Desktop.h"

#include <QCoreApplication>

BoxAnswer Desktop::messageBox(QWidget* parent, const QString& text, const QString& title, BoxIcon icon,
                              BoxButtons buttons)
{
    return messageBox(parent, MessageBoxRequest{text, title, icon, buttons});
}

BoxAnswer Desktop::messageBox(QWidget* parent, MessageBoxRequest request)
{
    if (request.title.isEmpty())
        request.title = QCoreApplication::applicationName();
    return showMessageBox(parent, request);
}
