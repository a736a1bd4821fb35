#!/usr/bin/env bash
# Builds the Debian package from a configured build folder, installs it with
# apt-get as a user would, and checks as an ordinary (non-root) user that it
# works: beatsmith --version, man beatsmith, the .drum file type, both desktop
# entries' commands (headless) with the per-user compiler folder, a sample
# compiled with Make & Play's command, and nothing written outside the
# user's home or into the package's files. Then it removes the package and
# the user again. Run as root on Debian 12.
# Usage: scripts/check-package.sh [BUILD_DIR]      (default: build)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
build=$(realpath "${1:-build}")
user=beatsmith-check
[ "$(id -u)" -eq 0 ] || { echo "run as root" >&2; exit 2; }
id "$user" >/dev/null 2>&1 && { echo "the user $user exists already; remove it first" >&2; exit 2; }
dpkg-query -W -f='${Status}' beatsmith 2>/dev/null | grep -q "ok installed" &&
  { echo "the package beatsmith is installed already; purge it first" >&2; exit 2; }

status=0
step() { echo "== $*"; }
fail() {
  echo "FAIL: $*" >&2
  status=1
}

# What packaging and the checks need: dpkg-shlibdeps and file for cpack, man
# for the manual page, gio for the file type.
missing=()
for p in dpkg-dev file man-db libglib2.0-bin; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  step "installing ${missing[*]} for the check"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" || exit 1
fi

step "cpack -G DEB in $build"
(cd "$build" && cpack -G DEB) || exit 1
deb=$(ls -t "$build"/beatsmith_*.deb | head -n 1)
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends Suggests Installed-Size

step "apt-get install $deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" || exit 1

# Waits until the process of that id has ended (at most a minute).
wait_gone() {
  for _ in $(seq 600); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# Ends processes by their ids and waits for them: SIGTERM, then SIGKILL for
# those that stay. Fails when one is still there.
end_processes() {
  (($#)) || return 0
  kill "$@" 2>/dev/null
  local pid
  for pid in "$@"; do
    wait_gone "$pid" || kill -KILL "$pid" 2>/dev/null
  done
  for pid in "$@"; do
    wait_gone "$pid" || fail "process $pid did not end"
  done
}

cleanup() {
  local code=$?
  step "removing the user and the package"
  # Whatever the checks started as the user and left running (a player the
  # compiler started, say); userdel refuses a user who still has processes.
  local -a left
  read -r -a left <<<"$(ps -o pid= -u "$user" 2>/dev/null | tr '\n' ' ')"
  end_processes "${left[@]}"
  userdel -r "$user" || fail "userdel -r $user failed"
  id "$user" >/dev/null 2>&1 && fail "the user $user is still there"
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq beatsmith >/dev/null || fail "apt-get purge beatsmith failed"
  dpkg-query -W -f='${Status}' beatsmith 2>/dev/null | grep -q "ok installed" && fail "beatsmith is still installed"
  ((status == 0)) || code=1
  ((code == 0)) && echo "== all checks passed" || echo "== some checks FAILED"
  exit "$code"
}
trap cleanup EXIT
useradd -m -s /bin/bash "$user" || exit 1
home=$(getent passwd "$user" | cut -d: -f6)
folder=$home/.local/share/Beatsmith
conf="$home/.config/Stickwerks Beatsmith.conf"

# As the user, in a plain environment of their own (no desktop session:
# the windows are drawn offscreen).
as_user() {
  runuser -u "$user" -- env -i HOME="$home" USER="$user" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
    XDG_RUNTIME_DIR="$home/.runtime" QT_QPA_PLATFORM=offscreen "$@"
}
as_user mkdir -m 700 "$home/.runtime"

# Waits for a command to succeed (at most a minute).
wait_for() {
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Starts a program as the user in the background and sets `started` to the
# program's own process id: `$!` would be this shell's child, which runs
# runuser, which runs the program as a child of its own, so ending `$!`
# would leave the program running.
started=
start_as_user() {
  local pidfile="$home/.started-pid"
  rm -f "$pidfile"
  # shellcheck disable=SC2016 # $$ and $@ are the user's shell's
  as_user sh -c 'echo $$ >"$0.new" && mv "$0.new" "$0" && exec "$@"' "$pidfile" "$@" &
  started=
  if wait_for test -s "$pidfile"; then
    started=$(cat "$pidfile")
  else
    fail "$1 did not start"
  fi
  rm -f "$pidfile"
}

# Ends the program start_as_user started, by its id, and waits for it.
stop_started() {
  [ -n "$started" ] && end_processes "$started"
  wait 2>/dev/null # the background job that ran runuser
  started=
}

step "beatsmith --version"
as_user beatsmith --version || fail "beatsmith --version"
as_user beatsmith --version | grep -q '^BEATSMITH.EXE [0-9]' || fail "beatsmith --version prints no version"
[ -e "$folder" ] && fail "--version set up a compiler folder"

step "man beatsmith"
as_user env MANPAGER=cat MANWIDTH=80 man beatsmith 2>&1 | head -n 8
as_user env MANPAGER=cat man beatsmith 2>/dev/null | grep -q 'beatsmith, BEATSMITH.EXE' || fail "man beatsmith"
for page in cuebench gridcraft; do
  as_user env MANPAGER=cat man "$page" >/dev/null 2>&1 || fail "man $page"
done

step "the .drum file type"
# (An empty file would be inode/x-empty, whatever its name.)
as_user sh -c 'printf "RAW [x]=48\n[x]\n" >"$HOME/x.drum"'
# As a desktop session asks (GNOME's way, gio): without one, xdg-mime falls
# back to file(1), which knows no shared MIME database.
type=$(as_user env XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$home/x.drum" 2>/dev/null)
echo "x.drum: $type; opened with $(as_user xdg-mime query default text/x-drum-pattern 2>/dev/null)"
[ "$type" = "text/x-drum-pattern" ] || fail "x.drum is $type"
as_user rm "$home/x.drum"

# An entry's command as a launcher runs it without a file: the field codes dropped.
exec_of() { sed -n 's/^Exec=//p' "/usr/share/applications/io.github.stickwerks.$1.desktop" | sed 's/ *%[fFuU]//g'; }

step "Gridcraft's entry: $(exec_of Gridcraft) (first start: sets up $folder)"
read -r -a gridcraft <<<"$(exec_of Gridcraft)"
start_as_user "${gridcraft[@]}"
# Its last write before the window shows: the default note limit.
wait_for grep -qs '^MaxGridcraftNotes=32' "$folder/BEATSMITH.INI" || fail "Gridcraft did not start on $folder"
sleep 1
if [ -z "$started" ] || ! kill -0 "$started" 2>/dev/null; then fail "Gridcraft ended instead of showing its window"; fi
stop_started
grep -qx "ExeIniLocn=$folder" "$conf" || fail "ExeIniLocn does not name $folder"
ls -l "$folder" "$folder/MyMidi"
cat "$conf"

step "Cuebench's entry without a file: $(exec_of Cuebench)"
read -r -a cuebench <<<"$(exec_of Cuebench)"
before=$(cd "$folder" && find . -printf '%p %s %T@ %l\n' | sort)
start_as_user "${cuebench[@]}"
sleep 2
if [ -z "$started" ] || ! kill -0 "$started" 2>/dev/null; then fail "Cuebench ended instead of showing its window"; fi
stop_started
after=$(cd "$folder" && find . -printf '%p %s %T@ %l\n' | sort)
[ "$before" = "$after" ] || fail "a later start changed the compiler folder"

sample="$folder/MyMidi/Rock Beat.drum"
step "Make & Play's command on $sample"
(cd "$folder" && as_user ./BEATSMITH.EXE -nowait -noplay "$sample") | tee "$home/.make-and-play"
grep -q '^\*\*\*   File Successfully created   \*\*\*$' "$home/.make-and-play" || fail "the sample did not compile"
[ -s "${sample%.drum}.mid" ] || fail "no ${sample%.drum}.mid"

step "Cuebench's entry with a file (a file manager's open): ${cuebench[*]} \"$folder/MyMidi/Shuffle.drum\""
as_user "${cuebench[@]}" "$folder/MyMidi/Shuffle.drum" || fail "cuebench FILE.drum"
wait_for test -s "$folder/MyMidi/Shuffle.mid" || fail "cuebench FILE.drum compiled nothing"

step "nothing written outside $home or into the package's files"
written=$(find / -xdev \( -path /proc -o -path /sys -o -path "$home" \) -prune -o -user "$user" -print 2>/dev/null)
[ -z "$written" ] || fail "the user wrote outside the home: $written"
verify=$(dpkg --verify beatsmith)
[ -z "$verify" ] || fail "the package's files changed: $verify"

# The cleanup (on exit) ends what is left, removes the user and the package,
# and says whether all checks passed.
exit $status
