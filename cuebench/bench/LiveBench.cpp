// Live: from a save of the followed file (written beside it and renamed over
// it, as gedit, kate and vim save) to the first period of audio of the new
// song, for the sample "Rock Beat.drum" playing with FluidR3_GM (package
// fluid-soundfont-gm). The goal is 300 ms; the figure is the median
// (`median_ms`) of the runs, with the part up to the switch
// (`median_switch_ms`: the folder watch's gathering, the settle time, the
// compile and the switch). An audio output adds its buffer: two periods of
// 256 frames, 11.6 ms at 44.1 kHz.
#include "cuebench/core/LiveSession.h"
#include "cuebench/core/SameBar.h"
#include "playback/Playback.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
const QString kFont = QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2");
const QString kData = QStringLiteral(BEATSMITH_DATA);
constexpr int kRate = 44100;
constexpr int kPeriod = 256;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_LiveSaveToNewSound(benchmark::State& state)
{
    if (!QFile::exists(kFont)) {
        state.SkipWithError("needs /usr/share/sounds/sf2/FluidR3_GM.sf2 (package fluid-soundfont-gm)");
        return;
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Rock Beat.drum"));
    QFile sample(kData + QStringLiteral("/MyMidi/Rock Beat.drum"));
    if (!sample.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the sample Rock Beat.drum cannot be read");
        return;
    }
    const QByteArray text = sample.readAll();
    QFile::copy(sample.fileName(), file);

    Playback playback;
    bool loaded = false;
    QObject::connect(&playback, &Playback::soundFontLoaded, [&loaded] { loaded = true; });
    QObject::connect(&playback, &Playback::soundFontFailed, [&state] { state.SkipWithError("the font did not load"); });
    playback.loadSoundFont(kFont);
    while (!loaded && playback.isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!loaded)
        return;

    LiveSession live;
    int songs = 0;
    QObject::connect(&live, &LiveSession::songReady, [&](const QByteArray& midi) {
        continueAtSameBar(playback, midi);
        ++songs;
    });
    live.start(file, kData); // the compiler folder: the data's patterns.lst, no BEATSMITH.INI
    while (songs < 1)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    playback.setLoop(Playback::Loop::Song);
    playback.play();
    playback.renderS16(kRate);

    std::vector<double> totals;
    std::vector<double> switches;
    int round = 0;
    for (auto _ : state) {
        ++round;
        // Another tempo each time: a save that changes nothing compiles nothing.
        QByteArray saved = text;
        saved.replace("SET TEMPO=112", "SET TEMPO=" + QByteArray::number(60 + round % 120));
        const QString beside = folder.filePath(QStringLiteral(".goutputstream-LIVE"));
        const int wanted = songs + 1;
        QElapsedTimer timer;
        timer.start();
        {
            QFile out(beside);
            if (out.open(QIODevice::WriteOnly))
                out.write(saved);
        }
        std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(file).constData());
        while (songs < wanted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const double switched = double(timer.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(playback.renderS16(kPeriod));
        const double total = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(total / 1000.0);
        totals.push_back(total);
        switches.push_back(switched);
        playback.renderS16(kRate / 2); // the song goes on between two saves
    }
    state.counters["median_ms"] = median(totals);
    state.counters["median_switch_ms"] = median(switches);
    state.counters["max_ms"] = totals.empty() ? 0 : *std::max_element(totals.begin(), totals.end());
}
BENCHMARK(BM_LiveSaveToNewSound)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);
} // namespace
