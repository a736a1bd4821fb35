#!/bin/sh
# Stops writers the hard way and checks that no temporary file is left:
# COUNT compiles killed with SIGKILL, then COUNT stopped with SIGTERM, each
# while it writes a large song, and COUNT INI writers killed with SIGKILL
# while they write a large BEATSMITH.INI, then one more INI write. Each
# writer is stopped as soon as its temporary file is there.
#
# Usage: kill_probe.sh BEATSMITH.EXE INI_WRITER [COUNT]    (COUNT: 100)
# e.g.   beatsmith/bench/kill_probe.sh build/Beatsmith/BEATSMITH.EXE build/support/ini_writer
set -eu
compiler=$1
writer=$2
count=${3:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Whether process $1 is still at work (not ended, not a zombie).
running() {
    state=Z
    [ -r "/proc/$1/stat" ] && read -r _ _ state _ <"/proc/$1/stat" 2>/dev/null
    [ "$state" != Z ]
}

# Waits while process $1 runs until a file matches the pattern $2 that is
# not among the names $3 (those there before it started); false when the
# process ended first.
appears() {
    while running "$1"; do
        for file in $2; do
            [ -e "$file" ] && case " $3 " in *" $file "*) ;; *) return 0 ;; esac
        done
    done
    return 1
}

left() {
    find "$1" -maxdepth 1 -name "$2" | wc -l
}

repeat() {
    yes "$1" | head -n "$2" | tr -d '\n'
}

failures=0
check() { # what, found, wanted
    if [ "$2" = "$3" ]; then
        echo "ok: $1: $2"
    else
        echo "FAILED: $1: $2 (wanted $3)"
        failures=$((failures + 1))
    fi
}

# The compiler, in a folder of its own; its first run creates its INI.
cp "$compiler" "$work/BEATSMITH.EXE"
"$work/BEATSMITH.EXE" >/dev/null
# About 100 MB of MIDI: long enough to write that its temporary file is seen.
{
    printf 'SET REPEATS=99\nRAW [a]=48%s\n' "$(repeat ,45 999)"
    yes '[a]' | head -n 170
} >"$work/song.drum"

# Runs the command "$@" $count times, each stopped with signal $1 as soon
# as a new file matching $3 is in the folder $2; prints in how many rounds
# such a file was there right after, the most seen after one round, and how
# many runs ended otherwise than by the signal.
stop_rounds() {
    signal=$1
    folder=$2
    pattern=$3
    shift 3
    kept=0
    most=0
    others=0
    round=0
    while [ "$round" -lt "$count" ]; do
        before=$(echo "$folder"/$pattern)
        "$@" >/dev/null &
        pid=$!
        appears "$pid" "$folder/$pattern" "$before" && kill "-$signal" "$pid"
        status=0
        wait "$pid" 2>/dev/null || status=$?
        [ "$status" -gt 128 ] || others=$((others + 1))
        now=$(left "$folder" "$pattern")
        [ "$now" -eq 0 ] || kept=$((kept + 1))
        [ "$now" -le "$most" ] || most=$now
        round=$((round + 1))
    done
    echo "$kept $most $others"
}

start=$(date +%s.%N)
set -- $(stop_rounds KILL "$work" 'song.mid.tmp-*' "$work/BEATSMITH.EXE" -nowait -noplay "$work/song.drum")
check "compiles killed by SIGKILL that ended otherwise" "$3" 0
check "SIGKILLed compiles that left a temporary file" "$1" "$count"
check "most temporary files after one (each compile clears the one before)" "$2" 1
set -- $(stop_rounds TERM "$work" 'song.mid.tmp-*' "$work/BEATSMITH.EXE" -nowait -noplay "$work/song.drum")
check "compiles stopped by SIGTERM that ended otherwise" "$3" 0
check "SIGTERMed compiles that left a temporary file" "$1" 0
check "temporary .mid files left at the end" "$(left "$work" 'song.mid.tmp-*')" 0

# INI writers: a large INI keeps each write's temporary file there long
# enough to be seen.
mkdir "$work/ini"
ini="$work/ini/BEATSMITH.INI"
{
    printf '[program]\r\nkeep=me\r\n'
    yes '; padding' | head -n 800000 | sed 's/$/\r/'
} >"$ini"
cp "$ini" "$work/original.ini"
set -- $(stop_rounds KILL "$work/ini" 'BEATSMITH.INI.tmp-*' "$writer" "$ini" probe 1000000)
# A write may just end between the sight of its file and the kill.
echo "SIGKILLed INI writers that left a temporary file: $1 of $count"
check "at most one temporary INI file after a kill (each write clears the one before)" \
    "$([ "$2" -le 1 ] && echo yes || echo "no: $2")" yes
"$writer" "$ini" final 1
check "temporary INI files left after one more write" "$(left "$work/ini" 'BEATSMITH.INI.tmp-*')" 0
check "the INI starts as it did" "$(cmp -s -n "$(wc -c <"$work/original.ini")" "$ini" "$work/original.ini" && echo yes || echo no)" yes
check "the last write's section ends the INI" "$(tail -n 2 "$ini" | tr -d '\r' | tr '\n' ' ')" "[final] key0=0 "
echo "time: $(awk -v start="$start" -v end="$(date +%s.%N)" 'BEGIN { printf "%.1f", end - start }') s"
[ "$failures" -eq 0 ]
