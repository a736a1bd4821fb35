#!/bin/sh
# The compiler's bounds, timed and measured with GNU time: memory that does
# not grow with REPEATS, a huge song refused at once, and a file of bad lines
# that costs about what a good file of the same size costs. Prints the median
# wall time, CPU time and peak memory of RUNS runs of each, and whether each
# goal is met (status 1 when one is not).
#
# Usage: limits.sh [PATH/TO/BEATSMITH.EXE] [RUNS] [ERROR_LINES]
# Needs: python3, GNU time (/usr/bin/time). Writes about 700 MB of inputs to a
# temporary folder (25,000,000 lines of 13 bytes, twice).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
compiler=${1:-"$here/../../build/Beatsmith/BEATSMITH.EXE"}
runs=${2:-5}
error_lines=${3:-25000000}

. "$here/compiler-folder.sh"
enter_compiler_folder limits.sh "$compiler" /usr/bin/time python3

python3 - "$error_lines" <<'PY'
import sys

error_lines = int(sys.argv[1])


def play_lines(name, size):
    """`size` bytes of plays of [name], a thousand to a line."""
    token = "[%s] " % name
    count = size // len(token)
    lines = [token * min(1000, count - start) for start in range(0, count, 1000)]
    return "\n".join(lines) + "\n"


# 5 MB of play names, each a one-note rudiment: with long names the song fits
# the limit at 99 repeats too; with the shortest names (the 1.3 million plays
# that once took 4.2 GB) 99 repeats are past it and refused.
name = "a-rudiment-with-a-long-descriptive-name"
for repeats in (1, 99):
    with open("plays-%d.drum" % repeats, "w") as out:
        out.write("SET REPEATS=%d\nRAW [%s]=48\n" % (repeats, name) + play_lines(name, 5000000))
with open("short-99.drum", "w") as out:
    out.write("SET REPEATS=99\nRAW [a]=48\n" + play_lines("a", 5000000))

# About 1 GB of MIDI: 1,000 notes played 1,700 times, 99 times over.
with open("huge.drum", "w") as out:
    out.write("SET REPEATS=99\nRAW [r]=" + ",".join(["48"] * 1000) + "\n" + play_lines("r", 1700 * 4))

# The same number of lines of the same length, every one good or every one bad.
for name, line in (("good", "SET TEMPO=90\n"), ("bad", "SET TEMPO=9x\n")):
    with open(name + ".drum", "w") as out:
        out.write("RAW [a]=48\n[a]\n")
        chunk = line * 100000
        for _ in range(error_lines // 100000):
            out.write(chunk)
        out.write(line * (error_lines % 100000))
PY

# One line per run: wall seconds, CPU seconds, peak KB, exit status. The
# inputs take turns, so that a busy machine slows them alike.
measure() {
    name=$1
    /usr/bin/time -o "$name.time" -f "%e %U %S %M" ./BEATSMITH.EXE -nowait -noplay "$name.drum" >"$name.out" &&
        status=0 || status=$?
    echo "$(tail -n 1 "$name.time") $status" >>"$name.times"
    rm -f "$name.mid"
}

inputs="plays-1 plays-99 short-99 huge good bad"
for name in $inputs; do
    : >"$name.times"
done
i=0
while [ "$i" -lt "$runs" ]; do
    for name in $inputs; do
        measure "$name"
    done
    i=$((i + 1))
done
# The refused song left nothing behind: no .mid and no temporary file.
leftovers=$(find . -name 'huge.mid*' | wc -l)
echo "huge.drum: $(cut -d: -f2- huge.out)"

python3 - "$leftovers" <<'PY'
import statistics
import sys

leftovers = int(sys.argv[1])
rows = {}
print("%-9s %10s %10s %10s %7s" % ("input", "wall s", "cpu s", "peak MB", "status"))
for name in ("plays-1", "plays-99", "short-99", "huge", "good", "bad"):
    runs = [line.split() for line in open(name + ".times")]
    wall = statistics.median(float(r[0]) for r in runs)
    cpu = statistics.median(float(r[1]) + float(r[2]) for r in runs)
    peak = statistics.median(int(r[3]) for r in runs) / 1024
    status = sorted({int(r[4]) for r in runs})
    rows[name] = (wall, cpu, peak, status)
    print("%-9s %10.3f %10.3f %10.1f %7s" % (name, wall, cpu, peak, ",".join(map(str, status))))

print("medians of %d runs; plays-*: 5 MB of play names, REPEATS=1 and 99; short-99: the same size of the"
      " shortest names, past the limit; huge: about 1 GB of MIDI; good/bad: as many SET lines, all good"
      " or all bad" % len(runs))
goals = [
    ("5 MB of play names with REPEATS=99 compiles in under 100 MB",
     rows["plays-99"][3] == [0] and rows["plays-99"][2] < 100),
    ("its peak memory is that of REPEATS=1 (ratio %.2f)" % (rows["plays-99"][2] / rows["plays-1"][2]),
     rows["plays-99"][2] <= rows["plays-1"][2] * 1.1 + 1),
    ("the shortest names at REPEATS=99 are refused in under 100 MB",
     rows["short-99"][3] == [1] and rows["short-99"][2] < 100),
    ("a 1 GB song is refused in under 1 s, leaving no file", rows["huge"][3] == [1] and rows["huge"][0] < 1
     and leftovers == 0),
    ("bad lines take the memory of good ones (ratio %.2f)" % (rows["bad"][2] / rows["good"][2]),
     rows["bad"][2] <= rows["good"][2] * 1.1 + 1),
    ("and about their time (CPU ratio %.2f, wall %.2f)" % (rows["bad"][1] / rows["good"][1],
                                                         rows["bad"][0] / rows["good"][0]),
     rows["bad"][1] <= rows["good"][1] * 1.5),
]
missed = 0
for text, met in goals:
    print(("met:    " if met else "MISSED: ") + text)
    missed += not met
sys.exit(1 if missed else 0)
PY
