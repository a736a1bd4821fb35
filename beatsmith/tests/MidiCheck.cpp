/*
 * Reads a written MIDI file back through a Python script run by /usr/bin/python3 and turns its
 * JSON output into a MidiFileRead. readMidiFile builds one list of MidiEvent per track, with -1
 * for each field the JSON leaves out; eventsOfType collects events of one type from every track,
 * tempos() turns each tempo event into whole beats per minute, and notes() pairs note ons with
 * note offs in the first track, failing the current test on unpaired notes.
 */
#include "beatsmith/tests/MidiCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>

MidiFileRead readMidiFile(const QString& path)
{
    MidiFileRead read;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(BEATSMITH_MIDICHECK), path});
    // The script must end normally with exit code 0 within 30 seconds; otherwise its standard
    // error becomes the error, and ok stays false with no tracks.
    if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        read.error = QString::fromUtf8(python.readAllStandardError());
        return read;
    }
    const QJsonObject root = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    // -1 marks a missing field, as in the defaults of MidiEvent.
    read.type = root.value(QStringLiteral("type")).toInt(-1);
    read.ticksPerBeat = root.value(QStringLiteral("ticksPerBeat")).toInt();
    for (const QJsonValue track : root.value(QStringLiteral("tracks")).toArray()) {
        std::vector<MidiEvent> events;
        for (const QJsonValue value : track.toArray()) {
            const QJsonObject object = value.toObject();
            MidiEvent event;
            event.tick = object.value(QStringLiteral("tick")).toInteger();
            event.type = object.value(QStringLiteral("type")).toString();
            event.channel = object.value(QStringLiteral("channel")).toInt(-1);
            event.note = object.value(QStringLiteral("note")).toInt(-1);
            event.velocity = object.value(QStringLiteral("velocity")).toInt(-1);
            event.program = object.value(QStringLiteral("program")).toInt(-1);
            event.tempo = object.value(QStringLiteral("tempo")).toInt(-1);
            event.numerator = object.value(QStringLiteral("numerator")).toInt(-1);
            event.denominator = object.value(QStringLiteral("denominator")).toInt(-1);
            events.push_back(event);
        }
        read.tracks.push_back(std::move(events));
    }
    read.ok = true;
    return read;
}

// Events come track by track, each track in its own order; across tracks they are not merged by
// tick.
std::vector<MidiEvent> MidiFileRead::eventsOfType(const QString& wanted) const
{
    std::vector<MidiEvent> result;
    for (const auto& track : tracks) {
        for (const MidiEvent& event : track) {
            if (event.type == wanted)
                result.push_back(event);
        }
    }
    return result;
}

// sounding maps a key to its open entry in result, whose length stays -1 until its note off; for a
// note on at tick 0 and its note off at 120, the entry gets length 120.
std::vector<MidiNote> MidiFileRead::notes() const
{
    std::vector<MidiNote> result;
    std::map<int, std::size_t> sounding; // key -> index in result
    // With no tracks the loop runs over an empty list, and the result is empty.
    for (const MidiEvent& event : tracks.empty() ? std::vector<MidiEvent>() : tracks.front()) {
        if (event.type != QLatin1String("note_on") && event.type != QLatin1String("note_off"))
            continue;
        // MIDI counts channels from 0, so channel 9 here is channel 10.
        EXPECT_EQ(event.channel, 9) << "every note is on MIDI channel 10";
        // A note_on with velocity 0 is a note off, as MIDI allows.
        const bool on = event.type == QLatin1String("note_on") && event.velocity > 0;
        const auto found = sounding.find(event.note);
        if (on) {
            EXPECT_EQ(found, sounding.end())
                << "note " << event.note << " starts again at tick " << event.tick << " before its note off";
            // A note started again before its note off replaces the open entry, so the earlier
            // entry keeps length -1.
            sounding[event.note] = result.size();
            result.push_back({event.tick, event.note, event.velocity, -1});
        } else {
            EXPECT_NE(found, sounding.end()) << "note off without a note at tick " << event.tick;
            if (found != sounding.end()) {
                result[found->second].length = event.tick - result[found->second].tick;
                sounding.erase(found);
            }
        }
    }
    EXPECT_TRUE(sounding.empty()) << "a note is never switched off";
    return result;
}

std::vector<std::pair<qint64, int>> MidiFileRead::tempos() const
{
    std::vector<std::pair<qint64, int>> result;
    for (const MidiEvent& event : eventsOfType(QStringLiteral("set_tempo")))
        result.emplace_back(event.tick, (60000000 + event.tempo / 2) / event.tempo);
    return result;
}
