#!/usr/bin/env bash
# Installs everything, builds the programs, tests and benchmarks with warnings
# as errors, and runs every test: once in the normal build, then again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test || exit 1
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBEATSMITH_SANITIZE=ON -DBEATSMITH_WERROR=ON \
  >/dev/null || exit 1
cmake --build build-sanitize || exit 1

status=0
echo "== tests =="
(cd build && ctest --output-on-failure -j3 --timeout 300) || status=1
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-sanitize && ctest --output-on-failure -j3 --timeout 600) || status=1
exit $status
