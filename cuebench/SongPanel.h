#pragma once
// The runner's song panel: the results box it is given shares a splitter
// with the song view, the transport of the built-in playback beneath them.
// It plays what Make & Play and Just Play MID hand it, here or by the
// "midiplayer" command (Play Here), keeps the playhead on the playback's
// position, saves the song's picture and runs Live. What the results box
// shows is the window's: the panel says it through its signals.
#include "cuebench/core/SongPlayer.h"

#include <QWidget>

class Desktop;
class LiveSession;
class QSplitter;
class RunnerPreferences;
class SongView;
class TransportBar;

class SongPanel : public QWidget {
    Q_OBJECT
public:
    // `above` (the results box) goes into the splitter above the song view.
    SongPanel(SongPlayer& player, Desktop& desktop, RunnerPreferences& preferences, QWidget* above,
              QWidget* parent = nullptr);
    ~SongPanel() override;

    // Whether songs play in the window: the user's choice, else when a
    // sound font is there and nothing has failed.
    bool playsHere() const;
    // The user's choice, kept in Cuebench's settings.
    void setPlayHere(bool on);

    // After a successful compile and for Just Play MID: the song shown in
    // the song view, and played here or by the "midiplayer" command.
    void playMidiFile(const QString& midFile);
    // The song stops (Esc, or a new one on its way).
    void stopSong();
    void saveSongPicture();

    // Live: `file` followed, each save of it compiled with the settings of
    // `compilerFolder` and heard at once. With no file (nothing selected) a
    // box says what to do, and Live stays off: false.
    bool startLive(const QString& file, const QString& compilerFolder);
    // While Live is on: `file` followed instead; "" keeps the file followed.
    void followLive(const QString& file, const QString& compilerFolder);
    void stopLive();

Q_SIGNALS:
    // For the results box: `text` replaces what it shows; `line` is a line
    // of the runner's own; `output` is the compiler's for `drumFile`, whose
    // message lines open that file's places.
    void resultsReplaced(const QString& text);
    void resultsLine(const QString& line);
    void compilerOutput(const QString& drumFile, const QString& output);
    // The "midiplayer" command is to play `midFile`.
    void midiPlayerWanted(const QString& midFile);
    // A song is in the view from now on: its picture can be saved.
    void songShown();
    // playsHere() may have changed: playing here failed for a user who
    // never chose.
    void playsHereChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutControls();
    void showSong(const QByteArray& midi);
    void playerFailed(SongPlayer::Failure failure, const QString& message);
    void liveSongReady(const QByteArray& midi, const QString& messages);
    void liveCompileFailed(const QString& output);

    SongPlayer& m_player;
    Desktop& m_desktop;
    RunnerPreferences& m_preferences;
    // The .mid the "midiplayer" command gets when playing here by default fails.
    QString m_fallbackMidFile;
    QString m_songFile; // the .mid the song view shows
    LiveSession* m_live = nullptr;
    bool m_liveOn = false;
    bool m_liveFirstSong = false; // the next song Live makes starts playing

    QSplitter* splResults = nullptr; // the results box above the song view
    SongView* m_songView = nullptr;
    TransportBar* m_transport = nullptr;
};
