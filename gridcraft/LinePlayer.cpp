#include "gridcraft/LinePlayer.h"

#include "playback/Playback.h"
#include "support/ui/Desktop.h"
#include "support/ui/SoundFontChooser.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {
// Often enough that the playhead keeps up with a sixteenth at a fast tempo.
constexpr int kPlayheadInterval = 30; // milliseconds
} // namespace

LinePlayer::LinePlayer(const GridcraftGlobals& globals, Desktop& desktop, LinePlayback playback, Line line,
                       QWidget& owner)
    : m_globals(globals), m_desktop(desktop), m_play(std::move(playback)), m_line(std::move(line)), m_owner(owner)
{
    m_playheadTimer.setInterval(kPlayheadInterval);
    connect(&m_playheadTimer, &QTimer::timeout, this, &LinePlayer::showPlayhead);
    connect(&m_play.playback, &Playback::soundFontLoaded, this, &LinePlayer::soundFontLoaded);
    connect(&m_play.playback, &Playback::soundFontFailed, this, &LinePlayer::soundFontFailed);
}

LinePlayer::~LinePlayer()
{
    if (m_play.playback.state() != Playback::State::Stopped)
        m_play.playback.stop();
}

// Play: the line compiled in memory, looped by the built-in playback.

bool LinePlayer::isPlaying() const
{
    // An audition that sounds is no Play.
    return m_playWanted || (m_looping && m_play.playback.state() == Playback::State::Playing);
}

void LinePlayer::togglePlay()
{
    if (isPlaying()) {
        stopPlaying();
        return;
    }
    if (!compileLine())
        return;
    if (m_play.playback.hasSoundFont()) {
        startPlaying();
        return;
    }
    m_playWanted = true;
    emit playingChanged(true);
    if (m_play.playback.isLoading())
        return;
    // The font is loaded on the first Play only, off this thread: the
    // window starts as fast without it.
    const SoundFontChoice font = m_play.findSoundFont();
    if (font.path.isEmpty()) {
        chooseSoundFont(font.message);
        return;
    }
    m_play.playback.loadSoundFont(font.path);
}

bool LinePlayer::chooseSoundFont(const QString& message)
{
    m_playWanted = false;
    emit playingChanged(false);
    const QString chosen = offerSoundFontChoice(m_desktop, &m_owner, message, kPlayTitle);
    if (chosen.isEmpty())
        return false;
    // Play goes on with it once it is loaded.
    m_playWanted = true;
    emit playingChanged(true);
    m_quietFontFailure.clear();
    m_play.playback.loadSoundFont(chosen);
    return true;
}

bool LinePlayer::compileLine()
{
    LineSong song = compileTestLine(m_globals.paths, m_line.header(), m_line.text());
    if (!song.succeeded) {
        m_desktop.messageBox(&m_owner, song.message, kPlayTitle, BoxIcon::Warning);
        return false;
    }
    m_song = std::move(song);
    return true;
}

void LinePlayer::lineChanged()
{
    // Heard from the next pass: the pass that sounds plays on to its end.
    if (isPlaying() && !m_playWanted && compileLine()
        && m_play.playback.setNextSong(m_song.midi, 0, std::int64_t(m_song.timing.passTicks)).isEmpty())
        m_nextTiming = m_song.timing;
}

void LinePlayer::soundFontLoaded()
{
    if (!m_playWanted) {
        playAudition();
        return;
    }
    m_audition.reset();
    m_playWanted = false;
    // The line may have changed while the font loaded.
    if (compileLine())
        startPlaying();
    else
        emit playingChanged(false);
}

void LinePlayer::soundFontFailed(const QString& message)
{
    if (!m_playWanted) {
        // An audition's load: said by nothing, and not tried again until
        // Play asks for that font.
        m_quietFontFailure = m_quietFontPath;
        m_audition.reset();
        return;
    }
    chooseSoundFont(message);
}

void LinePlayer::startPlaying()
{
    Playback& playback = m_play.playback;
    m_audition.reset();
    QString message = playback.openOutput();
    m_quietOutputFailed = !playback.hasOutput();
    if (message.isEmpty())
        message = playback.setSong(m_song.midi);
    if (message.isEmpty()) {
        playback.setLoopRange(0, std::int64_t(m_song.timing.passTicks));
        if (!playback.play())
            message = QStringLiteral("The line could not be played.");
    }
    if (!message.isEmpty()) {
        emit playingChanged(false);
        m_desktop.messageBox(&m_owner, message, kPlayTitle, BoxIcon::Warning);
        return;
    }
    emit playingChanged(true);
    m_looping = true;
    m_playingTiming = m_song.timing;
    m_nextTiming.reset();
    m_playheadTimer.start();
    showPlayhead();
}

void LinePlayer::stopPlaying()
{
    m_playWanted = false;
    m_looping = false;
    m_playheadTimer.stop();
    if (m_play.playback.state() != Playback::State::Stopped)
        m_play.playback.stop();
    emit playingChanged(false);
    emit playheadMoved(-1);
}

void LinePlayer::showPlayhead()
{
    // Stopped also when the output has gone; paused, the playhead stays.
    if (m_play.playback.state() == Playback::State::Stopped) {
        stopPlaying();
        return;
    }
    // An edited line takes over at a pass's end, and its columns with it.
    if (m_nextTiming && m_play.playback.nextSong().isEmpty()) {
        m_playingTiming = *m_nextTiming;
        m_nextTiming.reset();
    }
    emit playheadMoved(m_playingTiming.columnAt(std::uint64_t(std::max<std::int64_t>(0, m_play.playback.position()))));
}

// Audition: the column alone, as the line sounds it, once.

void LinePlayer::audition(int index)
{
    if (isPlaying())
        return; // while the line plays, an edit is heard from the next pass
    std::optional<ColumnSound> sound = compileColumnSound(m_globals.paths, m_line.header(), m_line.text(), index);
    if (!sound)
        return; // silent now, or nothing that compiles: nothing to hear
    m_audition = std::move(sound);
    Playback& playback = m_play.playback;
    if (playback.isLoading())
        return; // heard once the font is in
    if (playback.hasSoundFont()) {
        playAudition();
        return;
    }
    const SoundFontChoice font = m_play.findSoundFont();
    if (font.path.isEmpty() || font.path == m_quietFontFailure) {
        m_audition.reset(); // Play says what is missing; an edit never does
        return;
    }
    m_quietFontPath = font.path;
    playback.loadSoundFont(font.path);
}

void LinePlayer::playAudition()
{
    const std::optional<ColumnSound> sound = std::exchange(m_audition, std::nullopt);
    Playback& playback = m_play.playback;
    if (!sound || isPlaying() || m_quietOutputFailed)
        return;
    if (!playback.openOutput().isEmpty()) {
        m_quietOutputFailed = true; // Play says why, and tries again
        return;
    }
    // Once from its first sound: the one before stops, its notes ringing out.
    playback.setLoop(Playback::Loop::None);
    if (!playback.setSong(sound->midi).isEmpty())
        return;
    playback.seek(sound->from);
    playback.play();
}
