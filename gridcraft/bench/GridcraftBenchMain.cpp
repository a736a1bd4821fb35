// main() of the gridcraft benchmarks: a headless QApplication, then Google
// Benchmark. Started with --startup-probe it instead plays the program's
// start-up to a shown window and reports "shown" (see WindowBench.cpp).
#include "support/testkit/BenchMain.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

int runStartupProbe(int argc, char** argv);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strcmp(argv[1], "--startup-probe") == 0)
        return runStartupProbe(argc, argv);

    return runBenchmarksHeadless(argc, argv);
}
