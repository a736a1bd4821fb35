#!/bin/sh
# Compares BEATSMITH.EXE with csvmidi (midicsv) and abc2midi (abcmidi) on the
# same 200,000 drum notes, in one run: times, notes per second, ratios and
# peak memory.
#
# Usage: compare.sh [PATH/TO/BEATSMITH.EXE] [RUNS]
# Needs: python3, hyperfine, midicsv, abcmidi, GNU time (/usr/bin/time).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
compiler=${1:-"$here/../../build/Beatsmith/BEATSMITH.EXE"}
runs=${2:-20}
notes=200000

. "$here/compiler-folder.sh"
enter_compiler_folder compare.sh "$compiler" hyperfine csvmidi abc2midi midicsv /usr/bin/time python3
python3 "$here/make_inputs.py" "$work" "$notes"

# Every tool must really write all the notes.
./BEATSMITH.EXE -nowait -noplay bench.drum >/dev/null
csvmidi bench.csv bench-csv.mid
abc2midi bench.abc >/dev/null 2>&1
count_notes() { midicsv "$1" | grep -c 'Note_on_c, [0-9]*, [0-9]*, [1-9]' || true; }
ours=$(count_notes bench.mid)
csv=$(count_notes bench-csv.mid)
abc=0
for file in bench*.mid; do
    case $file in bench.mid|bench-csv.mid) continue ;; esac
    abc=$((abc + $(count_notes "$file")))
done
echo "notes written: BEATSMITH.EXE $ours, csvmidi $csv, abc2midi $abc (wanted $notes each)"

hyperfine -N --warmup 3 --runs "$runs" --export-json times.json \
    -n beatsmith "./BEATSMITH.EXE -nowait -noplay bench.drum" \
    -n csvmidi "csvmidi bench.csv bench-csv.mid" \
    -n abc2midi "abc2midi bench.abc" >/dev/null

peak() {
    best=0
    for i in 1 2 3; do
        kb=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1)
        [ "$kb" -gt "$best" ] && best=$kb
    done
    echo "$best"
}
peak_ours=$(peak ./BEATSMITH.EXE -nowait -noplay bench.drum)
peak_csv=$(peak csvmidi bench.csv bench-csv.mid)
peak_abc=$(peak abc2midi bench.abc)

python3 - "$notes" "$peak_ours" "$peak_csv" "$peak_abc" <<'PY'
import json
import sys

notes = int(sys.argv[1])
peaks = dict(zip(("beatsmith", "csvmidi", "abc2midi"), (int(v) for v in sys.argv[2:5])))
results = {r["command"]: r for r in json.load(open("times.json"))["results"]}
print("%-10s %10s %10s %10s %14s %10s" % ("tool", "median ms", "mean ms", "cpu ms", "notes/s", "peak MiB"))
for name in ("beatsmith", "csvmidi", "abc2midi"):
    r = results[name]
    cpu = (r["user"] + r["system"]) * 1000
    print("%-10s %10.1f %10.1f %10.1f %14.0f %10.1f" % (name, r["median"] * 1000, r["mean"] * 1000, cpu,
                                                        notes / r["median"], peaks[name] / 1024))
ours = results["beatsmith"]
for name in ("abc2midi", "csvmidi"):
    other = results[name]
    print("BEATSMITH.EXE over %s: %.2fx the notes per second by median wall time, %.2fx by CPU time"
          % (name, other["median"] / ours["median"], (other["user"] + other["system"]) / (ours["user"] + ours["system"])))
print("goal: at least 2x abc2midi, peak under 20 MiB")
PY
