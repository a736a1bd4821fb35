// Make & Play with a compiler that prints without pause: 50 MB in lines,
// 50 MB without a line end, and 16 lines of 1 MB (a displayed pattern of a
// million notes). Counters: the peak resident memory of the process during
// the run (goal: under 100 MB) and the longest time the window's event loop
// did not answer, measured as the lateness of a 10 ms timer (goal: under
// 100 ms). The time is that of the whole compile, output read to its end.
#include "cuebench/core/RunnerPreferences.h"
#include "cuebench/core/RunnerStartup.h"
#include "support/ui/QtDesktop.h"
#include "cuebench/frmMain.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {
enum class Flood { Lines, NoLineEnd, LongLines };

QByteArray floodScript(Flood flood)
{
    switch (flood) {
    case Flood::Lines: return "yes 'Groove.drum:12: note 48X,45,45,48X of [verse] at tick 123456' | head -c 52428800\n";
    case Flood::NoLineEnd: return "head -c 52428800 /dev/zero | tr '\\0' x\n";
    case Flood::LongLines:
        return "i=0; while [ $i -lt 16 ]; do head -c 1000000 /dev/zero | tr '\\0' x; echo; i=$((i+1)); done\n";
    }
    return {};
}

// The peak resident set size since the last reset, in MB; the reset makes
// the figure that of this run alone.
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakMemoryMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    if (executable)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void BM_MakeAndPlayFlood(benchmark::State& state)
{
    const auto flood = static_cast<Flood>(state.range(0));
    QTemporaryDir root;
    const QString compilerFolder = root.filePath(QStringLiteral("Beatsmith"));
    const QString drums = root.filePath(QStringLiteral("Drums"));
    QDir().mkpath(compilerFolder);
    QDir().mkpath(drums);
    writeFile(compilerFolder + QStringLiteral("/BEATSMITH.INI"), "[program]\r\nlastfolder=" + drums.toUtf8() + "\r\n");
    writeFile(compilerFolder + QStringLiteral("/BEATSMITH.EXE"), "#!/bin/sh\n" + floodScript(flood), true);
    writeFile(drums + QStringLiteral("/Groove.drum"), "RAW [x]=1\r\n[x]\r\n");

    RunnerState runner = loadRunnerState({compilerFolder, compilerFolder + QStringLiteral("/BEATSMITH.INI")});
    QtDesktop desktop;
    RunnerPreferences preferences(root.filePath(QStringLiteral("Cuebench.conf")));
    preferences.setPlayHere(false); // what the compile's end starts is not measured
    Playback playback;
    SongPlayer player(playback, [] { return SoundFontChoice(); });
    frmMain window(runner, desktop, preferences, player);
    window.show();
    window.findChild<QListWidget*>(QStringLiteral("lstFiles"))->setCurrentRow(0);
    auto* makeAndPlay = window.findChild<QAction*>(QStringLiteral("mnuMakePlay"));

    double longestStallMs = 0;
    for (auto _ : state) {
        resetPeakMemory();
        QEventLoop loop;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(10);
        QElapsedTimer sinceTick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            longestStallMs = std::max(longestStallMs, sinceTick.nsecsElapsed() / 1e6 - 10);
            sinceTick.start();
            if (!window.isCompiling())
                loop.quit();
        });
        makeAndPlay->trigger();
        sinceTick.start();
        tick.start();
        loop.exec();
    }
    state.counters["peak_rss_MB"] = peakMemoryMB();
    state.counters["max_stall_ms"] = longestStallMs;
    state.SetBytesProcessed(int64_t(state.iterations()) * (flood == Flood::LongLines ? 16'000'016 : 52'428'800));
}
BENCHMARK(BM_MakeAndPlayFlood)
    ->ArgName("flood")
    ->Arg(int(Flood::Lines))
    ->Arg(int(Flood::NoLineEnd))
    ->Arg(int(Flood::LongLines))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
