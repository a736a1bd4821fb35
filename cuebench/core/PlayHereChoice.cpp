/*
 * Decides where a song goes and how a failure to play it is answered, as plain functions of their
 * flags and the failure kind. It also builds the texts for the boxes and the paths for a song's
 * picture.
 */
#include "cuebench/core/PlayHereChoice.h"

#include <QFileInfo>

SongRoute songRoute(bool playsHere, bool chosen, bool playable)
{
    if (!playsHere)
        return SongRoute::MidiPlayer;
    // A song that cannot play here goes to the MIDI player. If playing here was chosen, it gets a
    // refusal box instead. A playable song that was not chosen plays here, with the MIDI player to
    // fall back on.
    if (!playable)
        return chosen ? SongRoute::RefusalBox : SongRoute::MidiPlayer;
    return chosen ? SongRoute::Here : SongRoute::HereElseMidiPlayer;
}

PlayFailureAnswer playFailureAnswer(bool midiPlayerStandsIn, SongPlayer::Failure failure)
{
    if (midiPlayerStandsIn && failure != SongPlayer::Failure::BadSong)
        return PlayFailureAnswer::MidiPlayer;
    if (failure == SongPlayer::Failure::NoSoundFont || failure == SongPlayer::Failure::SoundFontFailed)
        return PlayFailureAnswer::ChooseSoundFont;
    return PlayFailureAnswer::Box;
}

QString songUnreadableText(const QString& midFile, const QString& error)
{
    return QStringLiteral("The song %1 cannot be read: %2.").arg(midFile, error);
}

QString songUnplayableText(const QString& midFile)
{
    return QStringLiteral("The song %1 cannot be played.").arg(midFile);
}

QString songPictureNotSavedText(const QString& path, const QString& error)
{
    return QStringLiteral("The song picture could not be saved as %1: %2.").arg(path, error);
}

QString suggestedSongPicturePath(const QString& songFile)
{
    const QFileInfo song(songFile);
    // completeBaseName drops only the last suffix, so "a/b.v2.mid" gives "a/b.v2.png".
    return song.absolutePath() + QLatin1Char('/') + song.completeBaseName() + QStringLiteral(".png");
}

QString songPicturePath(const QString& chosen)
{
    // Only png and svg suffixes, in any case, are kept. "x.PNG" stays as it is, while "x.jpg"
    // becomes "x.jpg.png".
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    if (suffix == QStringLiteral("png") || suffix == QStringLiteral("svg"))
        return chosen;
    return chosen + QStringLiteral(".png");
}
