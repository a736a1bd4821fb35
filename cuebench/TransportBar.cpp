/*
 * Shows and drives SongPlayer's playback in one row: play/pause, stop, a position slider in ticks,
 * and labels for position, length and state. The player's songChanged, stateChanged and
 * positionChanged signals update the row, and the buttons and slider call togglePlay, stop and
 * seek. m_following marks slider changes the code makes itself, so sliderValueChanged does not
 * seek back to them; during a drag, seeking waits for the release. The constructor calls
 * songChanged and stateChanged so that the row matches the player from the start.
 */
#include "cuebench/TransportBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <climits>

namespace {
// Access keys no menu command of the window has.
const QString kPlayCaption = QStringLiteral("Pl&ay");
const QString kPauseCaption = QStringLiteral("P&ause");

// The slider holds ints, so ticks are held to 0..INT_MAX and a negative tick shows as 0.
int sliderValue(std::int64_t tick)
{
    return int(std::clamp<std::int64_t>(tick, 0, INT_MAX));
}
} // namespace

TransportBar::TransportBar(SongPlayer& player, QWidget* parent) : QWidget(parent), m_player(player)
{
    setObjectName(QStringLiteral("transport"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 0);

    cmdPlayPause = new QPushButton(kPlayCaption, this);
    cmdPlayPause->setObjectName(QStringLiteral("cmdPlayPause"));
    cmdPlayPause->setAccessibleName(QStringLiteral("Play"));
    cmdPlayPause->setToolTip(QStringLiteral("Play the song here, or pause it (Alt+A)"));
    cmdStopSong = new QPushButton(QStringLiteral("Stop"), this);
    cmdStopSong->setObjectName(QStringLiteral("cmdStopSong"));
    cmdStopSong->setAccessibleName(QStringLiteral("Stop"));
    cmdStopSong->setToolTip(QStringLiteral("Stop the song and go back to its start (Esc)"));

    lblPosition = new QLabel(this);
    lblPosition->setObjectName(QStringLiteral("lblPosition"));
    sldPosition = new QSlider(Qt::Horizontal, this);
    sldPosition->setObjectName(QStringLiteral("sldPosition"));
    sldPosition->setAccessibleName(QStringLiteral("Position in the song"));
    sldPosition->setFocusPolicy(Qt::StrongFocus);
    lblLength = new QLabel(this);
    lblLength->setObjectName(QStringLiteral("lblLength"));
    lblPlaying = new QLabel(this);
    lblPlaying->setObjectName(QStringLiteral("lblPlaying"));
    // The label is as wide as its longest text, so the row does not shift when the state changes.
    lblPlaying->setMinimumWidth(lblPlaying->fontMetrics().horizontalAdvance(QStringLiteral("Starting...")) + 4);

    row->addWidget(cmdPlayPause);
    row->addWidget(cmdStopSong);
    row->addWidget(lblPosition);
    row->addWidget(sldPosition, 1);
    row->addWidget(lblLength);
    row->addWidget(lblPlaying);

    connect(cmdPlayPause, &QPushButton::clicked, &m_player, &SongPlayer::togglePlay);
    connect(cmdStopSong, &QPushButton::clicked, &m_player, &SongPlayer::stop);
    connect(sldPosition, &QSlider::valueChanged, this, &TransportBar::sliderValueChanged);
    // A drag seeks only here, on release, with the slider's final value.
    connect(sldPosition, &QSlider::sliderReleased, this, [this] { m_player.seek(sldPosition->value()); });
    connect(&m_player, &SongPlayer::songChanged, this, &TransportBar::songChanged);
    connect(&m_player, &SongPlayer::stateChanged, this, &TransportBar::stateChanged);
    connect(&m_player, &SongPlayer::positionChanged, this, &TransportBar::positionChanged);
    songChanged();
    stateChanged(m_player.state());
}

QString TransportBar::stateText(SongPlayer::State state)
{
    switch (state) {
    case SongPlayer::State::Preparing: return QStringLiteral("Starting...");
    case SongPlayer::State::Playing: return QStringLiteral("Playing");
    case SongPlayer::State::Paused: return QStringLiteral("Paused");
    case SongPlayer::State::Stopped: break;
    }
    return QStringLiteral("Stopped");
}

void TransportBar::songChanged()
{
    m_timing = m_player.timing();
    const bool hasSong = m_player.hasSong();
    const int quarter = std::max(1, m_timing.ticksPerQuarter());
    // setRange can move the value and emit valueChanged, and m_following keeps that from seeking.
    m_following = true;
    sldPosition->setRange(0, sliderValue(m_timing.lengthTicks()));
    // Arrow keys move the slider by a quarter note, and Page keys by four.
    sldPosition->setSingleStep(quarter);
    sldPosition->setPageStep(4 * quarter);
    m_following = false;
    lblLength->setText(hasSong ? lengthText(m_timing) : QString());
    lblLength->setAccessibleName(hasSong ? QStringLiteral("Length: %1").arg(lengthText(m_timing)) : QString());
    for (QWidget* control :
         {static_cast<QWidget*>(cmdPlayPause), static_cast<QWidget*>(cmdStopSong), static_cast<QWidget*>(sldPosition)})
        control->setEnabled(hasSong);
    // The position label and slider are refreshed for the new song's timing.
    positionChanged(m_player.position());
}

void TransportBar::stateChanged(SongPlayer::State state)
{
    // Preparing counts as going, so the button already offers Pause while playback starts.
    const bool going = state == SongPlayer::State::Playing || state == SongPlayer::State::Preparing;
    cmdPlayPause->setText(going ? kPauseCaption : kPlayCaption);
    cmdPlayPause->setAccessibleName(going ? QStringLiteral("Pause") : QStringLiteral("Play"));
    lblPlaying->setText(stateText(state));
    // Bold while sound comes: the word says it, the weight only helps the eye.
    QFont font = lblPlaying->font();
    font.setBold(state == SongPlayer::State::Playing);
    lblPlaying->setFont(font);
}

void TransportBar::positionChanged(std::int64_t tick)
{
    lblPosition->setText(m_player.hasSong() ? positionText(m_timing, tick) : QString());
    // During a drag the label follows the playback but the slider stays under the user's hand.
    if (sldPosition->isSliderDown())
        return; // the user's hand wins
    m_following = true;
    sldPosition->setValue(sliderValue(tick));
    m_following = false;
}

void TransportBar::sliderValueChanged(int value)
{
    // Keys and clicks move the song at once; a drag when it is let go.
    if (m_following || sldPosition->isSliderDown())
        return;
    // Only changes from keys and clicks on the slider reach this seek.
    m_player.seek(value);
}
