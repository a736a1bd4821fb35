// Gridcraft's Play: the program's start with playback built in against a
// build without it; Play to the first sound once the font is loaded; the
// processor time while a 16-note line loops; the memory the window takes
// with FluidR3_GM loaded. Figures, not goals checked here.
#include "gridcraft/bench/StartTiming.h"
#include "gridcraft/frmGridcraft.h"
#include "playback/Playback.h"
#include "playback/tests/PacedOutput.h"
#include "support/ui/QtDesktop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

const QString kFluidR3 = QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2");
const QString kSixteenNotes = QStringLiteral("47,45,45,45,47,45,45,45,47,45,45,45,47,45,45,45");

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

// This build's gridcraft, with the built-in playback (FluidSynth opened on
// the first Play), against a gridcraft built without it, named
// by GRIDCRAFT_WITHOUT_PLAYBACK (a build of the sources before it). Started
// in turns, 15 pairs: the medians and their ratio (goal: at most 1.05), for
// `--version` (the libraries loaded, no window) and for the window shown.
void BM_StartupRatioWithPlaybackToWithout(benchmark::State& state)
{
    const QString without = qEnvironmentVariable("GRIDCRAFT_WITHOUT_PLAYBACK");
    if (without.isEmpty() || !QFileInfo(without).isExecutable()) {
        state.SkipWithError("set GRIDCRAFT_WITHOUT_PLAYBACK to a gridcraft built without playback");
        return;
    }
    const QString with = QStringLiteral(GRIDCRAFT_PROGRAM);
    const StartFolder folder(32);
    QProcessEnvironment shownExit;
    shownExit.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(GRIDCRAFT_PLAY_DRIVER));
    shownExit.insert(QStringLiteral("GRIDCRAFT_SHOWN_EXIT"), QStringLiteral("1"));
    const bool window = state.range(0) == 1;
    const auto once = [&](const QString& program) {
        return window ? folder.untilShown(program, {}, shownExit)
                      : folder.untilEnded(program, {QStringLiteral("--version")});
    };
    std::optional<TimesInTurns> times;
    for (auto _ : state)
        times = timeInTurns(
            15, [&] { return once(with); }, [&] { return once(without); });
    if (!times) {
        state.SkipWithError("a program did not start as asked");
        return;
    }
    state.counters["with_ms"] = median(times->first) * 1000;
    state.counters["without_ms"] = median(times->second) * 1000;
    state.counters["ratio"] = median(times->first) / median(times->second);
}
BENCHMARK(BM_StartupRatioWithPlaybackToWithout)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The window with a 16-note line, FluidR3_GM loaded and the tests' paced
// output (256-frame periods, taken in real time as a sound card takes them),
// as after a first Play.
struct PlayingWindow {
    PlayingWindow()
    {
        playback = std::make_unique<Playback>(withPacedOutput());
        globals.paths.gsCompilerFolder = compiler.path();
        globals.paths.gsIniFile = compiler.filePath(QStringLiteral("BEATSMITH.INI"));
        globals.giMaxNotes = 32;
        window = std::make_unique<frmGridcraft>(globals, desktop, LinePlayback{*playback, [] {
                                                                                   return SoundFontChoice{kFluidR3, {}};
                                                                               }});
        window->ReadRawText(kSixteenNotes);
        window->SetNumberOfNotes(16);
        window->togglePlay(); // the font loads; Play once it is in
        QElapsedTimer waited;
        waited.start();
        while (!window->isPlaying() || playback->state() != Playback::State::Playing) {
            if (waited.hasExpired(60000))
                return;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        ready = playback->hasOutput();
        window->togglePlay();
    }

    std::unique_ptr<Playback> playback;
    QTemporaryDir compiler;
    GridcraftGlobals globals;
    SilentDesktop desktop;
    std::unique_ptr<frmGridcraft> window;
    bool ready = false;
};

bool skipWithoutFont(benchmark::State& state)
{
    if (QFileInfo::exists(kFluidR3))
        return false;
    state.SkipWithError("needs /usr/share/sounds/sf2/FluidR3_GM.sf2 (package fluid-soundfont-gm)");
    return true;
}

// Play pressed with the font loaded and the output open: compiling the line,
// handing it over and starting (play_call_ms); the first note is at the
// line's start, so it sounds within the output's two periods of 256 frames
// after that (first_sound_ms, at most).
void BM_PlayToFirstSoundInTheWindow(benchmark::State& state)
{
    if (skipWithoutFont(state))
        return;
    PlayingWindow fixture;
    if (!fixture.ready) {
        state.SkipWithError("no output");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        fixture.window->togglePlay();
        seconds += timer.nsecsElapsed() / 1e9;
        state.PauseTiming();
        fixture.window->togglePlay();
        state.ResumeTiming();
    }
    const double call = 1000 * seconds / double(state.iterations());
    state.counters["play_call_ms"] = call;
    state.counters["first_sound_ms"] = call + 2 * 256 * 1000.0 / 44100;
}
BENCHMARK(BM_PlayToFirstSoundInTheWindow)->Unit(benchmark::kMillisecond);

// The whole process's processor time (the output's thread, the playhead's
// timer, the event loop) over 5 s of the 16-note line looping, in % of one
// core; and the resident memory with FluidR3_GM loaded. `audio_per_wall`:
// seconds of the song played per second of wall time: 1, as the output
// takes the periods in real time.
void BM_LoopInTheWindow(benchmark::State& state)
{
    if (skipWithoutFont(state))
        return;
    PlayingWindow fixture;
    if (!fixture.ready) {
        state.SkipWithError("no output");
        return;
    }
    double cpu = 0;
    double wall = 0;
    double played = 0;
    for (auto _ : state) {
        fixture.window->togglePlay();
        const SongTiming timing = fixture.playback->timing();
        const double startCpu = processCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        double lastSeconds = 0;
        // The window's event loop runs as it does for a user; the position
        // is read every 5 ms beside it.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const double now = timing.secondsAt(fixture.playback->position());
            // A loop's jump back: the pass went on from its start.
            played += now >= lastSeconds ? now - lastSeconds : now;
            lastSeconds = now;
        });
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        poll.start();
        loop.exec();
        cpu += processCpuSeconds() - startCpu;
        wall += timer.nsecsElapsed() / 1e9;
        fixture.window->togglePlay();
    }
    state.counters["cpu_percent_of_a_core"] = 100 * cpu / wall;
    state.counters["audio_per_wall"] = played / wall;
    state.counters["resident_MB"] = residentMegabytes();
}
BENCHMARK(BM_LoopInTheWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
