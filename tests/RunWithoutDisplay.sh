#!/usr/bin/env bash
# scripts/run.sh without a display says what to do before it installs or
# builds anything (setup.sh would take minutes), and fails.
set -uo pipefail
source_dir=$1
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH=/nonexistent:/usr/bin:/bin \
  bash "$source_dir/scripts/run.sh" 2>&1)
status=$?
[ "$status" -eq 1 ] || { echo "run.sh ended with $status: $output" >&2; exit 1; }
grep -q 'desktop session' <<<"$output" || { echo "no advice: $output" >&2; exit 1; }
grep -q 'QT_QPA_PLATFORM=offscreen scripts/run.sh' <<<"$output" || { echo "no headless way: $output" >&2; exit 1; }
