/*
 * Parses a Standard MIDI File's header and each MTrk chunk only far enough to find its last tick
 * and its tempo and time-signature meta events. From these it builds two tables: tempo changes,
 * each with the seconds elapsed at it, and meter changes, each with the bar it starts on. read
 * fills both tables through addTempo and addMeter in rising tick order, because each new entry is
 * computed from the one before it. secondsAt, tickAt and barBeatAt then binary-search those
 * tables. A malformed byte stops reading and leaves a message in the error text; read never
 * throws.
 */
#include "playback/SongTiming.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {
constexpr std::uint32_t kDefaultMicrosPerQuarter = 500'000; // 120 beats a minute, as MIDI says

struct Reader {
    std::string_view bytes;
    std::size_t at = 0;

    // Written as size minus position so a huge count cannot wrap around; this relies on `at` never
    // passing the end, and every caller checks before it advances.
    bool has(std::size_t count) const { return bytes.size() - at >= count; }
    std::uint32_t byte() { return static_cast<std::uint8_t>(bytes[at++]); }
    // Big-endian: each byte shifts the earlier ones up by eight, so 07 A1 20 gives 500000; callers
    // check has(count) first.
    std::uint32_t big(int count)
    {
        std::uint32_t value = 0;
        while (count-- > 0)
            value = value << 8 | byte();
        return value;
    }
    // A variable-length quantity: at most four bytes.
    bool quantity(std::uint32_t& value)
    {
        // Seven bits per byte, with the high bit set on every byte but the last: 81 48 gives 1 <<
        // 7 | 0x48 = 200. Running out of bytes, or needing a fifth byte, fails.
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (!has(1))
                return false;
            const std::uint32_t next = byte();
            value = value << 7 | (next & 0x7F);
            if (!(next & 0x80))
                return true;
        }
        return false;
    }
};

// Data bytes of a channel message by its status.
int dataBytes(std::uint32_t status)
{
    // Program change (0xC_) and channel pressure (0xD_) carry one data byte; the other channel
    // messages carry two.
    const std::uint32_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}
} // namespace

SongTiming SongTiming::read(std::string_view midi)
{
    SongTiming timing;
    Reader file{midi};
    // The tables are still empty here, because they are filled only after every track has been
    // read.
    auto fail = [&timing](std::string text) {
        timing.m_error = std::move(text);
        return timing;
    };
    // 14 bytes: the tag, the 4-byte length and the six header bytes read below.
    if (!file.has(14) || midi.substr(0, 4) != "MThd")
        return fail("it is no MIDI file (it does not start with \"MThd\")");
    file.at = 4;
    const std::uint32_t headerLength = file.big(4);
    if (headerLength < 6 || !file.has(headerLength))
        return fail("its MIDI header is cut short");
    const std::uint32_t format = file.big(2);
    const std::uint32_t trackCount = file.big(2);
    const std::uint32_t division = file.big(2);
    // Skips any header bytes beyond the six known ones.
    file.at = 8 + headerLength;
    if (format > 1)
        return fail("it is a MIDI file of format " + std::to_string(format) + "; only formats 0 and 1 are played");
    if (division & 0x8000 || division == 0)
        return fail("its times are in SMPTE frames; only ticks per quarter note are played");
    timing.m_division = static_cast<int>(division);

    // Tempo and meter events of every track, in tick order (a later track
    // wins at the same tick, as it is sent later).
    std::map<std::int64_t, std::uint32_t> tempos;
    std::map<std::int64_t, std::pair<int, int>> meters;
    // A chunk of an unknown kind still counts toward the header's track count.
    for (std::uint32_t track = 0; track < trackCount; ++track) {
        if (!file.has(8))
            return fail("track " + std::to_string(track + 1) + " is cut short");
        const std::string_view kind = midi.substr(file.at, 4);
        file.at += 4;
        const std::uint32_t length = file.big(4);
        if (!file.has(length))
            return fail("track " + std::to_string(track + 1) + " is cut short");
        Reader events{midi.substr(file.at, length)};
        file.at += length;
        if (kind != "MTrk")
            continue; // an unknown chunk is skipped, as the format asks
        std::int64_t tick = 0;
        std::uint32_t running = 0;
        while (events.has(1)) {
            std::uint32_t delta = 0;
            if (!events.quantity(delta) || !events.has(1))
                return fail("track " + std::to_string(track + 1) + " has a broken event");
            tick += delta;
            std::uint32_t status = events.byte();
            if (status < 0x80) { // running status: this was the first data byte
                if (running == 0)
                    return fail("track " + std::to_string(track + 1) + " has a broken event");
                // Steps back so the byte is read again as data.
                --events.at;
                status = running;
            }
            if (status == 0xFF) {
                std::uint32_t length = 0;
                if (!events.has(1))
                    return fail("track " + std::to_string(track + 1) + " has a broken event");
                const std::uint32_t type = events.byte();
                if (!events.quantity(length) || !events.has(length))
                    return fail("track " + std::to_string(track + 1) + " has a broken event");
                const std::size_t data = events.at;
                // A later tempo at the same tick, from this track or a later one, overwrites the
                // earlier one in the map.
                if (type == 0x51 && length == 3)
                    tempos[tick] = (events.big(3));
                else if (type == 0x58 && length >= 2) {
                    const int numerator = static_cast<int>(events.byte());
                    const int power = static_cast<int>(events.byte());
                    // The power is the denominator's exponent: 2 is a quarter note, 6 a 64th.
                    if (numerator > 0 && power <= 6)
                        meters[tick] = {numerator, power};
                }
                // Jumps past the whole data, so unknown meta types and extra bytes in a known one
                // are skipped.
                events.at = data + length;
                timing.m_lengthTicks = std::max(timing.m_lengthTicks, tick);
                // End of Track ends the track even if bytes follow it.
                if (type == 0x2F)
                    break;
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                std::uint32_t length = 0;
                if (!events.quantity(length) || !events.has(length))
                    return fail("track " + std::to_string(track + 1) + " has a broken event");
                events.at += length;
                // SysEx cancels running status, so a following data byte without a status fails.
                running = 0;
                continue;
            }
            if (status >= 0xF0)
                return fail("track " + std::to_string(track + 1) + " has a broken event");
            running = status;
            if (!events.has(static_cast<std::size_t>(dataBytes(status))))
                return fail("track " + std::to_string(track + 1) + " has a broken event");
            events.at += static_cast<std::size_t>(dataBytes(status));
            timing.m_lengthTicks = std::max(timing.m_lengthTicks, tick);
        }
    }
    // The default comes first, so a file tempo at tick 0 replaces it through addTempo's same-tick
    // rule and m_tempos always starts at tick 0; a tempo of 0 falls back to the default.
    timing.addTempo(0, kDefaultMicrosPerQuarter);
    for (const auto& [tick, micros] : tempos)
        timing.addTempo(tick, micros == 0 ? kDefaultMicrosPerQuarter : micros);
    // 4/4 by default: power 2 makes a quarter note the beat.
    timing.addMeter(0, 4, 2);
    for (const auto& [tick, meter] : meters)
        timing.addMeter(tick, meter.first, meter.second);
    return timing;
}

void SongTiming::addTempo(std::int64_t tick, std::uint32_t microsPerQuarter)
{
    if (!m_tempos.empty() && m_tempos.back().tick == tick) {
        m_tempos.back().microsPerQuarter = microsPerQuarter;
        return;
    }
    // The new entry's seconds come from the entries already there, so calls must come in rising
    // tick order. Replacing the tempo at the same tick above keeps that tick's start time, since
    // that time does not depend on its own tempo.
    m_tempos.push_back({tick, m_tempos.empty() ? 0.0 : secondsAt(tick), microsPerQuarter});
}

void SongTiming::addMeter(std::int64_t tick, int numerator, int denominatorPower)
{
    // A quarter note's ticks times 4 / 2^power: the beat of the meter.
    const std::int64_t beatTicks = std::max<std::int64_t>(1, std::int64_t{m_division} * 4 >> denominatorPower);
    if (!m_meters.empty() && m_meters.back().tick == tick) {
        m_meters.back().beatTicks = beatTicks;
        m_meters.back().beatsPerBar = numerator;
        return;
    }
    std::int64_t bar = 0;
    if (!m_meters.empty()) {
        const Meter& last = m_meters.back();
        const std::int64_t barTicks = last.beatTicks * last.beatsPerBar;
        // A meter change in the middle of a bar starts a new bar there.
        bar = last.bar + (tick - last.tick + barTicks - 1) / barTicks;
    }
    m_meters.push_back({tick, bar, beatTicks, numerator});
}

double SongTiming::secondsAt(std::int64_t tick) const
{
    tick = std::max<std::int64_t>(tick, 0);
    auto next = std::upper_bound(m_tempos.begin(), m_tempos.end(), tick,
                                 [](std::int64_t value, const Tempo& tempo) { return value < tempo.tick; });
    // Reached only when the table is empty, after a failed read.
    if (next == m_tempos.begin())
        return double(tick) * kDefaultMicrosPerQuarter / 1e6 / m_division;
    const Tempo& tempo = *(next - 1);
    // For example, at 500000 microseconds per quarter and 480 ticks per quarter, tick 960 is 1.0
    // seconds.
    return tempo.seconds + double(tick - tempo.tick) * tempo.microsPerQuarter / 1e6 / m_division;
}

std::int64_t SongTiming::tickAt(double seconds) const
{
    // Non-positive and NaN times give 0. This also makes `next - 1` below valid, since the first
    // tempo starts at 0 seconds.
    if (!(seconds > 0) || m_tempos.empty())
        return 0;
    auto next = std::upper_bound(m_tempos.begin(), m_tempos.end(), seconds,
                                 [](double value, const Tempo& tempo) { return value < tempo.seconds; });
    const Tempo& tempo = *(next - 1);
    const double ticks = (seconds - tempo.seconds) * 1e6 * m_division / tempo.microsPerQuarter;
    // The 1e-9 absorbs rounding, so the seconds of an exact tick map back to that tick and not to
    // the one before.
    return tempo.tick + static_cast<std::int64_t>(std::floor(ticks + 1e-9));
}

BarBeat SongTiming::barBeatAt(std::int64_t tick) const
{
    tick = std::max<std::int64_t>(tick, 0);
    if (m_meters.empty())
        return {};
    auto next = std::upper_bound(m_meters.begin(), m_meters.end(), tick,
                                 [](std::int64_t value, const Meter& meter) { return value < meter.tick; });
    const Meter& meter = *(next - 1);
    const std::int64_t beats = (tick - meter.tick) / meter.beatTicks;
    // With 4/4 at 480 from tick 0, tick 2000 gives 4 beats, so bar 2, beat 1.
    return {static_cast<int>(meter.bar + beats / meter.beatsPerBar + 1),
            static_cast<int>(beats % meter.beatsPerBar + 1)};
}
