#include "SongCompiler.h"

#include "MidiTrack.h"

#include <algorithm>

namespace {
constexpr int kTypeTicks[10] = {0, 480, 240, 160, 120, 80, 60, 40, 96, 72};

struct Segment {
    std::span<const PackedNote> notes;
    const DrumVoices* voices = nullptr;
    std::optional<int> tempo; // a tempo change where the segment starts
};

// Holds the events that may still be overtaken by a later note (a flam's
// grace note leads its stroke) and writes them in tick order. At one tick,
// note offs come first, then tempo, then note ons.
class EventQueue {
public:
    explicit EventQueue(MidiTrack& track) : m_track(track) {}

    void tempo(std::uint64_t tick, int beatsPerMinute)
    {
        insert({tick, kTempo, 0, 0, beatsPerMinute, tick});
    }

    // One sounding of `key` from `onTick` to `offTick`. A note of the same
    // key still sounding is cut where this one starts; two at the same tick
    // become one, the louder.
    void note(std::uint64_t onTick, std::uint64_t offTick, std::uint8_t key, std::uint8_t velocity)
    {
        std::size_t sounding = m_pending.size();
        for (std::size_t i = 0; i < m_pending.size(); ++i) {
            Event& event = m_pending[i];
            if (event.order != kOff || event.key != key)
                continue;
            if (event.onTick == onTick) { // the same stroke twice
                mergeOn(onTick, key, velocity);
                if (offTick > event.tick)
                    moveOff(i, offTick);
                return;
            }
            if (event.onTick > onTick)
                offTick = std::min(offTick, event.onTick);
            else if (event.tick > onTick)
                sounding = i; // at most one: an earlier note of this key was cut already
        }
        if (sounding < m_pending.size())
            moveOff(sounding, onTick);
        insert({onTick, kOn, key, velocity, 0, onTick});
        insert({std::max(offTick, onTick + 1), kOff, key, 0, 0, onTick});
    }

    // Writes every event before `tick`: nothing later can come before it.
    void flushBefore(std::uint64_t tick)
    {
        std::size_t count = 0;
        while (count < m_pending.size() && m_pending[count].tick < tick)
            write(m_pending[count++]);
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(count));
    }

    std::uint64_t flushAll()
    {
        std::uint64_t last = 0;
        for (const Event& event : m_pending) {
            write(event);
            last = event.tick;
        }
        m_pending.clear();
        return last;
    }

private:
    enum Order : std::uint8_t { kOff, kTempo, kOn };
    struct Event {
        std::uint64_t tick;
        Order order;
        std::uint8_t key;
        std::uint8_t velocity;
        int tempo;
        std::uint64_t onTick; // for a note off: where its note started
    };

    static bool before(const Event& a, const Event& b)
    {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    }

    void insert(const Event& event)
    {
        auto place = m_pending.end();
        while (place != m_pending.begin() && before(event, *(place - 1)))
            --place;
        m_pending.insert(place, event);
    }

    void moveOff(std::size_t index, std::uint64_t tick)
    {
        Event event = m_pending[index];
        m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(index));
        event.tick = tick;
        insert(event);
    }

    void mergeOn(std::uint64_t tick, std::uint8_t key, std::uint8_t velocity)
    {
        for (Event& event : m_pending) {
            if (event.order == kOn && event.key == key && event.tick == tick)
                event.velocity = std::max(event.velocity, velocity);
        }
    }

    void write(const Event& event)
    {
        if (event.order == kTempo)
            m_track.tempo(event.tick, event.tempo);
        else
            m_track.note(event.tick, event.key, event.order == kOn ? event.velocity : 0);
    }

    MidiTrack& m_track;
    std::vector<Event> m_pending;
};

class SongWriter {
public:
    SongWriter(const DrumSettings& settings, MidiTrack& track) : m_settings(settings), m_queue(track)
    {
        const TimeSignature meter = settings.timeSignature.value_or(TimeSignature{});
        m_beatTicks = static_cast<std::uint64_t>(4 * kTicksPerQuarter / meter.denominator);
        m_barTicks = m_beatTicks * static_cast<std::uint64_t>(meter.numerator);
        for (int type = 0; type < 16; ++type)
            m_ticks[type] = noteTicks(type, settings);
        for (int volume = 0; volume < 16; ++volume)
            m_velocities[volume] = velocityOf(volume);
    }

    void segment(const Segment& segment)
    {
        if (segment.tempo)
            m_queue.tempo(m_tick, *segment.tempo);
        for (PackedNote note : segment.notes)
            play(note, *segment.voices);
    }

    std::uint64_t finish()
    {
        addClicksBefore(m_tick);
        return std::max(m_queue.flushAll(), m_tick);
    }

private:
    void play(PackedNote note, const DrumVoices& voices)
    {
        const int ticks = m_ticks[note.type()];
        const std::uint64_t tick = m_tick;
        // A grace note leads by at most half the previous note, so events
        // stay in order; the song's first note has no room before it.
        const std::uint64_t lead = note.flammed() && m_settings.flamRelease
            ? std::min<std::uint64_t>(kFlamTicks, m_previousTicks / 2)
            : 0;
        addClicksBefore(tick - lead + 1);
        m_queue.flushBefore(tick - lead);
        m_previousTicks = static_cast<std::uint64_t>(ticks);
        m_tick += static_cast<std::uint64_t>(ticks);
        if (note.volume() == 0 || note.voices() == 0)
            return;

        const std::uint8_t velocity = m_velocities[note.volume()];
        const std::uint64_t gate = m_settings.releasePattern ? static_cast<std::uint64_t>(ticks)
                                                             : std::min(ticks, kShortGateTicks);
        std::uint64_t strokeTick = tick;
        std::uint64_t graceTick = tick;
        if (note.flammed()) {
            if (lead > 0)
                graceTick = tick - lead;
            else // the grace note takes the beat and the stroke follows
                strokeTick = tick + static_cast<std::uint64_t>(std::min(kFlamTicks, ticks / 2));
        }
        const bool hasGrace = note.flammed() && graceTick < strokeTick;
        const std::uint8_t graceVelocity = static_cast<std::uint8_t>(std::max(1, (velocity + 1) / 2));

        std::uint8_t played[6];
        int playedCount = 0;
        for (int voice = 0; voice < 6; ++voice) {
            if (!(note.voices() & (1 << voice)))
                continue;
            const std::uint8_t key = voices[static_cast<std::size_t>(voice)];
            if (std::find(played, played + playedCount, key) != played + playedCount)
                continue; // two voices on one drum sound once
            played[playedCount++] = key;
            if (hasGrace)
                m_queue.note(graceTick, strokeTick, key, graceVelocity);
            m_queue.note(strokeTick, std::max(tick + gate, strokeTick + 1), key, velocity);
        }
    }

    // Metronome clicks: the bar voice on each bar's first beat, the beat
    // voice on the other beats (on every beat when bars are not clicked).
    void addClicksBefore(std::uint64_t tick)
    {
        if (!m_settings.playBeat && !m_settings.playBar)
            return;
        for (; m_nextClick < tick; m_nextClick += m_beatTicks) {
            const bool barStart = m_nextClick % m_barTicks == 0;
            const std::uint64_t off = m_nextClick + std::min<std::uint64_t>(kShortGateTicks, m_beatTicks);
            if (barStart && m_settings.playBar)
                m_queue.note(m_nextClick, off, m_settings.voiceBar, kBarClickVelocity);
            else if (m_settings.playBeat)
                m_queue.note(m_nextClick, off, m_settings.voiceBeat, kBeatClickVelocity);
        }
    }

    const DrumSettings& m_settings;
    EventQueue m_queue;
    std::uint64_t m_tick = 0;
    std::uint64_t m_previousTicks = 0;
    std::uint64_t m_beatTicks = kTicksPerQuarter;
    std::uint64_t m_barTicks = 4 * kTicksPerQuarter;
    std::uint64_t m_nextClick = 0;
    int m_ticks[16];
    std::uint8_t m_velocities[16];
};
} // namespace

int noteTicks(int type, const DrumSettings& settings)
{
    if (type >= 1 && type <= 9)
        return kTypeTicks[type];
    if (type >= 10 && type <= 15)
        return settings.oddTicks[static_cast<std::size_t>(type - 10)];
    return 0;
}

std::uint8_t velocityOf(int volume)
{
    return static_cast<std::uint8_t>((std::clamp(volume, 0, 9) * 127 + 4) / 9);
}

std::string tempoRangeProblem(const DrumSettings& settings)
{
    const int last = settings.tempo + (settings.repeats - 1) * settings.tempoChange;
    if (last >= kMinTempo && last <= kMaxTempo)
        return {};
    return "the tempo reaches " + std::to_string(last) + " at repeat " + std::to_string(settings.repeats)
        + " (TEMPO " + std::to_string(settings.tempo) + ", TEMPOCHANGE " + std::to_string(settings.tempoChange)
        + "); it has to stay from " + std::to_string(kMinTempo) + " to " + std::to_string(kMaxTempo);
}

std::vector<std::uint8_t> compileSong(const DrumProgram& program, const DrumSettings& settings,
                                      const SongParts& parts, std::string_view trackName)
{
    MidiBytesSink sink;
    compileSong(program, settings, parts, trackName, sink);
    return std::move(sink.bytes);
}

bool compileSong(const DrumProgram& program, const DrumSettings& settings, const SongParts& parts,
                 std::string_view trackName, MidiSink& sink)
{
    std::vector<Segment> segments;
    auto add = [&](std::span<const PackedNote> notes, const DrumVoices* voices, std::optional<int> tempo) {
        segments.push_back({notes, voices, tempo});
    };
    auto extraVoices = [&](const ExtraPattern* extra) {
        return extra->voices ? &*extra->voices : &settings.voices;
    };
    if (parts.intro)
        add(parts.intro->notes, extraVoices(parts.intro), std::nullopt);
    for (int repeat = 0; repeat < settings.repeats; ++repeat) {
        if (repeat > 0 && parts.transition)
            add(parts.transition->notes, extraVoices(parts.transition), std::nullopt);
        bool first = true;
        for (const PlayStep& step : program.playList) {
            std::optional<int> tempo;
            if (first && repeat > 0)
                tempo = settings.tempo + repeat * settings.tempoChange;
            add(program.rudiments[static_cast<std::size_t>(step.rudiment)].notes, &settings.voices, tempo);
            first = false;
        }
    }

    MidiTrack track(sink);
    track.trackName(0, trackName);
    if (settings.timeSignature)
        track.timeSignature(0, settings.timeSignature->numerator, settings.timeSignature->denominator);
    track.tempo(0, settings.tempo);
    track.programChange(0, settings.instrument);
    SongWriter writer(settings, track);
    for (const Segment& segment : segments)
        writer.segment(segment);
    return track.finish(writer.finish());
}

std::string patternGrid(std::string_view name, std::span<const PackedNote> notes, const DrumSettings& settings)
{
    std::uint64_t ticks = 0;
    int usedVoices = 0;
    for (PackedNote note : notes) {
        ticks += static_cast<std::uint64_t>(noteTicks(note.type(), settings));
        if (note.volume() > 0)
            usedVoices |= note.voices();
    }
    std::string grid(1, '[');
    grid += name;
    grid += "] " + std::to_string(notes.size()) + " notes, " + std::to_string(ticks) + " ticks\n";
    auto row = [&](std::string label, auto cell) {
        label.resize(8, ' ');
        grid += label;
        for (PackedNote note : notes) {
            grid += ' ';
            grid += cell(note);
        }
        grid += '\n';
    };
    row("type", [](PackedNote note) {
        return note.type() < 10 ? static_cast<char>('0' + note.type()) : static_cast<char>('A' + note.type() - 10);
    });
    row("flam", [](PackedNote note) { return note.flammed() && note.volume() > 0 ? 'X' : '.'; });
    for (int voice = 0; voice < 6; ++voice) {
        if (!(usedVoices & (1 << voice)))
            continue;
        std::string label(1, static_cast<char>('A' + voice));
        label += ' ' + std::to_string(settings.voices[static_cast<std::size_t>(voice)]);
        row(label, [voice](PackedNote note) {
            return note.volume() > 0 && (note.voices() & (1 << voice)) ? static_cast<char>('0' + note.volume()) : '.';
        });
    }
    return grid;
}
