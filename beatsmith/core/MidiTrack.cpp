/*
 * Writes a Standard MIDI File of format 0 with one track. The constructor places the MThd chunk
 * and the MTrk header in a buffer, event methods append bytes behind them, and flush hands the
 * buffer to a MidiSink. finish adds the end-of-track event, flushes, and then overwrites the MTrk
 * length that was written as zero. A failure, either too long a track or a refusing sink, stays
 * set, and later flushes drop their bytes.
 */
#include "beatsmith/core/MidiTrack.h"

#include <algorithm>
#include <cstring>

namespace {
// The 14 bytes of MThd are its id, its length and six data bytes; the 8 of MTrk are its id and
// length.
constexpr std::size_t kHeaderSize = 14 + 8; // MThd chunk, MTrk chunk header
}

bool MidiBytesSink::append(const std::uint8_t* data, std::size_t size)
{
    bytes.insert(bytes.end(), data, data + size);
    return true;
}

bool MidiBytesSink::overwrite(std::size_t offset, const std::uint8_t* data, std::size_t size)
{
    // Only bytes already appended can be overwritten.
    if (offset + size > bytes.size())
        return false;
    std::memcpy(bytes.data() + offset, data, size);
    return true;
}

MidiTrack::MidiTrack(MidiSink& sink, std::uint64_t maxLength) : m_sink(sink), m_maxLength(maxLength)
{
    // clang-format off
    const std::uint8_t header[kHeaderSize] = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6,
        0, 0, // format 0
        0, 1, // one track
        kTicksPerQuarter >> 8, kTicksPerQuarter & 0xFF,
        'M', 'T', 'r', 'k', 0, 0, 0, 0, // length filled in by finish()
    };
    // clang-format on
    std::memcpy(m_buffer, header, kHeaderSize);
    m_end = m_buffer + kHeaderSize;
}

void MidiTrack::flush()
{
    const std::size_t size = static_cast<std::size_t>(m_end - m_buffer);
    m_flushed += size;
    m_end = m_buffer;
    if (m_failure != TrackFailure::None || size == 0)
        return;
    // m_flushed counts the header too and keeps counting after a failure, so the limit applies to
    // the track data alone.
    if (m_flushed - kHeaderSize > m_maxLength)
        m_failure = TrackFailure::TooLong;
    else if (!m_sink.append(m_buffer, size))
        m_failure = TrackFailure::SinkRefused;
}

void MidiTrack::longDelta(std::uint64_t value)
{
    // Each bridge leaves room for the event that follows it.
    while (value > kMaxDeltaTicks) {
        // Each bridge is an empty text event carrying kMaxDeltaTicks, so a value of 2 ×
        // kMaxDeltaTicks + 5 writes two bridges and then a delta of 5.
        if (room() < kMaxEventSize + kBridgeEventSize)
            flush();
        variableLength(kMaxDeltaTicks);
        *m_end++ = 0xFF;
        *m_end++ = 0x01; // a text event
        *m_end++ = 0x00; // of no text
        // The bridge is a meta event, so the next channel event must write its status byte again.
        m_runningStatus = 0;
        value -= kMaxDeltaTicks;
    }
    variableLength(value);
}

// Seven bits per byte, most significant group first, with the top bit set on all but the last: 200
// is 128 + 72 and is written 0x81 0x48. The four-byte buffer takes values below 2^28.
void MidiTrack::variableLength(std::uint64_t value)
{
    std::uint8_t buffer[4];
    int count = 0;
    buffer[count++] = static_cast<std::uint8_t>(value & 0x7F);
    while ((value >>= 7) != 0)
        buffer[count++] = static_cast<std::uint8_t>(0x80 | (value & 0x7F));
    while (count > 0)
        *m_end++ = buffer[--count];
}

void MidiTrack::meta(std::uint64_t tick, std::uint8_t type, std::string_view data)
{
    delta(tick);
    // Data is capped at 127 bytes so that its length fits in one variable-length byte, and longer
    // text is cut.
    const std::size_t length = std::min<std::size_t>(data.size(), 127);
    *m_end++ = 0xFF;
    *m_end++ = type;
    *m_end++ = static_cast<std::uint8_t>(length);
    if (length > 0)
        std::memcpy(m_end, data.data(), length);
    m_end += length;
    m_runningStatus = 0; // a meta event ends running status
}

void MidiTrack::trackName(std::uint64_t tick, std::string_view name)
{
    meta(tick, 0x03, name);
}

void MidiTrack::tempo(std::uint64_t tick, int beatsPerMinute)
{
    // Microseconds per quarter note. Tempos below 4 count as 4, so the value fits three bytes
    // (60000000 / 4 = 15000000); at 100 it is 600000, written 0x09 0x27 0xC0.
    const std::uint32_t microseconds = 60000000u / static_cast<std::uint32_t>(std::max(beatsPerMinute, 4));
    const char data[3] = {static_cast<char>(microseconds >> 16), static_cast<char>((microseconds >> 8) & 0xFF),
                          static_cast<char>(microseconds & 0xFF)};
    meta(tick, 0x51, std::string_view(data, 3));
}

void MidiTrack::timeSignature(std::uint64_t tick, int numerator, int denominator)
{
    // power is the base-2 logarithm of the denominator, rounded up, so 8 gives 3. 96 / denominator
    // is MIDI clocks per beat at 24 per quarter, which gives 12 for eighths.
    int power = 0;
    while ((1 << power) < denominator)
        ++power;
    const char data[4] = {static_cast<char>(numerator), static_cast<char>(power), static_cast<char>(96 / denominator),
                          8}; // a click per beat
    meta(tick, 0x58, std::string_view(data, 4));
}

void MidiTrack::programChange(std::uint64_t tick, int program)
{
    delta(tick);
    // This status byte becomes the running status for the events that follow.
    m_runningStatus = static_cast<std::uint8_t>(0xC0 | kDrumChannel);
    *m_end++ = m_runningStatus;
    *m_end++ = static_cast<std::uint8_t>(program & 0x7F);
}

bool MidiTrack::finish(std::uint64_t endTick)
{
    meta(endTick, 0x2F, {});
    flush();
    if (m_failure != TrackFailure::None)
        return false;
    // The length counts every byte after the two headers and is written big-endian into the four
    // bytes that end the header.
    const std::uint64_t length = m_flushed - kHeaderSize;
    const std::uint8_t lengthBytes[4] = {static_cast<std::uint8_t>(length >> 24),
                                         static_cast<std::uint8_t>(length >> 16),
                                         static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    if (!m_sink.overwrite(kHeaderSize - 4, lengthBytes, 4))
        m_failure = TrackFailure::SinkRefused;
    return m_failure == TrackFailure::None;
}
