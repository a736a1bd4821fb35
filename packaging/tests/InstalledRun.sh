#!/usr/bin/env bash
# Runs the installed programs from a read-only copy of an install tree, as a
# new user with empty $XDG_DATA_HOME and $XDG_CONFIG_HOME would: the first
# start of the compiler or of a tool sets up the per-user compiler folder
# and records it as ExeIniLocn, a second start changes nothing, the compiler
# from a terminal uses that folder, Cuebench with a .drum file keeps its
# launcher behaviour, and nothing is written into the tree.
# Usage: InstalledRun.sh BUILD_DIR
set -uo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  chmod -R u+w "$work"
  rm -rf "$work"
}
trap cleanup EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

# Waits for a command to succeed, at most a minute.
wait_for() {
  local tries
  for ((tries = 0; tries < 600; ++tries)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Every entry with its kind, mode, size, time and link, and every file's bytes.
snapshot() {
  for folder in "$@"; do
    [ -e "$folder" ] || continue
    (cd "$folder" && find . -printf '%p %y %m %s %T@ %l\n' && find . -type f -exec sha256sum {} +)
  done | LC_ALL=C sort
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }
chmod -R a-w "$prefix"
snapshot "$prefix" >"$work/prefix.before"

# Players that only record what they were given: whichever the first-run
# settings choose, the one found first on PATH is one of these.
fakes=$work/fakes
mkdir -p "$fakes"
for player in fluidsynth timidity xdg-open; do
  printf '#!/bin/sh\nfor a; do last=$a; done\necho "$last" >>"%s"\n' "$work/played" >"$fakes/$player"
  chmod +x "$fakes/$player"
done

# One user: a home, data and settings folders that need not exist yet, headless windows.
user_environment() {
  environment=(HOME="$work/$1/home" XDG_DATA_HOME="$work/$1/data" XDG_CONFIG_HOME="$work/$1/config"
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen PATH="$fakes:/usr/bin:/bin")
}
as_user() {
  local user=$1
  shift
  user_environment "$user"
  env "${environment[@]}" "$@"
}
mkdir -m 700 "$work/runtime"

# The per-user folder of a user after a first start.
check_user_folder() {
  local user=$1 folder=$work/$1/data/Beatsmith
  local ini=$folder/BEATSMITH.INI conf="$work/$1/config/Stickwerks Beatsmith.conf"
  [ -f "$ini" ] || { fail "$user: no $ini"; return; }
  [ "$(grep -c '=' "$ini")" -ge 19 ] || fail "$user: $ini lacks the first-run settings"
  grep -q "^lastfolder=$folder/MyMidi"$'\r'"$" "$ini" || fail "$user: lastfolder is not $folder/MyMidi"
  cmp -s "$folder/patterns.lst" "$prefix/share/beatsmith/patterns.lst" || fail "$user: patterns.lst not copied"
  for sample in "$prefix"/share/beatsmith/MyMidi/*; do
    cmp -s "$sample" "$folder/MyMidi/${sample##*/}" || fail "$user: ${sample##*/} not copied"
  done
  [ "$(realpath "$folder/BEATSMITH.EXE")" = "$prefix/libexec/beatsmith/BEATSMITH.EXE" ] ||
    fail "$user: $folder/BEATSMITH.EXE is not the installed compiler"
  [ "$(realpath "$folder/help.html")" = "$prefix/share/beatsmith/help.html" ] ||
    fail "$user: $folder/help.html is not the installed manual"
  [ "$(sed -n '1p' "$conf")" = "[General]" ] && grep -qx "ExeIniLocn=$folder" "$conf" ||
    fail "$user: ExeIniLocn is not $folder: $(cat "$conf")"
}

# A second start changes nothing in the user's folders.
check_second_start() {
  local user=$1
  shift
  snapshot "$work/$user/data" "$work/$user/config" >"$work/$user.before"
  "$@"
  snapshot "$work/$user/data" "$work/$user/config" >"$work/$user.after"
  diff -u "$work/$user.before" "$work/$user.after" >&2 || fail "$user: a second start changed the user's folders"
}

played() { grep -qx "$1" "$work/played" 2>/dev/null; }

# 1. The compiler first, from a terminal.
mkdir -p "$work/compiler/data" "$work/compiler/config"
folder=$work/compiler/data/Beatsmith
output=$(as_user compiler "$prefix/bin/beatsmith" 2>&1) || fail "beatsmith: $output"
grep -qx "Initialized: created $folder/BEATSMITH.INI" <<<"$output" || fail "beatsmith did not initialise: $output"
check_user_folder compiler
check_second_start compiler as_user compiler "$prefix/bin/beatsmith" >/dev/null
# It compiles with that folder's settings: its log file setting is honoured.
sed -i 's/^makelogfiles=False/makelogfiles=True/' "$folder/BEATSMITH.INI"
output=$(as_user compiler "$prefix/bin/beatsmith" -noplay "$folder/MyMidi/Rock Beat.drum" 2>&1)
grep -qx '\*\*\*   File Successfully created   \*\*\*' <<<"$output" || fail "the sample did not compile: $output"
[ -s "$folder/MyMidi/Rock Beat.mid" ] || fail "no Rock Beat.mid"
[ -s "$folder/MyMidi/Rock Beat.log" ] || fail "the compiler did not use $folder/BEATSMITH.INI"
# A tool finds the folder the compiler recorded; a relative name is taken
# from the caller's folder, and the status is the compile's.
(cd "$folder/MyMidi" && as_user compiler "$prefix/bin/cuebench" "Shuffle.drum" >/dev/null) ||
  fail "cuebench Shuffle.drum"
wait_for played "$folder/MyMidi/Shuffle.mid" || fail "cuebench did not compile in $folder"

# 2. Cuebench first, opening a .drum file as a file manager does.
cp "$prefix/share/beatsmith/MyMidi/Flams and Rolls.drum" "$work/Flams.drum"
as_user runner "$prefix/bin/cuebench" "$work/Flams.drum" >/dev/null || fail "cuebench FILE.drum"
wait_for played "$work/Flams.mid" || fail "cuebench FILE.drum did not compile and play"
check_user_folder runner
rm "$work/Flams.mid"
check_second_start runner as_user runner "$prefix/bin/cuebench" "$work/Flams.drum" >/dev/null
wait_for test -s "$work/Flams.mid" || fail "the second cuebench FILE.drum did not compile"

# 3. Gridcraft first: its window comes up on the new folder.
# Started by env itself (which becomes the program) so that its id is the
# window's; its output goes to a file, so that nothing holds the test's.
user_environment builder
env "${environment[@]}" "$prefix/bin/gridcraft" >"$work/gridcraft.out" 2>&1 &
pids+=($!)
# Its last write before the window shows: the default note limit.
wait_for grep -qs '^MaxGridcraftNotes=32' "$work/builder/data/Beatsmith/BEATSMITH.INI" ||
  fail "gridcraft did not start on the per-user folder"
kill "${pids[-1]}" 2>/dev/null
check_user_folder builder

snapshot "$prefix" >"$work/prefix.after"
diff -u "$work/prefix.before" "$work/prefix.after" >&2 || fail "something was written into the install tree"
exit $status
