#!/usr/bin/python3
"""Reads a MIDI file with mido (a reader this project did not write) and
prints its events as JSON, with absolute ticks. Fails when mido refuses the
file or a track does not end with End of Track."""
import json
import sys

import mido


def main(path):
    midi = mido.MidiFile(path, clip=False)
    tracks = []
    for number, track in enumerate(midi.tracks):
        if not track or track[-1].type != "end_of_track":
            sys.exit("track %d does not end with End of Track" % number)
        if sum(1 for message in track if message.type == "end_of_track") != 1:
            sys.exit("track %d holds more than one End of Track" % number)
        tick = 0
        events = []
        for message in track:
            tick += message.time
            event = {"tick": tick, "type": message.type}
            for field in ("channel", "note", "velocity", "program", "tempo", "numerator", "denominator", "name"):
                if hasattr(message, field):
                    event[field] = getattr(message, field)
            events.append(event)
        tracks.append(events)
    json.dump({"type": midi.type, "ticksPerBeat": midi.ticks_per_beat, "tracks": tracks}, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
