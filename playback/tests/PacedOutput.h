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

// The sink takes 16-bit stereo (what FluidSynth's ALSA driver writes) at
// the options' sample rate.
inline PlaybackOptions withPacedOutput(PlaybackOptions options = {})
{
    const int bytesPerSecond = options.sampleRate * 2 * 2;
    options.drivers = {QStringLiteral("alsa")};
    options.device = QStringLiteral("file:'|%1 %2',raw").arg(QStringLiteral(BEATSMITH_PACED_SINK)).arg(bytesPerSecond);
    return options;
}
