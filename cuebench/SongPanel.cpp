/*
 * Holds the song view and transport bar under the results area and sends songs either to
 * SongPlayer or to the "midiplayer" command. playMidiFile reads a MIDI file, shows it and picks a
 * route from the play-here choice. m_fallbackMidFile keeps the file to hand on if playing here
 * fails; it is cleared once the song plays here or the user stops or picks a place. Live mode
 * follows one file through LiveSession: the first song is shown and looped, later ones replace the
 * picture and carry on playing.
 */
#include "cuebench/SongPanel.h"

#include "support/ui/Desktop.h"
#include "support/ui/SoundFontChooser.h"
#include "cuebench/core/LiveSession.h"
#include "cuebench/core/MakeAndPlay.h"
#include "cuebench/core/PlayHereChoice.h"
#include "cuebench/core/RunnerPreferences.h"
#include "cuebench/core/SongPicture.h"
#include "cuebench/SongView.h"
#include "cuebench/TransportBar.h"

#include <QDateTime>
#include <QSplitter>

#include <algorithm>
#include <utility>

namespace {
const QString kPlayTitle = QStringLiteral("Play");
const QString kSaveSongPictureTitle = QStringLiteral("Save Song Picture");
} // namespace

SongPanel::SongPanel(SongPlayer& player, Desktop& desktop, RunnerPreferences& preferences, QWidget* above,
                     QWidget* parent)
    : QWidget(parent), m_player(player), m_desktop(desktop), m_preferences(preferences)
{
    setObjectName(QStringLiteral("songPanel"));

    // The results box takes the room a larger window gives; the song view
    // shows from the first song on.
    splResults = new QSplitter(Qt::Vertical, this);
    splResults->setObjectName(QStringLiteral("splResults"));
    splResults->setChildrenCollapsible(false);
    // `above` goes into the splitter as its first pane, which takes any extra height.
    splResults->addWidget(above);
    m_songView = new SongView(splResults);
    m_songView->setObjectName(QStringLiteral("songView"));
    m_songView->setAcceptDrops(false);
    // Hidden until showSong first has a song for it.
    m_songView->hide();
    splResults->addWidget(m_songView);
    splResults->setStretchFactor(0, 1);
    splResults->setStretchFactor(1, 0);
    m_transport = new TransportBar(m_player, this);
    setTabOrder(above, m_songView);

    m_live = new LiveSession(this);
    connect(m_live, &LiveSession::songReady, this, &SongPanel::liveSongReady);
    connect(m_live, &LiveSession::compileFailed, this, &SongPanel::liveCompileFailed);
    connect(m_live, &LiveSession::missingChanged, this, [this](bool missing) {
        emit resultsLine(missing ? liveFileGoneText(m_live->file()) : liveFileBackText(m_live->file()));
    });

    connect(&m_player, &SongPlayer::failed, this, &SongPanel::playerFailed);
    // The playhead follows the playback's polled position; a stop hides it.
    // Once the song plays here, the "midiplayer" command stands in no more.
    connect(&m_player, &SongPlayer::stateChanged, this, [this](SongPlayer::State playing) {
        if (playing == SongPlayer::State::Playing)
            m_fallbackMidFile.clear();
        if (playing == SongPlayer::State::Stopped)
            m_songView->setPlayhead(-1);
    });
    connect(&m_player, &SongPlayer::positionChanged, this, [this](std::int64_t tick) {
        // Ticks that come after a stop would otherwise draw the playhead again.
        m_songView->setPlayhead(m_player.state() == SongPlayer::State::Stopped ? -1 : tick);
    });
    connect(m_songView, &SongView::playFromTick, this, [this](std::uint64_t tick) {
        m_fallbackMidFile.clear();
        m_player.playFrom(std::int64_t(tick));
    });
}

SongPanel::~SongPanel() = default;

void SongPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutControls();
}

void SongPanel::layOutControls()
{
    // The transport takes its line from the bottom of the panel.
    const int transportHeight = std::min(m_transport->sizeHint().height(), height() / 3);
    splResults->setGeometry(0, 0, width(), height() - transportHeight);
    m_transport->setGeometry(0, height() - transportHeight, width(), transportHeight);
}

bool SongPanel::playsHere() const
{
    // An explicit choice wins; without one, whether the player looks able to play decides.
    if (const std::optional<bool> chosen = m_preferences.playHere())
        return *chosen;
    return m_player.looksPlayable();
}

void SongPanel::setPlayHere(bool on)
{
    m_preferences.setPlayHere(on);
}

void SongPanel::playMidiFile(const QString& midFile)
{
    QString error;
    const std::optional<QByteArray> midi = readMidiFile(midFile, error);
    // A file kept from an earlier Play must not be handed on for this one.
    m_fallbackMidFile.clear();
    if (midi) {
        m_songFile = midFile;
        showSong(*midi);
    } else {
        // An unreadable file still stops whatever was playing.
        m_player.stop();
    }
    const bool chosen = m_preferences.playHere().has_value();
    // The last argument holds only when the file was read and the player took the song.
    switch (songRoute(playsHere(), chosen, midi && m_player.hasSong())) {
    case SongRoute::MidiPlayer: emit midiPlayerWanted(midFile); return;
    case SongRoute::RefusalBox:
        m_desktop.messageBox(window(), midi ? songUnplayableText(midFile) : songUnreadableText(midFile, error),
                             kPlayTitle, BoxIcon::Warning);
        return;
    // Kept so that playerFailed can pass the file to the midiplayer.
    case SongRoute::HereElseMidiPlayer: m_fallbackMidFile = midFile; break;
    case SongRoute::Here: break;
    }
    // Reached only for Here and HereElseMidiPlayer.
    m_player.play();
}

void SongPanel::showSong(const QByteArray& midi)
{
    m_songView->setSong(SongPicture::fromMidi(midi));
    m_player.setSong(midi);
    emit songShown();
    // Only the first song sets the sizes; later songs keep those the user has dragged.
    if (m_songView->isHidden()) {
        m_songView->show();
        const int height = splResults->height();
        // Half the splitter or a ruler and eight lanes, whichever is smaller.
        const int view = std::min(height / 2, SongView::kRulerHeight + 8 * SongView::kLaneHeight);
        splResults->setSizes({height - view, view});
    }
}

void SongPanel::playerFailed(SongPlayer::Failure failure, const QString& message)
{
    // Taken and cleared together, so a fallback is used at most once.
    const QString fallback = std::exchange(m_fallbackMidFile, QString());
    switch (playFailureAnswer(!fallback.isEmpty(), failure)) {
    case PlayFailureAnswer::MidiPlayer:
        emit midiPlayerWanted(fallback);
        emit playsHereChanged();
        return;
    case PlayFailureAnswer::ChooseSoundFont:
        // The user may choose a font file there and then; Play goes on with it.
        if (!offerSoundFontChoice(m_desktop, window(), message, kPlayTitle).isEmpty())
            m_player.play();
        return;
    case PlayFailureAnswer::Box: m_desktop.messageBox(window(), message, kPlayTitle, BoxIcon::Warning); return;
    }
}

void SongPanel::stopSong()
{
    m_fallbackMidFile.clear();
    m_player.stop();
}

void SongPanel::saveSongPicture()
{
    const QString chosen = m_desktop.saveFileDialog(window(), QStringLiteral("PNG Pictures|*.png|SVG Pictures|*.svg"),
                                                    kSaveSongPictureTitle, suggestedSongPicturePath(m_songFile));
    if (chosen.isEmpty())
        return;
    // The path saved to may differ from the one chosen; the error names the one used.
    const QString path = songPicturePath(chosen);
    QString error;
    if (!m_songView->saveImage(path, &error))
        m_desktop.messageBox(window(), songPictureNotSavedText(path, error), kSaveSongPictureTitle, BoxIcon::Warning);
}

// Live.

bool SongPanel::startLive(const QString& file, const QString& compilerFolder)
{
    if (file.isEmpty()) {
        // With nothing selected Live stays off and false is returned.
        m_desktop.messageBox(window(), kNothingSelectedLiveText, kLiveTitle, BoxIcon::Information);
        return false;
    }
    m_liveOn = true;
    followLive(file, compilerFolder);
    return true;
}

void SongPanel::followLive(const QString& file, const QString& compilerFolder)
{
    // Does nothing while Live is off, for an empty name or for the file already followed, so
    // calling it again with the same file never restarts the session.
    if (!m_liveOn || file.isEmpty() || file == m_live->file())
        return;
    // The next song from the session is the first for this file.
    m_liveFirstSong = true;
    emit resultsReplaced(QStringLiteral("Live: following %1; every save of it is compiled and played.\n").arg(file));
    m_live->start(file, compilerFolder);
}

void SongPanel::stopLive()
{
    m_liveOn = false;
    m_live->stop();
    m_player.setLooping(false);
    emit resultsLine(QStringLiteral("Live is off."));
}

void SongPanel::liveSongReady(const QByteArray& midi, const QString& messages)
{
    if (!messages.isEmpty())
        emit compilerOutput(m_live->file(), messages);
    // Read and cleared at once, so only one song takes this path.
    if (std::exchange(m_liveFirstSong, false)) {
        // A MIDI file played earlier must no longer name the suggested picture path.
        m_songFile.clear();
        showSong(midi);
        m_player.setLooping(true); // heard again and again while it is edited
        m_player.play();
        return;
    }
    // Later songs only replace the picture and go on from where playback is; songShown is not
    // emitted and the splitter keeps its sizes.
    m_songView->setSong(SongPicture::fromMidi(midi));
    m_player.continueWith(midi);
}

void SongPanel::liveCompileFailed(const QString& output)
{
    // A failed compile replaces the results with a fresh heading and the compiler's output.
    emit resultsReplaced(runHeading(m_live->file(), QDateTime::currentDateTime()) + QLatin1Char('\n'));
    emit compilerOutput(m_live->file(), output);
}
