#!/usr/bin/env bash
# Installs what the build needs on Debian 12, then configures and builds into
# build/ (the ready compiler folder is build/Beatsmith).
#   scripts/setup.sh run   what running needs; the programs only, no tests
#   scripts/setup.sh test  everything; the programs, tests and benchmarks,
#                          with warnings as errors
# Further arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}
shift || true

# Building and running: compiler and Qt, a font, the FluidSynth library the
# built-in playback is made on, libsndfile for the audio export, a MIDI
# player with a General MIDI sound font (the outside player, and the font
# the built-in playback finds), and the desktop's opener (help.html, the
# fallback player).
run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 fonts-dejavu-core
  libfluidsynth-dev libsndfile1-dev fluidsynth fluid-soundfont-gm xdg-utils
)
# Testing: GoogleTest and Google Benchmark, the MIDI checks and the
# compiler's comparison benchmark, clang with libFuzzer's runtime for the
# fuzzing, and the validators of the install tests.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev xauth
  python3 python3-mido midicsv abcmidi hyperfine
  clang libclang-rt-14-dev
  desktop-file-utils appstream libxml2-utils shared-mime-info groff-base
  # the editors and highlighting libraries that check editors/ (script is in bsdutils)
  vim emacs-nox nano python3-gi gir1.2-gtksource-4 libkf5syntaxhighlighting-tools bsdutils
)
case $mode in
  run)
    packages=("${run_packages[@]}")
    options=(-DBEATSMITH_TESTS=OFF)
    ;;
  test)
    packages=("${run_packages[@]}" "${test_packages[@]}")
    options=(-DBEATSMITH_TESTS=ON -DBEATSMITH_WERROR=ON)
    ;;
  *)
    echo "usage: scripts/setup.sh run|test [cmake arguments]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Release, as packagers build: the test build then also proves that an
# optimised build is free of warnings.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${options[@]}" "$@" >/dev/null
cmake --build build
