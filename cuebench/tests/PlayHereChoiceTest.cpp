// Where a song goes and what a failed Play leads to, for a user who chose
// Play Here (on or off) and one who never did; the saved song picture's file.
#include "cuebench/core/PlayHereChoice.h"

#include <gtest/gtest.h>

namespace {

struct SongRouteCase {
    bool playsHere;
    bool chosen;
    bool playable;
    SongRoute route;
};

TEST(PlayHereChoice, AChosenPlayHereSaysWhyNotAndTheDefaultFallsBackSilently)
{
    using enum SongRoute;
    const SongRouteCase cases[] = {
        // Play Here off, chosen or not: the "midiplayer" command, whatever the song.
        {false, true, true, MidiPlayer},
        {false, true, false, MidiPlayer},
        {false, false, true, MidiPlayer},
        {false, false, false, MidiPlayer},
        // Chosen: here, or a box; never the other player unasked.
        {true, true, true, Here},
        {true, true, false, RefusalBox},
        // The default: here with the other player behind it, never a box.
        {true, false, true, HereElseMidiPlayer},
        {true, false, false, MidiPlayer},
    };
    for (const SongRouteCase& c : cases) {
        EXPECT_EQ(songRoute(c.playsHere, c.chosen, c.playable), c.route)
            << "playsHere " << c.playsHere << ", chosen " << c.chosen << ", playable " << c.playable;
    }
}

TEST(PlayHereChoice, AFailedPlayGoesToTheMidiPlayerOnlyWhereItStandsIn)
{
    using Failure = SongPlayer::Failure;
    using enum PlayFailureAnswer;
    const struct {
        bool standsIn;
        Failure failure;
        PlayFailureAnswer answer;
    } cases[] = {
        {true, Failure::NoSoundFont, MidiPlayer},
        {true, Failure::SoundFontFailed, MidiPlayer},
        {true, Failure::NoOutput, MidiPlayer},
        {true, Failure::BadSong, Box}, // the other player would fail on it too
        {false, Failure::NoSoundFont, ChooseSoundFont},
        {false, Failure::SoundFontFailed, ChooseSoundFont},
        {false, Failure::NoOutput, Box},
        {false, Failure::BadSong, Box},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(playFailureAnswer(c.standsIn, c.failure), c.answer)
            << "stands in " << c.standsIn << ", failure " << int(c.failure);
    }
}

TEST(PlayHereChoice, TheSongPictureIsAPngOrSvgBesideTheSong)
{
    EXPECT_EQ(suggestedSongPicturePath("/songs/Groove.mid"), "/songs/Groove.png");
    EXPECT_EQ(suggestedSongPicturePath("/songs/take.2/My.Groove.mid"), "/songs/take.2/My.Groove.png");

    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"/p/groove.png", "/p/groove.png"},
        {"/p/groove.svg", "/p/groove.svg"},
        {"/p/groove.SVG", "/p/groove.SVG"},
        {"/p/groove", "/p/groove.png"},
        {"/p/groove.jpg", "/p/groove.jpg.png"},
        {"/p.svg/groove", "/p.svg/groove.png"}, // a folder's extension is not the file's
    };
    for (const auto& c : cases)
        EXPECT_EQ(songPicturePath(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written)) << c.chosen;
}

} // namespace
