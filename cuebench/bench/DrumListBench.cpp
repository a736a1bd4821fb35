// Listing a folder of 10,000 .drum files and filling the window's list
// with them; the goal is well under half a second for the whole refresh.
#include "DrumFileList.h"
#include "QtDesktop.h"
#include "RunnerSettings.h"
#include "frmMain.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchMain.h"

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

void BM_RefreshList(benchmark::State& state)
{
    QTemporaryDir compiler;
    RunnerState runner;
    runner.paths = {compiler.path(), compiler.filePath("BEATSMITH.INI")};
    runner.gsLastFolder = drumFolder().path();
    QtDesktop desktop;
    frmMain window(runner, desktop);
    window.show();
    const auto* list = window.findChild<QListWidget*>(QStringLiteral("lstFiles"));
    for (auto _ : state) {
        window.RefreshList();
        QCoreApplication::processEvents();
        if (list->count() != kFileCount)
            state.SkipWithError("wrong entry count");
    }
}
BENCHMARK(BM_RefreshList)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksHeadless(argc, argv);
}
