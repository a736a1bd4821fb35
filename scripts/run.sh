#!/usr/bin/env bash
# Installs what running needs, builds the programs (no tests) and starts
# Cuebench on the ready compiler folder build/Beatsmith, initialising its
# BEATSMITH.INI on the first run.
set -euo pipefail
cd "$(dirname "$0")/.."
# Cuebench is a window: without a display it would end after the whole build
# with Qt's "could not connect to display".
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: there is no display here (DISPLAY and WAYLAND_DISPLAY are not set)." >&2
  echo "Run it in a desktop session, or try it headless with: QT_QPA_PLATFORM=offscreen scripts/run.sh" >&2
  exit 1
fi
scripts/setup.sh run
folder="$PWD/build/Beatsmith"
if [ ! -f "$folder/BEATSMITH.INI" ]; then
  "$folder/BEATSMITH.EXE" >/dev/null
fi
exec "$folder/cuebench"
