// Loaded into the real gridcraft program (LD_PRELOAD) by the test of the
// restart: a test cannot reach the windows of a program started as a user
// starts it, so this library acts as the user inside it. Built only with
// the tests and never linked into a program.
//
// The first builder: SETUP, a new maximum (GRIDCRAFT_DRIVER_MAXIMUM), OK,
// Yes. The next builder (started with --restore): writes its RAW line, its
// number of note columns and its caption to GRIDCRAFT_DRIVER_REPORT and ends.
#include "gridcraft/tests/driver/DriverSupport.h"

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

void report(QMainWindow& builder, const QString& path)
{
    const QString line = builder.findChild<QLineEdit*>(QStringLiteral("txtRAW"))->text();
    const auto columns = builder.findChildren<QScrollBar*>(QRegularExpression(QStringLiteral("^VertRes_\\d+$"))).size();
    writeReport(path,
                line.toUtf8() + '\n' + QByteArray::number(columns) + '\n' + builder.windowTitle().toUtf8() + '\n');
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
