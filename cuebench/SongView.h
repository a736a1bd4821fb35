#pragma once
// The song view: the compiled song drawn as one lane per drum, time across
// with bar and beat lines, each stroke a mark whose height and shade show
// its velocity. Ctrl+wheel and Ctrl+plus/minus zoom, the scroll bars and
// arrow keys move; a click (or Enter at the cursor) asks to play from there.
// For screen readers its description is the song in words, and eventsText()
// is the events list.
#include "cuebench/core/SongPicture.h"

#include <QAbstractScrollArea>

#include <cstdint>

class QPainter;

class SongView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kLaneHeight = 22;
    static constexpr int kRulerHeight = 18;
    static constexpr double kDefaultPixelsPerQuarter = 40.0;
    static constexpr double kMinPixelsPerQuarter = 2.5;
    static constexpr double kMaxPixelsPerQuarter = 640.0;
    // The widest picture a saved file gets; wider songs are saved at a smaller zoom.
    static constexpr int kMaxSavedWidth = 16000;

    explicit SongView(QWidget* parent = nullptr);

    void setSong(SongPicture picture);
    const SongPicture& song() const { return m_song; }
    void clear() { setSong(SongPicture()); }

    // Where playback is, in ticks; -1 hides the playhead. The view scrolls to keep it in sight.
    void setPlayhead(std::int64_t tick);
    std::int64_t playhead() const { return m_playhead; }
    // The keyboard's place in the song, where Enter plays from.
    std::uint64_t cursorTick() const { return m_cursor; }

    double pixelsPerQuarter() const { return m_pixelsPerQuarter; }
    void setPixelsPerQuarter(double pixels);
    void zoomIn();
    void zoomOut();

    // The events list, as BEATSMITH.EXE --events prints it.
    QString eventsText() const;

    // The whole song at the current zoom (narrower when wider than
    // kMaxSavedWidth): a PNG or SVG file by the name's extension. False with
    // the reason in `error` when it could not be written.
    bool saveImage(const QString& path, QString* error = nullptr) const;

    // The x of a tick in the viewport, and the tick at an x.
    double xOfTick(std::uint64_t tick) const;
    std::uint64_t tickAtX(double x) const;
    int laneHeaderWidth() const { return m_headerWidth; }

signals:
    void playFromTick(std::uint64_t tick);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    double pixelsPerTick() const;
    int contentWidth() const;
    int contentHeight() const;
    void updateScrollBars();
    void updateAccessibleText();
    void zoomAround(double pixelsPerQuarter, double viewportX);
    void moveCursor(std::uint64_t tick);
    void ensureVisible(std::uint64_t tick);
    // Draws the song in `size`, its time scrolled by `scrollX` pixels and its lanes by `scrollY`.
    void paintSong(QPainter& painter, const QSize& size, double pixelsPerTick, double scrollX, int scrollY,
                   bool withPlayhead) const;

    SongPicture m_song;
    double m_pixelsPerQuarter = kDefaultPixelsPerQuarter;
    std::int64_t m_playhead = -1;
    std::uint64_t m_cursor = 0;
    std::uint64_t m_longestStroke = 0; // how far before the view a stroke may start and still show
    int m_headerWidth = 80;
};
