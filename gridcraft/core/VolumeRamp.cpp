#include "gridcraft/core/VolumeRamp.h"

#include "support/NumberText.h"

#include <cmath>
#include <limits>

namespace {
// The volumes (i - first) * slope + start, worked out in float, for every i
// of the range; it is their bar positions that are rounded.
QList<qint16> volumesAlongLine(int first, int last, float start, float slope)
{
    QList<qint16> volumes;
    if (first > last)
        return volumes;
    volumes.reserve(last - first + 1);
    for (int i = first; i <= last; ++i) {
        const float step = static_cast<float>(i - first) * slope;
        const float bar = volumeBar(step + start);
        // The bar takes the nearest integer, halves to even (the default
        // rounding mode of nearbyint).
        volumes.append(volumeFromBar(static_cast<qint16>(std::nearbyint(bar))));
    }
    return volumes;
}
} // namespace

std::optional<int> rangeIndexFromText(const QString& text)
{
    const std::optional<qint16> number = toInt16HalfEven(readNumber(text));
    if (!number || *number == std::numeric_limits<qint16>::min())
        return std::nullopt;
    return *number - 1;
}

QList<qint16> constantVolumes(int first, int last, qint16 volume)
{
    return volumesAlongLine(first, last, static_cast<float>(volume), 0.0f);
}

QList<qint16> crescendoVolumes(int first, int last, qint16 firstVolume, qint16 lastVolume)
{
    if (first >= last)
        return {};
    // The change of volume per note, from the first note to the last.
    const double slope = static_cast<double>(lastVolume - firstVolume) / static_cast<double>(last - first);
    return volumesAlongLine(first, last, static_cast<float>(firstVolume), static_cast<float>(slope));
}
