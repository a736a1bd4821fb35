/*
 * Drives the one Playback through a small state machine. Play moves to Preparing, asks for a sound
 * font and output only where they are missing, and startWhenReady starts the song once the font is
 * loaded and the output is open, whichever answer comes last. The Playback signals connected in
 * the constructor call back into that check, or into fail, which stops polling and reports. While
 * not playing, m_startAt holds the position that seek, pause and stop set. While playing, a timer
 * reads Playback's position and calls stop once it no longer plays.
 */
#include "cuebench/core/SongPlayer.h"
#include "cuebench/core/SameBar.h"

#include "support/NativePath.h"
#include "support/base/WholeFile.h"

#include <algorithm>
#include <cmath>

SongPlayer::SongPlayer(Playback& playback, std::function<SoundFontChoice()> findSoundFont, QObject* parent)
    : QObject(parent), m_playback(playback), m_findSoundFont(std::move(findSoundFont))
{
    m_poll.setInterval(kPollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, &SongPlayer::poll);
    connect(&m_playback, &Playback::soundFontLoaded, this, &SongPlayer::soundFontLoaded);
    connect(&m_playback, &Playback::soundFontFailed, this, &SongPlayer::soundFontFailed);
    connect(&m_playback, &Playback::outputOpened, this, &SongPlayer::outputOpened);
}

QString SongPlayer::setSong(const QByteArray& midi)
{
    // Polling and looping end before the new song goes in, so setSong always leaves looping off;
    // continueWith puts it back itself.
    m_poll.stop();
    m_playback.stop();
    m_playback.setLoop(Playback::Loop::None);
    // Playback's message is returned as it is, but the state becomes Stopped and the position 0
    // whatever it says.
    const QString message = m_playback.setSong(midi);
    m_startAt = 0;
    setState(State::Stopped);
    Q_EMIT songChanged();
    Q_EMIT positionChanged(0);
    return message;
}

void SongPlayer::setLooping(bool looping)
{
    m_playback.setLoop(looping ? Playback::Loop::Song : Playback::Loop::None);
}

QString SongPlayer::continueWith(const QByteArray& midi)
{
    // When not playing (stopped, paused or preparing), the edit replaces the song from its start
    // like setSong. The looping choice is read before and set again after, because setSong clears
    // it.
    if (m_state != State::Playing) {
        const bool looping = m_playback.loop() == Playback::Loop::Song;
        const QString message = setSong(midi);
        setLooping(looping);
        return message;
    }
    // While playing, the song is swapped inside Playback at the current bar, and songChanged is
    // sent only when no error came back.
    const QString message = continueAtSameBar(m_playback, midi);
    if (message.isEmpty())
        Q_EMIT songChanged();
    return message;
}

bool SongPlayer::hasSong() const
{
    return !m_playback.song().isEmpty();
}

SongTiming SongPlayer::timing() const
{
    return m_playback.timing();
}

void SongPlayer::play()
{
    // In Preparing the answers are already awaited; a second Play would ask for the font and
    // output again.
    if (m_state == State::Playing || m_state == State::Preparing)
        return;
    if (!hasSong()) {
        fail(Failure::BadSong, QStringLiteral("There is no song to play: make one with Make & Play."));
        return;
    }
    setState(State::Preparing);
    // m_findSoundFont is asked only when no font is loaded and none is loading, so a load under
    // way is not started twice.
    if (!m_playback.hasSoundFont() && !m_playback.isLoading()) {
        const SoundFontChoice font = m_findSoundFont();
        if (font.path.isEmpty()) {
            fail(Failure::NoSoundFont,
                 font.message.isEmpty() ? noSoundFontText(systemSoundFontFolders()) : font.message);
            return;
        }
        m_playback.loadSoundFont(font.path);
    }
    if (!m_playback.hasOutput())
        m_playback.openOutputAsync();
    // If font and output are already there this starts at once; otherwise soundFontLoaded or
    // outputOpened calls it again later.
    startWhenReady();
}

void SongPlayer::playFrom(std::int64_t tick)
{
    seek(tick);
    play();
}

void SongPlayer::pause()
{
    if (m_state == State::Playing) {
        m_poll.stop();
        // The position is read before Playback pauses, so the next Play resumes at the tick that
        // sounded last.
        m_startAt = m_playback.position();
        m_playback.pause();
        setState(State::Paused);
        Q_EMIT positionChanged(m_startAt);
    } else if (m_state == State::Preparing) {
        // Nothing was started in Playback yet; with the state no longer Preparing, startWhenReady
        // returns early when the answers arrive.
        setState(State::Paused); // it starts no more when ready
    }
}

void SongPlayer::togglePlay()
{
    if (m_state == State::Playing || m_state == State::Preparing)
        pause();
    else
        play();
}

void SongPlayer::stop()
{
    m_poll.stop();
    m_playback.stop();
    m_startAt = 0;
    setState(State::Stopped);
    Q_EMIT positionChanged(0);
}

void SongPlayer::seek(std::int64_t tick)
{
    // Clamped to 0 through the song's length: with a length of 3840, -5 becomes 0 and 10000
    // becomes 3840. When Stopped or Preparing only m_startAt changes, and startWhenReady seeks to
    // it later.
    m_startAt = std::clamp<std::int64_t>(tick, 0, m_playback.timing().lengthTicks());
    if (m_state == State::Playing || m_state == State::Paused)
        m_playback.seek(m_startAt);
    Q_EMIT positionChanged(m_startAt);
}

std::int64_t SongPlayer::position() const
{
    return m_state == State::Playing ? m_playback.position() : m_startAt;
}

bool SongPlayer::looksPlayable() const
{
    if (m_fontFailed || m_outputFailed)
        return false;
    // A font that was found, is loading, or can still be found counts; the last case calls
    // m_findSoundFont on each query.
    return m_playback.hasSoundFont() || m_playback.isLoading() || !m_findSoundFont().path.isEmpty();
}

void SongPlayer::soundFontLoaded()
{
    m_fontFailed = false;
    startWhenReady();
}

void SongPlayer::soundFontFailed(const QString& message)
{
    m_fontFailed = true;
    // Outside Preparing a failure is only remembered, for looksPlayable.
    if (m_state == State::Preparing)
        fail(Failure::SoundFontFailed, message);
}

void SongPlayer::outputOpened(const QString& message)
{
    // An empty message means the output opened.
    m_outputFailed = !message.isEmpty();
    if (m_state != State::Preparing)
        return;
    if (m_outputFailed)
        fail(Failure::NoOutput, message);
    else
        startWhenReady();
}

void SongPlayer::startWhenReady()
{
    // Any of the four conditions unmet means waiting for the next signal, which calls this again.
    if (m_state != State::Preparing || !m_playback.hasSoundFont() || m_playback.isLoading() || !m_playback.hasOutput())
        return; // the answer still to come starts it
    m_playback.seek(m_startAt);
    if (!m_playback.play()) {
        fail(Failure::BadSong, QStringLiteral("The song cannot be played."));
        return;
    }
    setState(State::Playing);
    m_poll.start();
}

void SongPlayer::poll()
{
    // Every Playback state other than Playing is taken as the end of the song.
    if (m_playback.state() == Playback::State::Playing) {
        Q_EMIT positionChanged(m_playback.position());
        return;
    }
    // Played to its end: back to the start, ready to play again.
    stop();
}

void SongPlayer::setState(State state)
{
    // A repeated state sends no signal.
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void SongPlayer::fail(Failure failure, const QString& message)
{
    m_poll.stop();
    // The state always ends Stopped here, but m_startAt is kept, so the next Play starts from the
    // same tick.
    setState(State::Stopped);
    Q_EMIT failed(failure, message);
}

QString clockText(double seconds)
{
    // Negative seconds count as 0; 125.9 seconds floors to 125, shown as "2:05".
    const auto whole = static_cast<long long>(std::floor(std::max(0.0, seconds)));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString positionText(const SongTiming& timing, std::int64_t tick)
{
    return QStringLiteral("%1, bar %2").arg(clockText(timing.secondsAt(tick))).arg(timing.barBeatAt(tick).bar);
}

QString lengthText(const SongTiming& timing)
{
    const std::int64_t end = timing.lengthTicks();
    // Counts the bar that holds the last tick, end - 1; a song with no ticks has 0 bars.
    const int bars = end > 0 ? timing.barBeatAt(end - 1).bar : 0;
    // The length is rounded to whole seconds, so 11.6 seconds shows as "0:12".
    return QStringLiteral("%1, %2 %3")
        .arg(clockText(std::round(timing.lengthSeconds())))
        .arg(bars)
        .arg(bars == 1 ? QStringLiteral("bar") : QStringLiteral("bars"));
}

std::optional<QByteArray> readMidiFile(const QString& path, QString& error)
{
    std::string reason;
    const std::optional<std::string> bytes = readWholeFile(encodeNativePath(path).toStdString(), reason);
    if (!bytes) {
        error = QString::fromStdString(reason);
        return std::nullopt;
    }
    return QByteArray(bytes->data(), qsizetype(bytes->size()));
}
