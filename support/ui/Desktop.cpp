#include "support/ui/Desktop.h"

#include <QCoreApplication>

BoxAnswer Desktop::messageBox(QWidget* parent, const QString& text, const QString& title,
                              BoxIcon icon, BoxButtons buttons)
{
    MessageBoxRequest request{text, title, icon, buttons};
    if (request.title.isEmpty())
        request.title = QCoreApplication::applicationName();
    return showMessageBox(parent, request);
}
