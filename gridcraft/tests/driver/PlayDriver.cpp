// Loaded into the real gridcraft program (LD_PRELOAD) by the test of Play
// as a user starts it: a test cannot reach the windows of that program, so
// this library acts as the user inside it. Built only with the tests and
// never linked into a program.
//
// Presses Play, watches the playhead go around three columns or more,
// presses Stop, and writes what it saw to GRIDCRAFT_PLAY_REPORT: whether
// the FluidSynth library was loaded before Play and after it, "playing",
// the columns framed, "stopped"; or "box" and the text of a box that came
// instead. Then the program ends.
//
// For the start-up benchmark, with GRIDCRAFT_SHOWN_EXIT set instead: prints
// "shown" once the builder's window is on the screen, and ends.
#include "gridcraft/tests/driver/DriverSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QMainWindow>
#include <QMessageBox>
#include <QMetaObject>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace {

// Whether the dynamic loader has mapped FluidSynth into this process.
QByteArray fluidSynthLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return "unknown";
    return maps.readAll().contains("/libfluidsynth.so") ? "loaded" : "not loaded";
}

struct Watch {
    int step = 0;
    QByteArray beforePlay;
    QSet<int> framed; // the playhead's left edges seen
};

void exitWhenShown()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        QMainWindow* builder = shownBuilder();
        if (!builder || !builder->windowHandle() || !builder->windowHandle()->isExposed())
            return;
        timer->stop();
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    timer->start();
}

void drive()
{
    if (qEnvironmentVariableIsSet("GRIDCRAFT_SHOWN_EXIT")) {
        exitWhenShown();
        return;
    }
    const QString reportFile = qEnvironmentVariable("GRIDCRAFT_PLAY_REPORT");
    if (reportFile.isEmpty())
        return;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    auto watch = std::make_shared<Watch>();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, watch, reportFile] {
        QMainWindow* builder = shownBuilder();
        if (!builder)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer->stop();
            const QByteArray text = "box\n" + box->text().toUtf8() + '\n';
            box->done(0);
            writeReport(reportFile, text, 1);
            return;
        }
        auto* play = builder->findChild<QAbstractButton*>(QStringLiteral("cmdPlay"));
        auto* playhead = builder->findChild<QFrame*>(QStringLiteral("playhead"));
        if (!play || !playhead)
            return;
        if (watch->step == 0) {
            watch->beforePlay = fluidSynthLoaded();
            clickLater(play);
            watch->step = 1;
        } else if (watch->step == 1 && play->text() == QLatin1String("St&op") && !playhead->isHidden()) {
            watch->framed.insert(playhead->x());
            if (watch->framed.size() >= 3) {
                play->click();
                watch->step = 2;
            }
        } else if (watch->step == 2) {
            timer->stop();
            const bool stopped = play->text() == QLatin1String("Pla&y") && playhead->isHidden();
            writeReport(reportFile,
                        "FluidSynth before Play: " + watch->beforePlay + "\nafter: " + fluidSynthLoaded()
                            + "\nplaying\n" + QByteArray::number(watch->framed.size()) + '\n'
                            + (stopped ? "stopped\n" : "playing on\n"),
                        0);
        }
    });
    timer->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(drive)
