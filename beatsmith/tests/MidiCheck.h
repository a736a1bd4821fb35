#pragma once
// Reading written MIDI files back with an independent reader (mido, run by
// /usr/bin/python3 through midicheck.py).
#include <QString>
#include <QStringList>

#include <vector>

struct MidiEvent {
    qint64 tick = 0;
    QString type; // mido's names: note_on, set_tempo, time_signature, ...
    int channel = -1;
    int note = -1;
    int velocity = -1;
    int program = -1;
    int tempo = -1; // microseconds per quarter note
    int numerator = -1;
    int denominator = -1;
};

struct MidiNote {
    qint64 tick;
    int note;
    int velocity;
    qint64 length; // ticks until its note off
    bool operator==(const MidiNote&) const = default;
};

struct MidiFileRead {
    bool ok = false;
    QString error; // mido's complaint, when not ok
    int type = -1;
    int ticksPerBeat = 0;
    std::vector<std::vector<MidiEvent>> tracks;

    std::vector<MidiEvent> eventsOfType(const QString& type) const;
    // Every sounding note of track 0 with its length; fails the test when a
    // note off is missing or a note starts again before its note off.
    std::vector<MidiNote> notes() const;
    // Tempo in beats per minute at each tempo event: (tick, bpm).
    std::vector<std::pair<qint64, int>> tempos() const;
};

MidiFileRead readMidiFile(const QString& path);
