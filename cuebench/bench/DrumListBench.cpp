// Listing a folder of 10,000 .drum files and filling the window's list
// with them; the goal is well under half a second for the whole refresh.
// The folder watch on the same folder: a file made by another program
// shows in the list within 200 ms, with no full re-list.
#include "cuebench/core/DrumFileList.h"
#include "cuebench/core/FolderWatch.h"
#include "support/ui/QtDesktop.h"
#include "cuebench/core/RunnerPreferences.h"
#include "cuebench/core/RunnerSettings.h"
#include "cuebench/frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "support/testkit/BenchMain.h"

namespace {
constexpr int kFileCount = 10000;

// One folder for all runs: 10,000 small .drum files in mixed case, plus
// some files that must stay out of the list.
const QTemporaryDir& drumFolder()
{
    static QTemporaryDir dir;
    static const bool filled = [] {
        for (int i = 0; i < kFileCount; ++i) {
            const QString name = QStringLiteral("%1Pattern %2.%3")
                                     .arg(i % 2 ? "a" : "B")
                                     .arg(i, 5, 10, QLatin1Char('0'))
                                     .arg(i % 7 ? "drum" : "DRUM");
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::WriteOnly))
                file.write("RAW [x]=1,2,3\r\n");
        }
        for (int i = 0; i < 100; ++i) {
            QFile other(dir.filePath(QStringLiteral("song %1.mid").arg(i)));
            if (other.open(QIODevice::WriteOnly))
                other.write("MThd");
        }
        return true;
    }();
    (void)filled;
    return dir;
}

void BM_ListDrumFiles(benchmark::State& state)
{
    const QString folder = drumFolder().path();
    for (auto _ : state) {
        const QList<DrumFile> files = listDrumFiles(folder);
        if (files.size() != kFileCount)
            state.SkipWithError("wrong entry count");
        benchmark::DoNotOptimize(files);
    }
}
BENCHMARK(BM_ListDrumFiles)->Unit(benchmark::kMillisecond);

// The window listing the folder of 10,000 files, shown.
struct ListingWindow {
    ListingWindow() { window.show(); }
    const QListWidget* list() const { return window.findChild<QListWidget*>(QStringLiteral("lstFiles")); }

    static RunnerState listingState(const QTemporaryDir& compiler)
    {
        RunnerState state;
        state.paths = {compiler.path(), compiler.filePath(QStringLiteral("BEATSMITH.INI"))};
        state.gsLastFolder = drumFolder().path();
        return state;
    }

    QTemporaryDir compiler;
    RunnerState runner = listingState(compiler);
    QtDesktop desktop;
    RunnerPreferences preferences{compiler.filePath(QStringLiteral("Cuebench.conf"))};
    Playback playback;
    SongPlayer player{playback, [] { return SoundFontChoice(); }};
    frmMain window{runner, desktop, preferences, player};
};

void BM_RefreshList(benchmark::State& state)
{
    ListingWindow listing;
    for (auto _ : state) {
        listing.window.RefreshList();
        QCoreApplication::processEvents();
        if (listing.list()->count() != kFileCount)
            state.SkipWithError("wrong entry count");
    }
}
BENCHMARK(BM_RefreshList)->Unit(benchmark::kMillisecond);

// From the moment another program begins to write a new file to the moment the
// window's list holds it (the window's own event loop running meanwhile);
// the file is removed again, untimed, before the next one.
void BM_FolderWatchShowsANewFile(benchmark::State& state)
{
    ListingWindow listing;
    frmMain& window = listing.window;
    const QListWidget* list = listing.list();
    int wholeListings = 0;
    QObject::connect(window.findChild<FolderWatch*>(), &FolderWatch::changed, &window,
                     [&](const DrumFileChanges& changes) { wholeListings += changes.whole; });
    const auto waitForCount = [&](int count) {
        while (list->count() != count)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    };
    const QString newFile = drumFolder().filePath(QStringLiteral("m new pattern.drum"));
    for (auto _ : state) {
        QElapsedTimer shown;
        shown.start();
        {
            QFile file(newFile);
            if (file.open(QIODevice::WriteOnly))
                file.write("RAW [x]=1\r\n");
        }
        waitForCount(kFileCount + 1);
        state.SetIterationTime(shown.nsecsElapsed() / 1e9);
        QFile::remove(newFile);
        waitForCount(kFileCount);
    }
    state.counters["whole_listings"] = wholeListings;
}
BENCHMARK(BM_FolderWatchShowsANewFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksHeadless(argc, argv);
}
