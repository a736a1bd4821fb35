#pragma once
// Cuebench's built-in playback: the program's one Playback, driven for one
// song at a time given as MIDI bytes. The sound font is loaded and the audio
// output opened on the first Play, both off this thread; nothing is loaded
// before. While a song plays its position is polled about 30 times a second
// and reported, and the end of the song is noticed.
#include "playback/Playback.h"
#include "playback/SoundFont.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>

class SongPlayer : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped, Preparing, Playing, Paused };
    Q_ENUM(State)
    enum class Failure { NoSoundFont, SoundFontFailed, NoOutput, BadSong };
    Q_ENUM(Failure)
    static constexpr int kPollMilliseconds = 33;

    // `findSoundFont` names the font to load on the first Play (the user's
    // choice, else the system's); called again only while none is loaded.
    SongPlayer(Playback& playback, std::function<SoundFontChoice()> findSoundFont, QObject* parent = nullptr);

    // The song from now on, at its start; what played stops. "" when it can
    // be played, else why not.
    QString setSong(const QByteArray& midi);
    bool hasSong() const;
    SongTiming timing() const;

    // Plays from the position. While the font loads or the output opens the
    // state is Preparing; then Playing, or Stopped with failed().
    void play();
    void playFrom(std::int64_t tick);
    void pause();
    void togglePlay(); // Pause while playing, else Play
    // An edited version of the song: while one plays it goes on with `midi`
    // from the same bar at once (Live); otherwise as setSong.
    QString continueWith(const QByteArray& midi);
    // Whether the song starts again at its end (Live), kept across
    // continueWith; setSong ends it.
    void setLooping(bool looping);
    void stop(); // and back to the start
    void seek(std::int64_t tick);

    State state() const { return m_state; }
    // The tick that sounds, or where Play starts from.
    std::int64_t position() const;

    // Whether playing here can be expected to work: a sound font is there,
    // and neither it nor the audio output has failed since the start.
    bool looksPlayable() const;

Q_SIGNALS:
    void songChanged(); // setSong
    void stateChanged(SongPlayer::State state);
    void positionChanged(std::int64_t tick);
    // Once for each Play that cannot start; the state is then Stopped.
    void failed(SongPlayer::Failure failure, const QString& message);

private:
    void soundFontLoaded();
    void soundFontFailed(const QString& message);
    void outputOpened(const QString& message);
    void startWhenReady();
    void poll();
    void setState(State state);
    void fail(Failure failure, const QString& message);

    Playback& m_playback;
    std::function<SoundFontChoice()> m_findSoundFont;
    QTimer m_poll;
    State m_state = State::Stopped;
    std::int64_t m_startAt = 0; // where Play starts while not playing
    bool m_fontFailed = false;
    bool m_outputFailed = false;
};

// The transport's texts: a time as minutes:seconds ("0:07", "61:05"), a
// position as "0:07, bar 3" and a song's length as "0:12, 6 bars".
QString clockText(double seconds);
QString positionText(const SongTiming& timing, std::int64_t tick);
QString lengthText(const SongTiming& timing);

// The bytes of a .mid file (a regular file, bounded as the compiler bounds
// a song); nothing, with the reason in `error`, when it cannot be read.
std::optional<QByteArray> readMidiFile(const QString& path, QString& error);
