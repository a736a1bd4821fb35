#!/usr/bin/env bash
# Checks the Vim files with Vim itself: file type, syntax groups, and the
# compiler plugin (its message format, and :make with the real compiler).
# Usage: vim.sh VIM_FILES_DIR SAMPLE POSITIONS BEATSMITH_EXE
set -euo pipefail
runtime=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v vim >/dev/null || { echo "FAIL: vim is not installed" >&2; exit 1; }
# The compiler writes next to the file, and its first run writes its settings
# into its own folder: copies of both in folders of the test's own.
cp "$2" "$work/sample.drum"
mkdir "$work/compiler"
cp "$4" "$work/compiler/"
export SAMPLE=$work/sample.drum POSITIONS=$(realpath "$3") BEATSMITH=$work/compiler/$(basename "$4") FAILURES=$work/failures
export XDG_CONFIG_HOME=$work/config HOME=$work
status=0
(cd "$work" && vim -u NONE -i NONE -N -es --cmd "set rtp^=$runtime" --cmd 'filetype on' --cmd 'syntax on' \
  -S "$here/vim-test.vim" </dev/null >"$work/output" 2>&1) || status=$?
if [ "$status" -ne 0 ]; then
  cat "$work/output" >&2
  [ -f "$FAILURES" ] && sed 's/^/FAIL: /' "$FAILURES" >&2
  echo "FAIL: vim ended with status $status" >&2
  exit 1
fi
