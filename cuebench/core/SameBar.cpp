#include "cuebench/core/SameBar.h"

#include <algorithm>
#include <string_view>

std::int64_t barStartTick(const SongTiming& timing, int bar)
{
    if (bar <= 1)
        return 0;
    // The bar grows with the tick: the first tick of the bar is found by
    // halving, from an end found by doubling.
    std::int64_t high = 1;
    while (timing.barBeatAt(high).bar < bar && high < (std::int64_t{1} << 60))
        high *= 2;
    std::int64_t low = 0; // its bar is before `bar`
    while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        (timing.barBeatAt(middle).bar < bar ? low : high) = middle;
    }
    return high;
}

std::int64_t sameBarTick(const SongTiming& from, std::int64_t position, const SongTiming& to)
{
    const std::int64_t length = to.lengthTicks();
    if (length <= 0)
        return 0;
    const int bar = from.barBeatAt(position).bar;
    const std::int64_t intoBar = std::max<std::int64_t>(0, position - barStartTick(from, bar));
    const std::int64_t scaled = intoBar * to.ticksPerQuarter() / std::max(1, from.ticksPerQuarter());
    const int bars = to.barBeatAt(length - 1).bar;
    const int newBar = (bar - 1) % bars + 1;
    const std::int64_t start = barStartTick(to, newBar);
    const std::int64_t tick = start + scaled;
    if (tick >= length || to.barBeatAt(tick).bar != newBar)
        return start;
    return tick;
}

QString continueAtSameBar(Playback& playback, const QByteArray& midi)
{
    const SongTiming next = SongTiming::read(std::string_view(midi.constData(), std::size_t(midi.size())));
    if (!next.isValid()) // checked first: a song that cannot play must not stop the one that does
        return QStringLiteral("The song cannot be played: %1.").arg(QString::fromStdString(next.error()));
    const Playback::State state = playback.state();
    const std::int64_t tick = sameBarTick(playback.timing(), playback.position(), next);
    // At once rather than with setNextSong, which waits for a loop's pass
    // to end: the edit is heard in this bar.
    if (QString problem = playback.setSong(midi); !problem.isEmpty())
        return problem;
    if (playback.loop() == Playback::Loop::Range)
        playback.setLoop(Playback::Loop::Range); // the range kept within the new song
    playback.seek(tick);
    if (state == Playback::State::Playing)
        playback.play();
    return {};
}
