#include "beatsmith/core/SongCompiler.h"

#include "beatsmith/core/MidiTrack.h"
#include "support/base/VisibleText.h"

#include <algorithm>
#include <limits>

namespace {
constexpr int kTypeTicks[10] = {0, 480, 240, 160, 120, 80, 60, 40, 96, 72};

// Holds the events that may still be overtaken by a later note (a flam's
// grace note leads its stroke) and writes them in tick order. At one tick,
// note offs come first, then tempo, then note ons.
class EventQueue {
public:
    explicit EventQueue(MidiTrack& track) : m_track(track) { }

    void tempo(std::uint64_t tick, int beatsPerMinute) { insert({tick, kTempo, 0, 0, beatsPerMinute, tick}); }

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
    SongWriter(const DrumSettings& settings, MidiTrack& track) : m_settings(settings), m_track(track), m_queue(track)
    {
        const TimeSignature meter = settings.timeSignature.value_or(TimeSignature{});
        m_beatTicks = static_cast<std::uint64_t>(4 * kTicksPerQuarter / meter.denominator);
        m_barTicks = m_beatTicks * static_cast<std::uint64_t>(meter.numerator);
        for (int type = 0; type < 16; ++type)
            m_ticks[type] = noteTicks(type, settings);
        for (int volume = 0; volume < 16; ++volume)
            m_velocities[volume] = velocityOf(volume);
    }

    void tempo(int beatsPerMinute) { m_queue.tempo(m_tick, beatsPerMinute); }

    // Plays the notes; false as soon as the track failed.
    bool play(std::span<const PackedNote> notes, const DrumVoices& voices)
    {
        for (PackedNote note : notes) {
            if (m_track.failure() != TrackFailure::None)
                return false;
            play(note, voices);
        }
        return true;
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
        const std::uint64_t lead =
            note.flammed() && m_settings.flamRelease ? std::min<std::uint64_t>(kFlamTicks, m_previousTicks / 2) : 0;
        addClicksBefore(tick - lead + 1);
        m_queue.flushBefore(tick - lead);
        m_previousTicks = static_cast<std::uint64_t>(ticks);
        m_tick += static_cast<std::uint64_t>(ticks);
        if (note.volume() == 0 || note.voices() == 0)
            return;

        const std::uint8_t velocity = m_velocities[note.volume()];
        const int gateTicks = m_settings.releasePattern ? ticks : std::min(ticks, kShortGateTicks);
        const std::uint64_t gate = static_cast<std::uint64_t>(gateTicks);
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
    MidiTrack& m_track;
    EventQueue m_queue;
    std::uint64_t m_tick = 0;
    std::uint64_t m_previousTicks = 0;
    std::uint64_t m_beatTicks = kTicksPerQuarter;
    std::uint64_t m_barTicks = 4 * kTicksPerQuarter;
    std::uint64_t m_nextClick = 0;
    int m_ticks[16];
    std::uint8_t m_velocities[16];
};

// Counts that stop at the largest value rather than wrap: a song past the
// limit only needs to be known as too long.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::uint64_t>::max() : sum;
}

std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<std::uint64_t>::max() : product;
}

// Notes, their drum strokes (a grace note is one more) and their ticks.
struct NotesSize {
    std::uint64_t notes = 0;
    std::uint64_t strokes = 0;
    std::uint64_t ticks = 0;

    void add(const NotesSize& other, std::uint64_t times = 1)
    {
        notes = saturatingAdd(notes, saturatingMultiply(other.notes, times));
        strokes = saturatingAdd(strokes, saturatingMultiply(other.strokes, times));
        ticks = saturatingAdd(ticks, saturatingMultiply(other.ticks, times));
    }
};

// The drums of an intro or transition: its own, else the file's.
const DrumVoices& voicesOf(const ExtraPattern& extra, const DrumSettings& settings)
{
    return extra.voices ? *extra.voices : settings.voices;
}

NotesSize measure(std::span<const PackedNote> notes, const DrumVoices& voices, const DrumSettings& settings)
{
    NotesSize size;
    size.notes = notes.size();
    for (PackedNote note : notes) {
        size.ticks += static_cast<std::uint64_t>(noteTicks(note.type(), settings));
        if (note.volume() == 0)
            continue;
        std::uint8_t drums[6];
        int drumCount = 0;
        for (int voice = 0; voice < 6; ++voice) {
            const std::uint8_t key = voices[static_cast<std::size_t>(voice)];
            if ((note.voices() & (1 << voice)) && std::find(drums, drums + drumCount, key) == drums + drumCount)
                drums[drumCount++] = key;
        }
        size.strokes += static_cast<std::uint64_t>(drumCount) * (note.flammed() ? 2 : 1);
    }
    return size;
}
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
    return "the tempo reaches " + std::to_string(last) + " at repeat " + std::to_string(settings.repeats) + " (TEMPO "
           + std::to_string(settings.tempo) + ", TEMPOCHANGE " + std::to_string(settings.tempoChange)
           + "); it has to stay from " + std::to_string(kMinTempo) + " to " + std::to_string(kMaxTempo);
}

SongSize songSize(const DrumProgram& program, const DrumSettings& settings, const SongParts& parts)
{
    std::vector<NotesSize> rudiments;
    rudiments.reserve(program.rudiments.size());
    for (const Rudiment& rudiment : program.rudiments)
        rudiments.push_back(measure(rudiment.notes, settings.voices, settings));
    NotesSize pattern;
    for (const PlayStep& step : program.playList)
        pattern.add(rudiments[static_cast<std::size_t>(step.rudiment)]);
    const auto repeats = static_cast<std::uint64_t>(settings.repeats);
    NotesSize song;
    song.add(pattern, repeats);
    for (const auto& [extra, times] :
         {std::pair{parts.intro, std::uint64_t{1}}, std::pair{parts.transition, repeats - 1}}) {
        if (extra)
            song.add(measure(extra->notes, voicesOf(*extra, settings), settings), times);
    }

    // Every tick of the song, and a little past its end for the last note
    // offs of clicks and flams.
    const std::uint64_t ticks = saturatingAdd(song.ticks, kTicksPerQuarter);
    const TimeSignature meter = settings.timeSignature.value_or(TimeSignature{});
    const auto beatTicks = static_cast<std::uint64_t>(4 * kTicksPerQuarter / meter.denominator);
    const std::uint64_t clicks = settings.playBeat || settings.playBar ? ticks / beatTicks + 1 : 0;
    // Each stroke is a note on and a note off of two bytes after running
    // status. Each event has a delta time of one byte, and one more byte for
    // each 7 bits past the first: no more than one per 128 ticks of the song,
    // one more per 16,384 and one more per 2,097,152.
    const std::uint64_t noteEvents = saturatingMultiply(saturatingAdd(song.strokes, clicks), 2);
    const std::uint64_t tempos = repeats;
    const std::uint64_t bridges = ticks / kMaxDeltaTicks;
    const std::uint64_t events = saturatingAdd(noteEvents, tempos + bridges + 4);
    const std::uint64_t fixed = 14 + 8    // the file's and the track's chunk headers
                                + 3 + 127 // the track name
                                + 7       // the time signature
                                + 2       // the instrument
                                + 3;      // the end of the track
    std::uint64_t bytes = fixed + tempos * 6 + bridges * 3 + tempos + bridges + 1; // running status restarts
    bytes = saturatingAdd(bytes, saturatingMultiply(noteEvents, 2));
    bytes = saturatingAdd(bytes, events);
    for (const std::uint64_t ticksPerByte : {128u, 16384u, 2097152u})
        bytes = saturatingAdd(bytes, std::min(events, ticks / ticksPerByte));
    return {pattern.notes, song.notes, bytes};
}

std::vector<std::uint8_t> compileSong(const DrumProgram& program, const DrumSettings& settings, const SongParts& parts,
                                      std::string_view trackName)
{
    MidiBytesSink sink;
    compileSong(program, settings, parts, trackName, sink);
    return std::move(sink.bytes);
}

// The song is played as it is written, one rudiment after another: memory
// does not grow with the plays or the repeats.
TrackFailure compileSong(const DrumProgram& program, const DrumSettings& settings, const SongParts& parts,
                         std::string_view trackName, MidiSink& sink)
{
    MidiTrack track(sink);
    track.trackName(0, trackName);
    if (settings.timeSignature)
        track.timeSignature(0, settings.timeSignature->numerator, settings.timeSignature->denominator);
    track.tempo(0, settings.tempo);
    track.programChange(0, settings.instrument);
    SongWriter writer(settings, track);
    auto playExtra = [&](const ExtraPattern* extra) {
        return !extra || writer.play(extra->notes, voicesOf(*extra, settings));
    };
    if (!playExtra(parts.intro))
        return track.failure();
    for (int repeat = 0; repeat < settings.repeats; ++repeat) {
        if (repeat > 0) {
            // The transition still plays at the tempo of the repeat before.
            if (!playExtra(parts.transition))
                return track.failure();
            writer.tempo(settings.tempo + repeat * settings.tempoChange);
        }
        for (const PlayStep& step : program.playList) {
            if (!writer.play(program.rudiments[static_cast<std::size_t>(step.rudiment)].notes, settings.voices))
                return track.failure();
        }
    }
    track.finish(writer.finish());
    return track.failure();
}

LineTiming lineTiming(std::span<const PackedNote> notes, const DrumSettings& settings)
{
    LineTiming timing;
    timing.starts.reserve(notes.size());
    for (PackedNote note : notes) {
        timing.starts.push_back(timing.passTicks);
        timing.passTicks += static_cast<std::uint64_t>(noteTicks(note.type(), settings));
    }
    return timing;
}

int LineTiming::columnAt(std::uint64_t tick) const
{
    if (passTicks == 0)
        return -1;
    tick %= passTicks;
    // The last column starting at or before the tick; notes of no time
    // share their start with the next one, which is the one heard.
    const auto after = std::upper_bound(starts.begin(), starts.end(), tick);
    return static_cast<int>(after - starts.begin()) - 1;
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
    grid += visibleText(name);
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
