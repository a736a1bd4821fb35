#pragma once
// The audio output of the tests that play: ALSA's null device behind its
// file plugin, which pipes every sample to paced_sink. The null device alone
// takes samples as fast as the synthesizer makes them, keeping a core busy
// for as long as the output is open; through the sink it keeps time as a
// sound card does and costs next to nothing.
#include "playback/Playback.h"

#ifndef BEATSMITH_PACED_SINK
#error "the test program's build names the paced_sink program"
#endif

// 16-bit stereo at 44.1 kHz, what FluidSynth's ALSA driver writes.
constexpr int kPacedBytesPerSecond = 44100 * 2 * 2;

inline PlaybackOptions withPacedOutput(PlaybackOptions options = {})
{
    options.drivers = {QStringLiteral("alsa")};
    options.device =
        QStringLiteral("file:'|%1 %2',raw").arg(QStringLiteral(BEATSMITH_PACED_SINK)).arg(kPacedBytesPerSecond);
    return options;
}
