#pragma once
// Runs the Google Benchmarks of a binary inside a headless QApplication.
int runBenchmarksHeadless(int argc, char** argv);
