#!/usr/bin/env bash
# Installs everything, builds the programs, tests and benchmarks with warnings
# as errors, and runs every test: once in the normal build, then again under
# AddressSanitizer and UndefinedBehaviorSanitizer; then, with clang, runs each
# fuzz target for 30 seconds (a finding fails).
#   scripts/test.sh --quick   the normal build and its fast tiers only (labels
#                             unit, gui, process, build, fuzz: no install or
#                             editor checks, no sanitizer build, no fuzzing)
set -uo pipefail
cd "$(dirname "$0")/.."
quick=0
case ${1:-} in
  --quick) quick=1 ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac
scripts/setup.sh test || exit 1
if ((quick)); then
  echo "== quick tests =="
  cd build && exec ctest --output-on-failure -j3 --timeout 300 -L '^(unit|gui|process|build|fuzz)$'
fi
# The sanitizer build with clang where it is installed (the test set-up
# installs it): it builds this tree in about half GCC's time, and its
# warnings are errors too.
sanitizer_compilers=()
command -v clang++ >/dev/null && sanitizer_compilers=(-DCMAKE_CXX_COMPILER=clang++)
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBEATSMITH_SANITIZE=ON -DBEATSMITH_WERROR=ON \
  "${sanitizer_compilers[@]}" >/dev/null || exit 1
cmake --build build-sanitize || exit 1

status=0
echo "== tests =="
(cd build && ctest --output-on-failure -j3 --timeout 300) || status=1
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-sanitize && ctest --output-on-failure -j3 --timeout 600) || status=1

if command -v clang++ >/dev/null; then
  echo "== fuzz targets, 30 seconds each =="
  if CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
       -DBEATSMITH_FUZZ=ON -DBEATSMITH_TESTS=OFF -DBEATSMITH_FUZZ_SECONDS=30 -DBEATSMITH_WERROR=ON >/dev/null \
     && cmake --build build-fuzz --target fuzzers; then
    # libFuzzer's own sanitizer settings, not the test runs' above.
    (cd build-fuzz && env -u ASAN_OPTIONS -u UBSAN_OPTIONS ctest -L fuzz --output-on-failure -j3) || status=1
  else
    status=1
  fi
fi
exit $status
