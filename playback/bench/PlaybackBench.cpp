// The built-in playback's costs with FluidR3_GM (package fluid-soundfont-gm):
// loading the font, Play to the first sound at a 256-frame period, the CPU
// time of looping a line of 16 notes, and the memory the loaded font takes.
// Figures, not goals checked here: see docs/DEVELOPING.md.
#include "beatsmith/core/BeatsmithRun.h"
#include "support/testkit/BenchMain.h"
#include "playback/Playback.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <ctime>
#include <fstream>
#include <unistd.h>

namespace {
const QString kFont = QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2");
constexpr int kRate = 44100;
constexpr int kPeriod = 256;

bool loadFont(Playback& playback)
{
    bool loaded = false;
    bool failed = false;
    QObject::connect(&playback, &Playback::soundFontLoaded, [&loaded] { loaded = true; });
    QObject::connect(&playback, &Playback::soundFontFailed, [&failed] { failed = true; });
    playback.loadSoundFont(kFont);
    while (!loaded && !failed)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return loaded;
}

// A line of 16 sixteenth notes as Gridcraft's TEST writes it, compiled in memory.
QByteArray sixteenNoteSong()
{
    const std::string text = "SET TRACKVOICES(1)=40,35,42,46,50,45\r\nSET PLAYBEAT=NO;SET PLAYBAR=NO\r\n"
                             "SET TEMPO=100;SET REPEATS=1\r\n"
                             "RAW [line]=47,45,45,45,47,45,45,45,47,45,45,45,47,45,45,45\r\n[line]\r\n";
    QTemporaryDir folder;
    const CompiledText compiled =
        compileDrumText(text, folder.filePath("RawBuilder.drum").toStdString(), folder.path().toStdString(), true);
    return QByteArray(reinterpret_cast<const char*>(compiled.midi.data()), qsizetype(compiled.midi.size()));
}

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

bool skipWithoutFont(benchmark::State& state)
{
    if (QFile::exists(kFont))
        return false;
    state.SkipWithError("needs /usr/share/sounds/sf2/FluidR3_GM.sf2 (package fluid-soundfont-gm)");
    return true;
}

void BM_LoadFluidR3(benchmark::State& state)
{
    if (skipWithoutFont(state))
        return;
    double cpu = 0;
    for (auto _ : state) {
        const double start = processCpuSeconds();
        Playback playback;
        if (!loadFont(playback))
            state.SkipWithError("the font did not load");
        cpu += processCpuSeconds() - start;
    }
    state.counters["font_MB"] = double(QFile(kFont).size()) / 1e6;
    // Every thread's processor time: on a busy machine the wall time is not the load's.
    state.counters["cpu_ms"] = 1000.0 * cpu / double(state.iterations());
}
BENCHMARK(BM_LoadFluidR3)->Unit(benchmark::kMillisecond)->Iterations(10);

// From Play to the period that holds the first sound, with the font loaded:
// the time the synthesizer takes to render up to it (render_ms) and where in
// the rendered audio the sound starts (first_sound_ms). An output adds its
// buffer, two periods of 256 frames: 11.6 ms at 44.1 kHz.
void BM_PlayToFirstSound(benchmark::State& state)
{
    if (skipWithoutFont(state))
        return;
    Playback playback;
    loadFont(playback);
    const QByteArray song = sixteenNoteSong();
    double firstSoundFrames = 0;
    for (auto _ : state) {
        playback.stop();
        playback.setSong(song);
        playback.play();
        std::size_t frames = 0;
        bool sounding = false;
        while (!sounding && frames < std::size_t(kRate)) {
            const std::vector<std::int16_t> period = playback.renderS16(kPeriod);
            for (std::size_t i = 0; i < period.size() && !sounding; ++i) {
                if (period[i] != 0) {
                    sounding = true;
                    firstSoundFrames = double(frames + i / 2);
                }
            }
            frames += kPeriod;
        }
        state.PauseTiming();
        playback.stop();
        playback.renderS16(kRate); // the notes ring out before the next round
        state.ResumeTiming();
    }
    state.counters["first_sound_ms"] = firstSoundFrames * 1000.0 / kRate;
    state.counters["period_ms"] = kPeriod * 1000.0 / kRate;
}
BENCHMARK(BM_PlayToFirstSound)->Unit(benchmark::kMillisecond);

// The processor time of one second of audio while a 16-note line loops, with
// the reverb on as users hear it, rendered in periods of 256 frames.
void BM_LoopCpu(benchmark::State& state)
{
    if (skipWithoutFont(state))
        return;
    Playback playback;
    loadFont(playback);
    playback.setSong(sixteenNoteSong());
    playback.setLoop(Playback::Loop::Song);
    playback.play();
    double cpu = 0;
    std::int64_t seconds = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        for (int i = 0; i < kRate / kPeriod; ++i)
            benchmark::DoNotOptimize(playback.renderS16(kPeriod));
        cpu += threadCpuSeconds() - start;
        ++seconds;
    }
    state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / double(seconds);
}
BENCHMARK(BM_LoopCpu)->Unit(benchmark::kMillisecond);

void BM_MemoryWithFluidR3(benchmark::State& state)
{
    if (skipWithoutFont(state))
        return;
    double grown = 0;
    for (auto _ : state) {
        const double before = residentMegabytes();
        Playback playback;
        loadFont(playback);
        grown = residentMegabytes() - before;
    }
    state.counters["resident_growth_MB"] = grown;
}
BENCHMARK(BM_MemoryWithFluidR3)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksHeadless(argc, argv);
}
