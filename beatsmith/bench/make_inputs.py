#!/usr/bin/python3
"""Writes the same drum notes three ways: as a .drum file for BEATSMITH.EXE,
as CSV for csvmidi and as ABC for abc2midi (20 tunes, since abc2midi stops
near 48,000 notes per output file).

Usage: make_inputs.py OUTPUT_FOLDER [NOTE_COUNT]
"""
import os
import sys

folder = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 200000
os.makedirs(folder, exist_ok=True)

# One voice per note so every token is exactly one MIDI note: voice letter,
# its drum (the compiler's default voices) and the ABC note of that pitch.
VOICES = [("A", 40, "E,"), ("B", 35, "B,,,"), ("C", 42, "^F,"), ("D", 46, "^A,")]
RUDIMENT_NOTES = 1000
TUNES = 20
SIXTEENTH = 120  # ticks at 480 per quarter


def note(i):
    letter, drum, abc = VOICES[i % len(VOICES)]
    volume = 1 + (i * 7) % 9
    return letter, drum, abc, volume


def velocity(volume):
    return (volume * 127 + 4) // 9


with open(os.path.join(folder, "bench.drum"), "w", newline="\r\n") as out:
    out.write("' %d sixteenth notes, one voice each\n" % count)
    out.write("SET TRACKVOICES(1)=40,35,42,46,50,45\n")
    out.write("SET TEMPO=120;SET REPEATS=1;SET TEMPOCHANGE=0;SET TIMESIG=4/4\n")
    out.write("SET PLAYBEAT=NO;SET PLAYBAR=NO;SET INTRO=;SET TRANSITION=\n")
    names = []
    for start in range(0, count, RUDIMENT_NOTES):
        tokens = []
        for i in range(start, min(count, start + RUDIMENT_NOTES)):
            letter, _, _, volume = note(i)
            tokens.append("4%d" % volume + ("" if letter == "A" else ">" + letter))
        name = "r%d" % (start // RUDIMENT_NOTES)
        names.append(name)
        out.write("RAW [%s]=%s\n" % (name, ",".join(tokens)))
    for start in range(0, len(names), 20):
        out.write(" ".join("[%s]" % n for n in names[start:start + 20]) + "\n")

with open(os.path.join(folder, "bench.csv"), "w") as out:
    out.write("0, 0, Header, 0, 1, 480\n1, 0, Start_track\n1, 0, Tempo, 500000\n")
    tick = 0
    for i in range(count):
        _, drum, _, volume = note(i)
        out.write("1, %d, Note_on_c, 9, %d, %d\n" % (tick, drum, velocity(volume)))
        out.write("1, %d, Note_off_c, 9, %d, 0\n" % (tick + 30, drum))
        tick += SIXTEENTH
    out.write("1, %d, End_track\n0, 0, End_of_file\n" % tick)

per_tune = count // TUNES
with open(os.path.join(folder, "bench.abc"), "w") as out:
    for tune in range(TUNES):
        out.write("X:%d\nT:bench %d\nM:4/4\nL:1/16\nQ:1/4=120\nK:C\n%%%%MIDI channel 10\n" % (tune + 1, tune + 1))
        line = []
        for i in range(tune * per_tune, (tune + 1) * per_tune):
            _, _, abc, _ = note(i)
            line.append(abc)
            if len(line) == 16:
                out.write("".join(line) + "|\n")
                line = []
        if line:
            out.write("".join(line) + "|\n")
        out.write("\n")
