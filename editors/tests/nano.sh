#!/usr/bin/env bash
# Loads the nano syntax into nano itself, in a terminal of its own (script(1)),
# opens the sample and quits at once (Ctrl+X waits in the terminal's input).
# Nano reports a bad rule only on its screen ("Error in FILE on line N"), so
# the check reads the screen; it first shows that it catches a broken copy.
# Usage: nano.sh NANORC SAMPLE
set -euo pipefail
nanorc=$(realpath "$1")
sample=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v nano >/dev/null || { echo "FAIL: nano is not installed" >&2; exit 1; }
command -v script >/dev/null || { echo "FAIL: script (util-linux) is not installed" >&2; exit 1; }

# Prints nano's complaints about RC, and "coloured" when a rule of it put a
# red background (only bad notes have one) on the sample.
screen_of() {
  printf '\030' | TERM=xterm timeout 60 script -qfec "nano --rcfile=$(printf %q "$1") $(printf %q "$sample")" /dev/null \
    >"$work/screen" 2>&1 || { echo "nano did not end"; return; }
  sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' "$work/screen" | tr -d '\r' | grep -ao 'Error in .*\|Mistakes in [^]]*' || true
  grep -qa $'\e\[[0-9;]*41m' "$work/screen" && echo coloured
  return 0
}

{ cat "$nanorc"; echo 'color nosuchcolour "x"'; } >"$work/broken.nanorc"
grep -q 'Error in .*broken.nanorc on line' <(screen_of "$work/broken.nanorc") ||
  { echo "FAIL: the check does not see a broken rule" >&2; exit 1; }

result=$(screen_of "$nanorc")
if [ "$result" != coloured ]; then
  echo "$result" >&2
  echo "FAIL: nano does not load $nanorc cleanly for $sample" >&2
  exit 1
fi
