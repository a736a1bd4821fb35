#!/usr/bin/env bash
# Checks beatsmith-mode with Emacs itself (batch, no init files).
# Usage: emacs.sh EDITORS_DIR SAMPLE POSITIONS BEATSMITH_EXE
set -euo pipefail
here=$(dirname "$(realpath "$0")")
command -v emacs >/dev/null || { echo "FAIL: emacs is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy, so that the test's edits never reach the sample.
cp "$2" "$work/sample.drum"
# The compiler's first run writes its settings into its own folder: a copy in a folder of the test's own.
mkdir "$work/compiler"
cp "$4" "$work/compiler/"
# It compiles without a warning, as a package build would compile it.
cp "$(realpath "$1")/beatsmith-mode.el" "$work/"
HOME=$work emacs --batch -Q --eval '(setq byte-compile-error-on-warn t)' -f batch-byte-compile "$work/beatsmith-mode.el" ||
  { echo "FAIL: beatsmith-mode.el does not compile cleanly" >&2; exit 1; }
HOME=$work emacs --batch -Q -L "$(realpath "$1")" -l "$here/emacs-test.el" "$work/sample.drum" "$(realpath "$3")" \
  "$work/compiler/$(basename "$4")"
