#pragma once
// Live's switch from the song that plays to its new version: the new song
// goes on from the bar the old one is in, at the same place within the bar,
// so an edit is heard at once without losing the beat.
#include "playback/Playback.h"
#include "playback/SongTiming.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The tick of song `to` to go on from when it takes over from song `from`
// at tick `position`: the same bar, and in it the same place (in quarter
// notes, whatever the songs' ticks per quarter note). Where the new bar is
// too short for that place, its start. A new song with fewer bars wraps
// round: bar b of a song of n bars goes on in bar ((b - 1) mod n) + 1, where
// a loop of the new song would be, keeping the beat.
std::int64_t sameBarTick(const SongTiming& from, std::int64_t position, const SongTiming& to);

// The first tick of bar `bar` (from 1) of the song; past the song's end the
// bar's tick as its last meter goes on.
std::int64_t barStartTick(const SongTiming& timing, int bar);

// Makes `midi` the song of `playback` from the same bar (sameBarTick): a
// playing song goes on at once, the old one's notes ringing out as released
// keys do; a paused or stopped song stands there, ready to play from that
// place. The loop setting stays. "" when done; else why the song cannot be
// played, and the old one plays on untouched.
QString continueAtSameBar(Playback& playback, const QByteArray& midi);
