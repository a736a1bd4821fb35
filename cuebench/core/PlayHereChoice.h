#pragma once
// The choices of Cuebench's built-in playback, without a window: where a
// song that Make & Play or Just Play MID made or found goes (the window, the
// "midiplayer" command, or a box), what a Play that could not start leads to,
// and the file a saved song picture gets.
#include "cuebench/core/SongPlayer.h"

#include <QString>

enum class SongRoute {
    Here, // the built-in playback plays it
    // Played here; where the font or the output fails, the "midiplayer"
    // command plays it instead, without a box.
    HereElseMidiPlayer,
    MidiPlayer, // the "midiplayer" command plays it
    RefusalBox, // a box says why it cannot be played here
};

// Where a song goes: `playsHere` is Play Here as the menu shows it, `chosen`
// whether the user chose that (rather than the default), `playable` whether
// the song was read and the built-in playback took it. A user who never
// chose gets the "midiplayer" command wherever playing here does not work.
SongRoute songRoute(bool playsHere, bool chosen, bool playable);

enum class PlayFailureAnswer {
    MidiPlayer,      // the "midiplayer" command plays the song instead
    ChooseSoundFont, // a box offers to choose a font file; Play goes on with it
    Box,             // a box says why
};

// What a Play that could not start leads to: `midiPlayerStandsIn` while
// playing here by default (SongRoute::HereElseMidiPlayer); a song the
// playback cannot read is said whatever the route.
PlayFailureAnswer playFailureAnswer(bool midiPlayerStandsIn, SongPlayer::Failure failure);

QString songUnreadableText(const QString& midFile, const QString& error);
QString songUnplayableText(const QString& midFile);
QString songPictureNotSavedText(const QString& path, const QString& error);

// The name Save Song Picture offers for the picture of the .mid `songFile`:
// beside it, as a PNG.
QString suggestedSongPicturePath(const QString& songFile);
// The file a picture named `chosen` is written to: an SVG or a PNG by its
// extension (any case), a PNG with ".png" added for any other name.
QString songPicturePath(const QString& chosen);
