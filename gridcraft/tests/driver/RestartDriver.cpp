// Loaded into the real gridcraft program (LD_PRELOAD) by the test of the
// restart: a test cannot reach the windows of a program started as a user
// starts it, so this library acts as the user inside it. Built only with
// the tests and never linked into a program.
//
// The first builder: SETUP, a new maximum (GRIDCRAFT_DRIVER_MAXIMUM), OK,
// Yes. The next builder (started with --restore): writes its RAW line, its
// number of note columns and its caption to GRIDCRAFT_DRIVER_REPORT and ends.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMetaObject>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>

#include <memory>

namespace {

QMainWindow* shownBuilder()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("frmGridcraft") && widget->isVisible())
            return qobject_cast<QMainWindow*>(widget);
    }
    return nullptr;
}

// A click as a queued event: a click that opens a modal dialog must not
// block the timer that answers the dialog.
void clickLater(QAbstractButton* button)
{
    if (button)
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

void report(QMainWindow& builder, const QString& path)
{
    const QString line = builder.findChild<QLineEdit*>(QStringLiteral("txtRAW"))->text();
    const auto columns =
        builder.findChildren<QScrollBar*>(QRegularExpression(QStringLiteral("^VertRes_\\d+$"))).size();
    // Written whole under another name first: the test reads it once it is there.
    QFile file(path + QStringLiteral(".part"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(line.toUtf8() + '\n' + QByteArray::number(columns) + '\n' + builder.windowTitle().toUtf8() + '\n');
        file.close();
        file.rename(path);
    }
    QCoreApplication::exit(0);
}

void drive()
{
    const QString reportFile = qEnvironmentVariable("GRIDCRAFT_DRIVER_REPORT");
    if (reportFile.isEmpty())
        return;
    const bool restored = QCoreApplication::arguments().contains(QStringLiteral("--restore"));
    const QString maximum = qEnvironmentVariable("GRIDCRAFT_DRIVER_MAXIMUM");
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    // Each step once, when what it acts on is shown.
    auto step = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step, restored, reportFile, maximum] {
        QMainWindow* builder = shownBuilder();
        if (!builder)
            return;
        if (restored) {
            timer->stop();
            report(*builder, reportFile);
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (*step == 0 && !modal) {
            clickLater(builder->findChild<QAbstractButton*>(QStringLiteral("cmdSetup")));
            *step = 1;
        } else if (*step == 1 && modal && modal->objectName() == QLatin1String("frmRAWsetup")) {
            modal->findChild<QComboBox*>(QStringLiteral("cboMaxNotes"))->setCurrentText(maximum);
            clickLater(modal->findChild<QAbstractButton*>(QStringLiteral("cmdOK")));
            *step = 2;
        } else if (*step == 2 && qobject_cast<QMessageBox*>(modal)) {
            clickLater(static_cast<QMessageBox*>(modal)->button(QMessageBox::Yes));
            *step = 3;
            timer->stop();
        }
    });
    timer->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(drive)
