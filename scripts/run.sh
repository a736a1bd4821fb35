#!/usr/bin/env bash
# Installs what running needs, builds the programs (no tests) and starts
# Cuebench on the ready compiler folder build/Beatsmith, initialising its
# BEATSMITH.INI on the first run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
folder="$PWD/build/Beatsmith"
if [ ! -f "$folder/BEATSMITH.INI" ]; then
  "$folder/BEATSMITH.EXE" >/dev/null
fi
exec "$folder/cuebench"
