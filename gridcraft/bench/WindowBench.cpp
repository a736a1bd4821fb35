// How fast the builder window answers with 64 note columns: one column edit,
// a full rebuild of the RAW line, building the window, and the whole start
// of the program to a shown window in a fresh process.
#include "GridcraftStartup.h"
#include "QtDesktop.h"
#include "frmGridcraft.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Never asked for anything: the benchmarks raise no box.
class SilentDesktop : public QtDesktop {
protected:
    BoxAnswer showMessageBox(QWidget*, const MessageBoxRequest&) override { return BoxAnswer::Ok; }
};

struct Window64 {
    Window64()
    {
        globals.giMaxNotes = 64;
        window = std::make_unique<frmGridcraft>(globals, desktop);
        window->SetNumberOfNotes(64);
    }
    GridcraftGlobals globals;
    SilentDesktop desktop;
    std::unique_ptr<frmGridcraft> window;
};

void BM_ColumnEditWith64Notes(benchmark::State& state)
{
    Window64 fixture;
    frmGridcraft& window = *fixture.window;
    // The volume bars as the user finds them, looked up before the timing.
    QVector<QScrollBar*> bars;
    for (int column = 0; column < 64; ++column)
        bars.append(window.findChild<QScrollBar*>(QStringLiteral("VertVolume_%1").arg(column)));
    int step = 0;
    for (auto _ : state) {
        // A different column and value each time, so every edit changes the line.
        QScrollBar* bar = bars[step % 64];
        bar->setValue(bar->value() == 0 ? 9 : bar->value() - 1);
        ++step;
    }
    benchmark::DoNotOptimize(window.rawLine());
}
BENCHMARK(BM_ColumnEditWith64Notes)->Unit(benchmark::kMicrosecond);

void BM_FullRebuildWith64Notes(benchmark::State& state)
{
    Window64 fixture;
    for (auto _ : state)
        fixture.window->UpdateRAWtext(-1);
    benchmark::DoNotOptimize(fixture.window->rawLine());
}
BENCHMARK(BM_FullRebuildWith64Notes)->Unit(benchmark::kMicrosecond);

void BM_BuildWindowWith64Columns(benchmark::State& state)
{
    GridcraftGlobals globals;
    globals.giMaxNotes = 64;
    SilentDesktop desktop;
    for (auto _ : state) {
        frmGridcraft window(globals, desktop);
        benchmark::DoNotOptimize(window.noteCount());
    }
}
BENCHMARK(BM_BuildWindowWith64Columns)->Unit(benchmark::kMillisecond);

// Wall time from starting a process until its window with 64 columns is
// shown: Qt's start, the compiler folder and INI lookup, the window build.
void BM_StartToShownWindow(benchmark::State& state)
{
    QTemporaryDir compiler;
    QTemporaryDir config;
    QTemporaryDir runtime;
    {
        QFile ini(compiler.filePath(QStringLiteral("BEATSMITH.INI")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[program]\r\nMaxGridcraftNotes=64\r\n");
        QFile settings(config.filePath(QStringLiteral("Stickwerks Beatsmith.conf")));
        settings.open(QIODevice::WriteOnly);
        settings.write("[General]\nExeIniLocn=" + compiler.path().toUtf8() + "\n");
    }
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

    for (auto _ : state) {
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer timer;
        timer.start();
        probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--startup-probe")});
        QByteArray output;
        while (!output.contains("shown") && probe.waitForReadyRead(10000))
            output += probe.readAllStandardOutput();
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!output.contains("shown")) {
            state.SkipWithError("the probe did not show its window");
            break;
        }
        state.SetIterationTime(seconds);
        probe.waitForFinished(10000);
    }
}
BENCHMARK(BM_StartToShownWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

// The program's own start-up, as main.cpp runs it, ending once the window
// is shown.
int runStartupProbe(int argc, char** argv)
{
    QApplication app(argc, argv);
    setUpGridcraftApplication();
    SilentDesktop desktop;
    GridcraftGlobals globals;
    const std::unique_ptr<frmGridcraft> window =
        startGridcraft(globals, desktop, QCoreApplication::applicationDirPath());
    if (!window)
        return 1;
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    std::printf("shown %d columns\n", static_cast<int>(window->columnCount()));
    std::fflush(stdout);
    return 0;
}
