// How fast the builder window answers with 64 note columns: one column edit,
// a full rebuild of the RAW line, building the window, the whole start of
// the program to a shown window in a fresh process, and that start with 64
// columns against 32.
#include "gridcraft/GridcraftStartup.h"
#include "gridcraft/bench/StartTiming.h"
#include "playback/Playback.h"
#include "support/ui/QtDesktop.h"
#include "gridcraft/frmGridcraft.h"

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

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Window64 {
    Window64()
    {
        globals.giMaxNotes = 64;
        window = std::make_unique<frmGridcraft>(globals, desktop, LinePlayback{playback, {}});
        window->SetNumberOfNotes(64);
    }
    GridcraftGlobals globals;
    SilentDesktop desktop;
    Playback playback; // never plays here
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
        // With its playback, as the program builds it: no font, no output yet.
        Playback playback;
        frmGridcraft window(globals, desktop, LinePlayback{playback, {}});
        benchmark::DoNotOptimize(window.noteCount());
    }
}
BENCHMARK(BM_BuildWindowWith64Columns)->Unit(benchmark::kMillisecond);

// Seconds from starting a probe process until its window is shown.
double startToShown(const StartFolder& folder)
{
    return folder.untilShown(QCoreApplication::applicationFilePath(), {QStringLiteral("--startup-probe")});
}

// Wall time from starting a process until its window with 64 columns is
// shown: Qt's start, the compiler folder and INI lookup, the window build.
void BM_StartToShownWindow(benchmark::State& state)
{
    const StartFolder folder(64);
    for (auto _ : state) {
        const double seconds = startToShown(folder);
        if (seconds < 0) {
            state.SkipWithError("the probe did not show its window");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartToShownWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// A 64-column window against a 32-column one, started in turns in one run
// so that both meet the same machine load: the medians of each and their
// ratio (goal: at most 1.3).
void BM_StartupRatio64To32(benchmark::State& state)
{
    const StartFolder folder32(32);
    const StartFolder folder64(64);
    std::optional<TimesInTurns> times;
    for (auto _ : state) {
        times = timeInTurns(
            static_cast<int>(state.range(0)), [&] { return startToShown(folder32); },
            [&] { return startToShown(folder64); });
    }
    if (!times) {
        state.SkipWithError("a probe did not show its window");
        return;
    }
    const double median32 = median(times->first);
    const double median64 = median(times->second);
    state.counters["median32_ms"] = median32 * 1000;
    state.counters["median64_ms"] = median64 * 1000;
    state.counters["ratio"] = median64 / median32;
}
BENCHMARK(BM_StartupRatio64To32)->Arg(15)->Iterations(1)->Unit(benchmark::kMillisecond);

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
