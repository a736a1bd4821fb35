/*
 * Reads a Standard MIDI File's first track as its bytes arrive and turns it into SongEvents placed
 * in ticks, seconds and bar:beat:tick, and formats those events as text lines. feed appends bytes
 * and runs step until more bytes are needed. step walks the header, the chunk headers and the
 * track's events, and passes over foreign chunks and long meta or system exclusive items through
 * the Skip stage. channelMessage and meta build the events, and place times them from the shared
 * tempo and meter state. Events queue in m_pending in file order, and release hands the sink only
 * the complete ones at its front, so a note waiting for its note off holds back everything after
 * it.
 */
#include "support/base/SongEvents.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {
// Key 35 is index 0 of the table, so its 47 names cover keys 35 to 81.
constexpr int kFirstNamedDrum = 35;
constexpr std::array<std::string_view, 47> kDrumNames = {
    "Acoustic Bass Drum", "Bass Drum 1",   "Side Stick",     "Acoustic Snare",  "Hand Clap",       "Electric Snare",
    "Low Floor Tom",      "Closed Hi-hat", "High Floor Tom", "Pedal Hi-hat",    "Low Tom",         "Open Hi-hat",
    "Low-mid Tom",        "High-mid Tom",  "Crash Cymbal 1", "High Tom",        "Ride Cymbal 1",   "Chinese Cymbal",
    "Ride Bell",          "Tambourine",    "Splash Cymbal",  "Cowbell",         "Crash Cymbal 2",  "Vibraslap",
    "Ride Cymbal 2",      "High Bongo",    "Low Bongo",      "Mute High Conga", "Open High Conga", "Low Conga",
    "High Timbale",       "Low Timbale",   "High Agogo",     "Low Agogo",       "Cabasa",          "Maracas",
    "Short Whistle",      "Long Whistle",  "Short Guiro",    "Long Guiro",      "Claves",          "High Wood Block",
    "Low Wood Block",     "Mute Cuica",    "Open Cuica",     "Mute Triangle",   "Open Triangle",
};

// A note whose note off never comes is handed on with its length so far
// once this many events wait behind it.
constexpr std::size_t kMaxWaiting = 65536;
// A meta event or system exclusive message longer than this is passed over
// without being held in memory.
constexpr std::uint64_t kMaxHeldItem = 4096;

// Takes the bytes most significant first: 0x01 0xE0 with size 2 gives 480.
std::uint32_t bigEndian(const std::uint8_t* data, int size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | data[i];
    return value;
}

// 100 -> "100", 7.5 -> "7.5", 133.3333 -> "133.33"
std::string shortNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string result(text);
    // Zeros go first and then a bare point: "120.00" becomes "120." and then "120".
    while (result.ends_with('0'))
        result.pop_back();
    if (result.ends_with('.'))
        result.pop_back();
    return result;
}
} // namespace

std::string_view gmDrumName(int key)
{
    // A key below 35 or above 81 gets the empty view.
    if (key < kFirstNamedDrum || key >= kFirstNamedDrum + static_cast<int>(kDrumNames.size()))
        return {};
    return kDrumNames[static_cast<std::size_t>(key - kFirstNamedDrum)];
}

std::string drumLabel(int key)
{
    const std::string_view name = gmDrumName(key);
    return name.empty() ? "note " + std::to_string(key) : std::string(name);
}

std::string_view songEventsHeading()
{
    return "bar:beat:tick  seconds  event";
}

std::string songEventLine(const SongEvent& event)
{
    char position[64];
    // The tick within the beat is zero-padded to three digits, as in "2:3:120".
    std::snprintf(position, sizeof position, "%llu:%d:%03d", static_cast<unsigned long long>(event.bar), event.beat,
                  event.beatTick);
    char head[96];
    // The 13 and 8 columns line the position and the seconds up under the heading.
    std::snprintf(head, sizeof head, "%-13s %8.3f  ", position, event.seconds);
    std::string line(head);
    switch (event.kind) {
    case SongEvent::Kind::Note: {
        std::string drum = drumLabel(event.key);
        // The number in parentheses is added only for named drums, because the label of an unnamed
        // key already is its number.
        if (!gmDrumName(event.key).empty())
            drum += " (" + std::to_string(event.key) + ")";
        // Shorter labels are padded to 24 characters, and longer ones are kept whole.
        if (drum.size() < 24)
            drum.resize(24, ' ');
        char rest[96];
        std::snprintf(rest, sizeof rest, "  velocity %3d  length %llu", event.velocity,
                      static_cast<unsigned long long>(event.length));
        line += drum + rest;
        // Channels are printed counting from 1, and channel 9 (the General MIDI percussion
        // channel) is left unprinted.
        if (event.channel != 9)
            line += "  channel " + std::to_string(event.channel + 1);
        break;
    }
    case SongEvent::Kind::Tempo: line += "tempo " + shortNumber(event.beatsPerMinute()); break;
    case SongEvent::Kind::TimeSignature:
        line += "time signature " + std::to_string(event.numerator) + "/" + std::to_string(event.denominator);
        break;
    case SongEvent::Kind::Instrument: line += "instrument " + std::to_string(event.program); break;
    case SongEvent::Kind::End: line += "end"; break;
    }
    return line;
}

SongEventReader::SongEventReader(Sink sink) : m_sink(std::move(sink)) { }

bool SongEventReader::fail(std::string why)
{
    // The first reason is kept; later failures still stop the reading.
    if (m_error.empty())
        m_error = std::move(why);
    m_stage = Stage::Done;
    return false;
}

bool SongEventReader::feed(const std::uint8_t* data, std::size_t size)
{
    // After an error every call returns false without reading.
    if (!m_error.empty())
        return false;
    if (m_stage == Stage::Done)
        return true; // what follows the track is not read
    m_buffer.insert(m_buffer.end(), data, data + size);
    // Each step reads one item or moves one stage on, and it returns false when the buffer runs
    // short.
    while (m_stage != Stage::Done && step()) { }
    // Keep only what is not read yet.
    if (m_at > 0) {
        // Dropping the read bytes keeps the buffer no larger than one unfinished item plus the
        // latest bytes.
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_at));
        m_at = 0;
    }
    return m_error.empty();
}

bool SongEventReader::finish()
{
    if (m_error.empty() && m_stage != Stage::Done)
        fail(m_ticksPerQuarter == 0 ? "it is not a Standard MIDI File" : "the file ends before its track does");
    release();
    // Entries still incomplete here are notes that never ended, and they go out with a length of
    // 0.
    m_firstPending += m_pending.size();
    for (Pending& pending : m_pending)
        m_sink(pending.event);
    m_pending.clear();
    return m_error.empty();
}

SongEventReader::Read SongEventReader::readVarLength(std::size_t& at, std::uint64_t& value) const
{
    // Each byte gives 7 bits, and a set top bit means another byte follows: 0x81 0x00 gives 128. A
    // fifth byte makes the value Bad.
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= m_buffer.size())
            return Read::More;
        const std::uint8_t byte = m_buffer[at++];
        value = (value << 7) | (byte & 0x7F);
        if (!(byte & 0x80))
            return Read::Done;
    }
    return Read::Bad;
}

bool SongEventReader::step()
{
    const std::size_t available = m_buffer.size() - m_at;
    const std::uint8_t* at = m_buffer.data() + m_at;
    switch (m_stage) {
    case Stage::FileHeader: {
        // The 14 bytes are "MThd", a 4-byte length, then format, track count and division; only
        // the length and the division are used.
        if (available < 14)
            return false;
        if (std::string_view(reinterpret_cast<const char*>(at), 4) != "MThd")
            return fail("it is not a Standard MIDI File");
        const std::uint32_t length = bigEndian(at + 4, 4);
        const std::uint32_t division = bigEndian(at + 12, 2);
        if (length < 6)
            return fail("its header is too short");
        // A set top bit counts time in frames; a zero would divide by zero in place.
        if (division == 0 || (division & 0x8000))
            return fail("its time is not counted in ticks to a quarter note");
        m_ticksPerQuarter = static_cast<int>(division);
        m_at += 14;
        // Header bytes beyond the six known ones are passed over.
        m_skip = length - 6;
        m_afterSkip = Stage::Chunk;
        m_stage = Stage::Skip;
        return true;
    }
    case Stage::Skip: {
        // A skip can span many feeds, so each call takes what is available.
        const std::uint64_t passed = std::min<std::uint64_t>(m_skip, available);
        m_at += static_cast<std::size_t>(passed);
        m_skip -= passed;
        if (m_skip > 0)
            return false;
        m_stage = m_afterSkip;
        return true;
    }
    case Stage::Chunk: {
        if (available < 8)
            return false;
        const std::uint32_t length = bigEndian(at + 4, 4);
        const bool track = std::string_view(reinterpret_cast<const char*>(at), 4) == "MTrk";
        m_at += 8;
        if (track) {
            m_stage = Stage::Track; // read to its end event, whatever the length says
        } else {
            m_skip = length;
            m_afterSkip = Stage::Chunk;
            m_stage = Stage::Skip;
        }
        return true;
    }
    case Stage::Track: {
        // The event is read on a copy of m_at, so returning false for more bytes leaves it to be
        // read again whole on the next feed.
        std::size_t cursor = m_at;
        std::uint64_t delta = 0;
        if (const Read read = readVarLength(cursor, delta); read != Read::Done)
            return read == Read::Bad ? fail("a delta time is longer than four bytes") : false;
        if (cursor >= m_buffer.size())
            return false;
        std::uint8_t status = m_buffer[cursor];
        // A data byte in the status position reuses the last channel status (running status).
        if (status & 0x80)
            ++cursor;
        else if (m_runningStatus)
            status = m_runningStatus;
        else
            return fail("an event has no status byte");

        if (status == 0xFF || status == 0xF0 || status == 0xF7) {
            std::uint8_t type = 0;
            if (status == 0xFF) {
                if (cursor >= m_buffer.size())
                    return false;
                type = m_buffer[cursor++];
            }
            std::uint64_t length = 0;
            if (const Read read = readVarLength(cursor, length); read != Read::Done)
                return read == Read::Bad ? fail("an event's length is longer than four bytes") : false;
            // Short items must be wholly in the buffer before they are read; long ones are skipped
            // as they arrive.
            if (length <= kMaxHeldItem && m_buffer.size() - cursor < length)
                return false; // read again once the rest is here
            m_tick += delta;
            // Meta and system exclusive items clear running status, so a data byte after them
            // fails.
            m_runningStatus = 0;
            // A long item still moves the time by its delta, but it is not read.
            if (length > kMaxHeldItem) {
                m_at = cursor;
                m_skip = length;
                m_afterSkip = Stage::Track;
                m_stage = Stage::Skip;
                return true;
            }
            m_at = cursor + static_cast<std::size_t>(length);
            if (status == 0xFF)
                meta(type, m_buffer.data() + cursor, static_cast<std::size_t>(length));
            return true;
        }
        if (status >= 0xF0)
            return fail("an event has an unknown status byte");
        // Program change and channel pressure carry one data byte, and the others carry two.
        const int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        if (m_buffer.size() - cursor < static_cast<std::size_t>(dataBytes))
            return false;
        const std::uint8_t first = m_buffer[cursor];
        const std::uint8_t second = dataBytes == 2 ? m_buffer[cursor + 1] : 0;
        if ((first | second) & 0x80)
            return fail("an event's data byte is out of range");
        m_at = cursor + static_cast<std::size_t>(dataBytes);
        m_tick += delta;
        m_runningStatus = status;
        channelMessage(status, first, second);
        return true;
    }
    case Stage::Done: return false;
    }
    return false;
}

void SongEventReader::place(SongEvent& event) const
{
    event.tick = m_tick;
    const long double ticks = static_cast<long double>(m_tick - m_tempoTick);
    // Seconds are those at the last tempo plus the ticks since it: with 480 ticks to the quarter
    // and 500000 microseconds, 960 ticks later adds 960 × 500000 / 480000000 = 1 second.
    event.seconds = static_cast<double>(m_tempoSeconds + ticks * m_micros / (1'000'000.0L * m_ticksPerQuarter));
    // A beat lasts 4 × ticksPerQuarter / denominator ticks: 480 in 4/4 at 480 to the quarter, 240
    // at /8. The floor of 1 stops a zero beat when the ticks per quarter are few and the
    // denominator is large.
    const std::uint64_t beatTicks = std::max<std::uint64_t>(1, 4u * static_cast<unsigned>(m_ticksPerQuarter)
                                                                   / static_cast<unsigned>(m_denominator));
    const std::uint64_t barTicks = beatTicks * static_cast<std::uint64_t>(m_numerator);
    const std::uint64_t sinceMeter = m_tick - m_meterTick;
    // With 4/4 at 480, a bar is 1920 ticks, so 2520 ticks after a meter starting bar 1 is bar 2,
    // beat 600 / 480 + 1 = 2, tick 120.
    event.bar = m_meterBar + sinceMeter / barTicks;
    event.beat = static_cast<int>(sinceMeter % barTicks / beatTicks) + 1;
    event.beatTick = static_cast<int>(sinceMeter % beatTicks);
}

void SongEventReader::channelMessage(std::uint8_t status, std::uint8_t first, std::uint8_t second)
{
    const int channel = status & 0x0F;
    switch (status & 0xF0) {
    case 0x90:
        // A note on with velocity 0 counts as a note off.
        if (second > 0) {
            endNote(channel, first); // the same drum struck again ends its last note
            SongEvent event;
            event.kind = SongEvent::Kind::Note;
            place(event);
            event.channel = channel;
            event.key = first;
            event.velocity = second;
            // The number stored is the note's place in the song's event count plus 1, so 0 is left
            // free for "none".
            m_sounding[static_cast<std::size_t>(channel * 128 + first)] = m_firstPending + m_pending.size() + 1;
            add(event, false);
            return;
        }
        [[fallthrough]];
    case 0x80: endNote(channel, first); return;
    case 0xC0: {
        SongEvent event;
        event.kind = SongEvent::Kind::Instrument;
        place(event);
        event.channel = channel;
        event.program = first;
        add(event, true);
        return;
    }
    // Other channel messages are dropped, but their delta has already moved the time.
    default: return;
    }
}

void SongEventReader::meta(std::uint8_t type, const std::uint8_t* data, std::size_t size)
{
    SongEvent event;
    if (type == 0x51 && size == 3) {
        const std::uint32_t micros = bigEndian(data, 3);
        if (micros == 0)
            return;
        // The time up to here at the old tempo, then on at the new.
        place(event);
        m_tempoSeconds =
            m_tempoSeconds
            + static_cast<long double>(m_tick - m_tempoTick) * m_micros / (1'000'000.0L * m_ticksPerQuarter);
        m_tempoTick = m_tick;
        m_micros = micros;
        event.seconds = static_cast<double>(m_tempoSeconds);
        event.kind = SongEvent::Kind::Tempo;
        event.microsPerQuarter = micros;
        add(event, true);
    } else if (type == 0x58 && size >= 2) {
        // The second byte is a power of two, so 6 allows denominators up to 64.
        if (data[0] == 0 || data[1] > 6)
            return; // no meter; the bars go on as they were
        // A new meter starts a bar: the next one when it comes inside a bar.
        place(event);
        // A meter met on beat 3 of bar 5 counts as starting bar 6, and bar 6 is counted from this
        // tick.
        const std::uint64_t bar = event.bar + (event.beat != 1 || event.beatTick != 0 ? 1 : 0);
        m_numerator = data[0];
        m_denominator = 1 << data[1];
        m_meterTick = m_tick;
        m_meterBar = bar;
        // Placed again under the new meter, the event falls on beat 1, tick 0.
        place(event);
        event.kind = SongEvent::Kind::TimeSignature;
        event.numerator = m_numerator;
        event.denominator = m_denominator;
        add(event, true);
    } else if (type == 0x2F) {
        // Notes still sounding end with the track.
        for (int index = 0; index < 16 * 128; ++index)
            endNote(index / 128, index % 128);
        place(event);
        event.kind = SongEvent::Kind::End;
        add(event, true);
        // Later bytes are ignored, and finish then reports success.
        m_stage = Stage::Done;
    }
}

void SongEventReader::add(const SongEvent& event, bool complete)
{
    m_pending.push_back({event, complete});
    // Only the front entry is forced: a note left open that long gets its length so far, and its
    // key stops waiting.
    if (m_pending.size() > kMaxWaiting) {
        Pending& first = m_pending.front();
        if (!first.complete) {
            first.event.length = m_tick - first.event.tick;
            first.complete = true;
            m_sounding[static_cast<std::size_t>(first.event.channel * 128 + first.event.key)] = 0;
        }
    }
    release();
}

void SongEventReader::endNote(int channel, int key)
{
    std::uint64_t& sounding = m_sounding[static_cast<std::size_t>(channel * 128 + key)];
    if (sounding == 0)
        return;
    // The stored number minus the count already released gives the note's index in the deque.
    Pending& pending = m_pending[static_cast<std::size_t>(sounding - 1 - m_firstPending)];
    pending.event.length = m_tick - pending.event.tick;
    pending.complete = true;
    sounding = 0;
    release();
}

void SongEventReader::release()
{
    // The sink gets entries strictly in order, stopping at the first incomplete one.
    while (!m_pending.empty() && m_pending.front().complete) {
        m_sink(m_pending.front().event);
        m_pending.pop_front();
        ++m_firstPending;
    }
}

std::vector<SongEvent> readSongEvents(const std::vector<std::uint8_t>& bytes, std::string& error, int* ticksPerQuarter)
{
    std::vector<SongEvent> events;
    SongEventReader reader([&events](const SongEvent& event) { events.push_back(event); });
    // The bytes go in one feed, and finish then releases every queued event, so the vector holds
    // the events read up to any error.
    reader.feed(bytes.data(), bytes.size());
    reader.finish();
    error = reader.error();
    if (ticksPerQuarter)
        *ticksPerQuarter = reader.ticksPerQuarter();
    return events;
}
