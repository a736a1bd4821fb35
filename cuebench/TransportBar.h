#pragma once
// The transport under the results box: Play/Pause, Stop, the position and
// the song's length (minutes:seconds and bar), a slider to move in the song
// and what the playback is doing, in words. It drives the window's
// SongPlayer and follows it.
#include "cuebench/core/SongPlayer.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

class TransportBar : public QWidget {
    Q_OBJECT
public:
    explicit TransportBar(SongPlayer& player, QWidget* parent = nullptr);

    // The word for a state: "Stopped", "Starting...", "Playing", "Paused".
    static QString stateText(SongPlayer::State state);

private:
    void songChanged();
    void stateChanged(SongPlayer::State state);
    void positionChanged(std::int64_t tick);
    void sliderValueChanged(int value);

    SongPlayer& m_player;
    SongTiming m_timing;
    bool m_following = false; // the slider is being set from the position

    QPushButton* cmdPlayPause = nullptr;
    QPushButton* cmdStopSong = nullptr;
    QSlider* sldPosition = nullptr;
    QLabel* lblPosition = nullptr;
    QLabel* lblLength = nullptr;
    QLabel* lblPlaying = nullptr;
};
