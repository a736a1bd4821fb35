/*
 * Reads an audio file back with libsndfile into its format, rate, channel count, title and
 * interleaved 16-bit samples, so the export tests can compare it with a reference render.
 */
#pragma once
// An audio file read back with libsndfile, for the export tests.
#include "support/NativePath.h"

#include <QString>

#include <sndfile.h>

#include <cstdint>
#include <vector>

struct Decoded {
    bool opened = false;
    int format = 0;
    int rate = 0;
    int channels = 0;
    QString title;
    std::vector<std::int16_t> samples; // interleaved
};

inline Decoded decode(const QString& path)
{
    Decoded decoded;
    SF_INFO info{};
    SNDFILE* file = sf_open(encodeNativePath(path).constData(), SFM_READ, &info);
    // A file libsndfile cannot open gives opened false and every other field empty.
    if (!file)
        return decoded;
    decoded.opened = true;
    decoded.format = info.format;
    decoded.rate = info.samplerate;
    decoded.channels = info.channels;
    if (const char* title = sf_get_string(file, SF_STR_TITLE))
        decoded.title = QString::fromUtf8(title);
    decoded.samples.resize(std::size_t(info.frames) * std::size_t(info.channels));
    // Shrinks to the frames actually read: 1000 stereo frames asked and 990 read leave 1980
    // samples.
    decoded.samples.resize(std::size_t(sf_readf_short(file, decoded.samples.data(), info.frames) * info.channels));
    sf_close(file);
    return decoded;
}
