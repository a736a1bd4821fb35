#include "VolumeRamp.h"

#include "NumberText.h"

#include <cmath>
#include <limits>

namespace {
// w = 9 - ((i - first) * slope + start), all in float, for every i of the range.
QList<qint16> barsAlongLine(qint16 first, qint16 last, float start, float slope)
{
    QList<qint16> bars;
    if (first > last)
        return bars;
    bars.reserve(last - first + 1);
    for (int i = first; i <= last; ++i) {
        const float step = static_cast<float>(i - first) * slope;
        const float bar = static_cast<float>(kHighestVolume) - (step + start);
        // The bar takes the nearest integer, halves to even (the default
        // rounding mode of nearbyint).
        bars.append(static_cast<qint16>(std::nearbyint(bar)));
    }
    return bars;
}
} // namespace

std::optional<qint16> rangeIndexFromText(const QString& text)
{
    const std::optional<qint16> number = toInt16HalfEven(readNumber(text));
    if (!number || *number == std::numeric_limits<qint16>::min())
        return std::nullopt;
    return static_cast<qint16>(*number - 1);
}

QList<qint16> constantVolumeBars(qint16 first, qint16 last, qint16 volume)
{
    return barsAlongLine(first, last, static_cast<float>(volume), 0.0f);
}

QList<qint16> crescendoBars(qint16 first, qint16 last, qint16 firstBar, qint16 lastBar)
{
    if (first >= last)
        return {};
    const double slope = static_cast<double>(firstBar - lastBar) / static_cast<double>(last - first);
    const float start = static_cast<float>(kHighestVolume - firstBar);
    return barsAlongLine(first, last, start, static_cast<float>(slope));
}
