#!/usr/bin/env bash
# Installs everything, builds the programs, tests and benchmarks with warnings
# as errors, and runs every test: once in the normal build, then again under
# AddressSanitizer and UndefinedBehaviorSanitizer; then, with clang, runs each
# fuzz target for 30 seconds (a finding fails).
#   scripts/test.sh --quick   the normal build and its fast tiers only (labels
#                             unit, gui, process, build, fuzz: no install or
#                             editor checks, no sanitizer build, no fuzzing)
# Steps that do not need each other run side by side, so that the time one
# spends waiting on a test's processes goes to another's compiling; each
# one's output is shown once it is done (logs in build-logs/).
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

logs=$PWD/build-logs
rm -rf "$logs" && mkdir -p "$logs"
# Runs a step in the background, its output into build-logs/NAME.log.
step() {
  local name=$1
  shift
  ("$@") >"$logs/$name.log" 2>&1 &
  eval "pid_$name=$!"
}
# Waits for a step, shows its output and says whether it passed.
finish() {
  local name=$1 pid_var=pid_$1 result
  wait "${!pid_var}"
  result=$?
  cat "$logs/$name.log"
  return $result
}

fuzzing=0
command -v clang++ >/dev/null && fuzzing=1
# The sanitizer build with clang where it is installed (the test set-up
# installs it): it builds this tree in about half GCC's time, and its
# warnings are errors too.
sanitizer_compilers=()
((fuzzing)) && sanitizer_compilers=(-DCMAKE_CXX_COMPILER=clang++)
build_sanitizer() {
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBEATSMITH_SANITIZE=ON -DBEATSMITH_WERROR=ON \
    "${sanitizer_compilers[@]}" >/dev/null && cmake --build build-sanitize
}
build_fuzzers() {
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBEATSMITH_FUZZ=ON -DBEATSMITH_TESTS=OFF -DBEATSMITH_FUZZ_SECONDS=30 -DBEATSMITH_WERROR=ON >/dev/null \
    && cmake --build build-fuzz --target fuzzers
}

status=0
# The normal build's tests while the sanitizer build compiles.
step sanitizer_build build_sanitizer
echo "== tests =="
(cd build && ctest --output-on-failure -j3 --timeout 300) || status=1
echo "== sanitizer build =="
finish sanitizer_build || exit 1

# The sanitizer build's tests (most of their time is starting processes)
# while the fuzz targets compile.
((fuzzing)) && step fuzz_build build_fuzzers
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-sanitize && ctest --output-on-failure -j3 --timeout 600) || status=1

if ((fuzzing)); then
  echo "== fuzz build =="
  if finish fuzz_build; then
    echo "== fuzz targets, 30 seconds each, side by side =="
    # libFuzzer's own sanitizer settings, not the test runs' above.
    (cd build-fuzz && env -u ASAN_OPTIONS -u UBSAN_OPTIONS ctest -L fuzz --output-on-failure -j6) || status=1
  else
    status=1
  fi
fi
exit $status
