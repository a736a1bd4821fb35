#pragma once
// Play of the builder: the window's line compiled in memory as TEST would
// compile it and looped by the built-in playback until stopped, an edit
// heard from the next pass, and the column that sounds reported for the
// playhead. The sound font is loaded on the first Play (or the first
// audition), off the window's thread; a missing one is said in the box that
// offers to choose one. A column the user sets while nothing plays is heard
// once (audition), quietly: no box, whatever fails.
//
// The window keeps the controls: it forwards Play and the columns the user
// sets, says when its line changed, and shows what the player reports (its
// Play button's state, the playhead).
#include "gridcraft/core/GridcraftGlobals.h"
#include "gridcraft/core/LinePlay.h"
#include "playback/SoundFont.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class Desktop;
class Playback;
class QWidget;

// What Play plays through: the synthesizer, its output opened on the first
// Play, and where its sound font is found, which is loaded then.
struct LinePlayback {
    Playback& playback;
    std::function<SoundFontChoice()> findSoundFont;
};

class LinePlayer : public QObject {
    Q_OBJECT

public:
    // The line as it stands: TEST's header for it, and the RAW line.
    struct Line {
        std::function<QString()> header;
        std::function<QString()> text;
    };

    // `globals` gives the compiler folder; boxes are shown over `owner`.
    // `playback` must outlive the player.
    LinePlayer(const GridcraftGlobals& globals, Desktop& desktop, LinePlayback playback, Line line, QWidget& owner);
    // The playback may live on; this line stops with its player.
    ~LinePlayer() override;

    // Play/Stop: loops the line as TEST would play it, from the next pass
    // on as it is edited, until stopped.
    void togglePlay();
    // From Play (while the font loads, too) until stopped; an audition
    // that sounds is no Play.
    bool isPlaying() const;
    // The line changed: while it loops, heard from the next pass.
    void lineChanged();
    // Audition: the column the user set, heard once while nothing plays.
    // Quiet: it shows no box, and loads the font (once) if need be.
    void audition(int index);

signals:
    // Whether Play's button offers Stop: said whenever Play starts, waits
    // for its font, fails or stops.
    void playingChanged(bool playing);
    // The column that sounds, for the playhead; -1 once stopped.
    void playheadMoved(int column);

private:
    // Play, once the sound font is in: the output, the song, the loop.
    void startPlaying();
    void stopPlaying();
    void soundFontLoaded();
    void soundFontFailed(const QString& message);
    // Play without a font: the box that offers to choose one; false when
    // none was chosen.
    bool chooseSoundFont(const QString& message);
    void playAudition();
    void showPlayhead();
    // The line as it is now, for Play; false after a box when it cannot be played.
    bool compileLine();

    const GridcraftGlobals& m_globals;
    Desktop& m_desktop;
    LinePlayback m_play;
    Line m_line;
    QWidget& m_owner;

    LineSong m_song;                        // what plays, or is to play once the font is in
    bool m_playWanted = false;              // Play was pressed while the font loads
    bool m_looping = false;                 // Play's loop was started (not an audition)
    std::optional<ColumnSound> m_audition;  // waiting for the font to load
    QString m_quietFontPath;                // the font an audition loads
    QString m_quietFontFailure;             // the font an audition could not load: not tried again
    bool m_quietOutputFailed = false;       // an audition found no output: Play tries again
    LineTiming m_playingTiming;             // of the pass that sounds, for the playhead
    std::optional<LineTiming> m_nextTiming; // of the edited line, until its pass starts
    QTimer m_playheadTimer;
};
