#pragma once
// What the drivers loaded into the real gridcraft program share: finding
// the builder's window, clicking as the user does, and reporting to the
// test. Built only with the tests and never linked into a program.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMetaObject>

// The builder's window once it is shown; nullptr before.
inline QMainWindow* shownBuilder()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("frmGridcraft") && widget->isVisible())
            return qobject_cast<QMainWindow*>(widget);
    }
    return nullptr;
}

// A click as a queued event: a click that opens a modal dialog must not
// block the timer that answers the dialog.
inline void clickLater(QAbstractButton* button)
{
    if (button)
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

// Writes the report whole under another name first, so that the test reads
// it only once it is all there, then ends the program with `status`.
inline void writeReport(const QString& path, const QByteArray& text, int status = 0)
{
    QFile file(path + QStringLiteral(".part"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text);
        file.close();
        file.rename(path);
    }
    QCoreApplication::exit(status);
}
