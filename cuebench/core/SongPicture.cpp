/*
 * Turns the bytes of a MIDI song into the data a drum picture is drawn from: strokes with flams
 * marked, one lane for each key played, the tempo and meter changes, and printable event lines.
 * fromMidi feeds the bytes to a SongEventReader whose callback fills these lists; the ticks per
 * quarter and the lanes are set only after reading ends. The queries search or walk those lists in
 * tick order. meterAt and secondsAt take the entry before the first one past the tick, so their
 * lists must begin at tick 0.
 */
#include "cuebench/core/SongPicture.h"

#include <algorithm>
#include <map>

SongPicture SongPicture::fromMidi(const QByteArray& bytes)
{
    SongPicture picture;
    // Counts every note, including notes past kMaxStrokes, so the lanes and the summary reflect
    // the whole song even when strokes are cut.
    std::map<int, int> strokesOfKey;
    // Indices into m_strokes; SIZE_MAX means the key has no stroke yet.
    std::vector<std::size_t> lastOfKey(128, SIZE_MAX); // the key's latest stroke, for flams
    qint64 moreLines = 0;

    SongEventReader reader([&](const SongEvent& event) {
        // Lines past kMaxEventLines are only counted, and are summed up at the end as one "and N
        // more events" line.
        if (picture.m_eventLines.size() < kMaxEventLines)
            picture.m_eventLines.push_back(QString::fromStdString(songEventLine(event)));
        else
            ++moreLines;
        picture.m_endTick = std::max(picture.m_endTick, event.tick);
        switch (event.kind) {
        case SongEvent::Kind::Note: {
            // The note's length counts, so the last note's tail reaches the end tick.
            picture.m_endTick = std::max(picture.m_endTick, event.tick + event.length);
            ++strokesOfKey[event.key];
            // Strokes past the cap are not stored, but they still count toward their lane and the
            // end tick.
            if (picture.m_strokes.size() >= kMaxStrokes) {
                picture.m_strokesCut = true;
                return;
            }
            SongStroke stroke{event.tick, event.length, event.key, event.velocity, SongStroke::Flam::None};
            // A flam as the compiler writes it: a grace note at half the
            // velocity, cut where the stroke of its drum starts soon after.
            const std::size_t last = lastOfKey[static_cast<std::size_t>(event.key)];
            if (last != SIZE_MAX) {
                SongStroke& grace = picture.m_strokes[last];
                // The earlier stroke must not already be part of a flam, must end exactly where
                // this one starts, must start at most kMaxFlamLead ticks before it, and must have
                // half its velocity rounded up, with a minimum of 1. A velocity of 101 needs a
                // grace of 51; a velocity of 1 needs a grace of 1.
                if (grace.flam == SongStroke::Flam::None && grace.tick + grace.length == stroke.tick
                    && stroke.tick - grace.tick <= kMaxFlamLead
                    && grace.velocity == std::max(1, (stroke.velocity + 1) / 2)) {
                    grace.flam = SongStroke::Flam::Grace;
                    stroke.flam = SongStroke::Flam::Stroke;
                }
            }
            // Taken before the push, so it is the index the new stroke gets.
            lastOfKey[static_cast<std::size_t>(event.key)] = picture.m_strokes.size();
            picture.m_strokes.push_back(stroke);
            return;
        }
        case SongEvent::Kind::Tempo:
            // A change at tick 0 replaces the first entry instead of adding one, so exactly one
            // entry stays at tick 0, with seconds 0.
            if (event.tick == 0)
                picture.m_tempos.front() = {0, 0.0, event.microsPerQuarter};
            else
                picture.m_tempos.push_back({event.tick, event.seconds, event.microsPerQuarter});
            return;
        case SongEvent::Kind::TimeSignature:
            // Likewise, a meter at tick 0 replaces the first entry as bar 1.
            if (event.tick == 0)
                picture.m_meters.front() = {0, 1, event.numerator, event.denominator};
            else
                picture.m_meters.push_back({event.tick, event.bar, event.numerator, event.denominator});
            return;
        case SongEvent::Kind::Instrument:
        case SongEvent::Kind::End: return;
        }
    });
    reader.feed(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    if (!reader.finish()) {
        // On failure a fresh picture carries only the error, and everything gathered so far is
        // dropped.
        SongPicture failed;
        failed.m_error = QString::fromStdString(reader.error());
        return failed;
    }
    // The reader knows the ticks per quarter only after reading has finished.
    picture.m_ticksPerQuarter = reader.ticksPerQuarter();
    if (moreLines > 0)
        picture.m_eventLines.push_back(QStringLiteral("and %1 more events").arg(moreLines));

    // Lanes from the highest note down; strokes then name their lane.
    std::vector<int> laneOfKey(128, 0);
    // The map is walked in reverse, so keys 49, 42 and 36 get lanes 0, 1 and 2.
    for (auto it = strokesOfKey.rbegin(); it != strokesOfKey.rend(); ++it) {
        laneOfKey[static_cast<std::size_t>(it->first)] = static_cast<int>(picture.m_lanes.size());
        picture.m_lanes.push_back({it->first, QString::fromStdString(drumLabel(it->first)), it->second});
    }
    for (SongStroke& stroke : picture.m_strokes)
        stroke.lane = laneOfKey[static_cast<std::size_t>(stroke.lane)];
    return picture;
}

std::size_t SongPicture::firstStrokeFrom(std::uint64_t tick) const
{
    // Gives the index of the first stroke at or after the tick, or the number of strokes when
    // there is none.
    return static_cast<std::size_t>(
        std::lower_bound(m_strokes.begin(), m_strokes.end(), tick,
                         [](const SongStroke& stroke, std::uint64_t at) { return stroke.tick < at; })
        - m_strokes.begin());
}

const SongPicture::Meter& SongPicture::meterAt(std::uint64_t tick) const
{
    auto after = std::upper_bound(m_meters.begin(), m_meters.end(), tick,
                                  [](std::uint64_t at, const Meter& meter) { return at < meter.tick; });
    // The last meter starting at or before the tick.
    return *(after - 1);
}

std::uint64_t SongPicture::beatTicks(const Meter& meter) const
{
    // A beat is a whole note split by the denominator: 480 ticks per quarter with a denominator of
    // 8 gives 240. The floor of 1 keeps a beat from being zero ticks long.
    return std::max<std::uint64_t>(1, static_cast<std::uint64_t>(4 * m_ticksPerQuarter / meter.denominator));
}

std::vector<SongGridLine> SongPicture::gridLines(std::uint64_t fromTick, std::uint64_t toTick) const
{
    // Far more than a screen shows at any zoom.
    constexpr std::size_t kMaxLines = 100'000;
    std::vector<SongGridLine> lines;
    for (std::size_t index = 0; index < m_meters.size() && lines.size() < kMaxLines; ++index) {
        const Meter& meter = m_meters[index];
        // The last meter runs on without end.
        const std::uint64_t segmentEnd = index + 1 < m_meters.size() ? m_meters[index + 1].tick : UINT64_MAX;
        if (segmentEnd <= fromTick || meter.tick > toTick)
            continue;
        const std::uint64_t beat = beatTicks(meter);
        const std::uint64_t start = std::max(fromTick, meter.tick);
        // Rounded up to the first beat at or after start: for a meter at tick 0, beats of 480 and
        // fromTick 1000, number is 3 and the first line is at 1440.
        std::uint64_t number = (start - meter.tick + beat - 1) / beat; // beats since the meter began
        for (std::uint64_t tick = meter.tick + number * beat;
             tick <= toTick && tick < segmentEnd && lines.size() < kMaxLines; tick += beat, ++number) {
            const auto numerator = static_cast<std::uint64_t>(meter.numerator);
            // In 4/4, number 5 gives bar meter.bar + 1 and beat 2.
            lines.push_back({tick, meter.bar + number / numerator, static_cast<int>(number % numerator) + 1});
        }
    }
    return lines;
}

double SongPicture::secondsAt(std::uint64_t tick) const
{
    auto after = std::upper_bound(m_tempos.begin(), m_tempos.end(), tick,
                                  [](std::uint64_t at, const Tempo& tempo) { return at < tempo.tick; });
    const Tempo& tempo = *(after - 1);
    // The tempo's start time plus the ticks since then: 960 ticks at 500000 µs per quarter with
    // 480 ticks per quarter gives 1.0 s more.
    return tempo.seconds + static_cast<double>(tick - tempo.tick) * tempo.micros / (1'000'000.0 * m_ticksPerQuarter);
}

QString SongPicture::summary() const
{
    if (!m_error.isEmpty())
        return QStringLiteral("No song: the MIDI file cannot be read (%1).").arg(m_error);
    if (isEmpty())
        return QStringLiteral("No song.");
    const Meter& meter = meterAt(m_endTick);
    const std::uint64_t barTicks = beatTicks(meter) * static_cast<std::uint64_t>(meter.numerator);
    // The bars since the meter, rounded up, added to the meter's bar. For 4/4 at 480 ticks per
    // quarter from bar 1, a bar is 1920 ticks: an end tick of 3840 gives 2 bars, and 3841 gives 3.
    const std::uint64_t bars = meter.bar + (m_endTick - meter.tick + barTicks - 1) / barTicks - 1;
    QStringList names;
    for (const SongLane& lane : m_lanes)
        names.push_back(lane.name);
    qint64 strokes = 0;
    // Summed from the lane counts, so the total includes strokes cut at kMaxStrokes.
    for (const SongLane& lane : m_lanes)
        strokes += lane.strokes;
    return QStringLiteral("%1 %2 and %3 seconds: %4 %5 (%6), %7 %8.")
        .arg(bars)
        .arg(bars == 1 ? QStringLiteral("bar") : QStringLiteral("bars"))
        .arg(secondsAt(m_endTick), 0, 'f', 1)
        .arg(m_lanes.size())
        .arg(m_lanes.size() == 1 ? QStringLiteral("drum") : QStringLiteral("drums"))
        .arg(names.join(QStringLiteral(", ")))
        .arg(strokes)
        .arg(strokes == 1 ? QStringLiteral("stroke") : QStringLiteral("strokes"));
}
