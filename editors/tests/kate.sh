#!/usr/bin/env bash
# Highlights the sample with KSyntaxHighlighting's own command-line tool and
# our definition (found as the user's own, by the file's *.drum extension) and
# compares the result with the expected one: the tool's ANSI output with the
# name of each part's format traced under its line, colours removed.
# Usage: kate.sh DEFINITION SAMPLE EXPECTED
# (To see a change: run it and read the diff; the expected file is the
# output of the same command.)
set -euo pipefail
definition=$(realpath "$1")
sample=$(realpath "$2")
expected=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v kate-syntax-highlighter >/dev/null || { echo "FAIL: kate-syntax-highlighter is not installed" >&2; exit 1; }
mkdir -p "$work/data/org.kde.syntax-highlighting/syntax"
cp "$definition" "$work/data/org.kde.syntax-highlighting/syntax/"
XDG_DATA_HOME=$work/data kate-syntax-highlighter -f ansi --syntax-trace format -b "$sample" \
  >"$work/ansi" 2>"$work/errors"
if [ -s "$work/errors" ]; then
  cat "$work/errors" >&2
  echo "FAIL: kate-syntax-highlighter complains" >&2
  exit 1
fi
sed 's/\x1b\[[0-9;]*[mK]//g' "$work/ansi" >"$work/actual"
diff -u "$expected" "$work/actual" >&2 || { echo "FAIL: the highlighted sample differs (- expected, + actual)" >&2; exit 1; }
