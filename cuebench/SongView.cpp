/*
 * Draws a compiled song as shaded lanes of velocity-scaled marks over a bar and beat grid inside a
 * scroll area, and maps between ticks and viewport x through the zoom (pixels per quarter) and the
 * horizontal scroll value. setSong recomputes the header width, the longest stroke and the cursor,
 * then reapplies the zoom so its bounds fit the new song; zoom and resize changes go through
 * updateScrollBars so the ranges match contentWidth and contentHeight. The screen and saved PNG or
 * SVG files share paintSong, which takes its own scale and scroll so a file can be drawn
 * unscrolled at a reduced zoom. Keys and clicks move m_cursor and emit playFromTick, while
 * setPlayhead only moves the playhead and scrolls it into sight.
 */
#include "cuebench/SongView.h"

#include "support/NativePath.h"
#include "support/base/WholeFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSvgGenerator>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
const QColor kBackground(255, 255, 255);
const QColor kOtherLane(244, 244, 246);
const QColor kHeaderBackground(232, 232, 236);
const QColor kBeatLine(208, 208, 214);
const QColor kBarLine(112, 112, 120);
const QColor kText(0, 0, 0);
const QColor kPlayhead(220, 0, 0);
const QColor kCursor(0, 120, 0);

// Louder strokes are darker and taller.
QColor strokeColor(int velocity)
{
    // Velocity is held to 0..127 first, so velocity 0 gives (200, 210, 255) and velocity 127 gives
    // (20, 60, 180).
    const int shade = std::clamp(velocity, 0, 127);
    return QColor(200 - shade * 180 / 127, 210 - shade * 150 / 127, 255 - shade * 75 / 127);
}

// Each zoom step multiplies or divides pixels per quarter by this; Ctrl+wheel raises it to the
// number of notches, so two notches zoom by 2.25.
constexpr double kZoomStep = 1.5;
// The widest song in pixels, so the scroll bars' ints always hold it.
constexpr double kMaxContentWidth = 1e9;
} // namespace

// The empty song is set at once so that the header width, the scroll ranges and the accessible
// text are consistent before any real song arrives.
SongView::SongView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Song view"));
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(kLaneHeight);
    viewport()->setCursor(Qt::PointingHandCursor);
    setSong(SongPicture());
}

void SongView::setSong(SongPicture picture)
{
    m_song = std::move(picture);
    const QFontMetrics metrics(font());
    // The header never gets narrower than this sample name, and it keeps 12 pixels of padding
    // beyond the widest name.
    int widest = metrics.horizontalAdvance(QStringLiteral("Bass Drum 1"));
    for (const SongLane& lane : m_song.lanes())
        widest = std::max(widest, metrics.horizontalAdvance(lane.name));
    m_headerWidth = widest + 12;
    m_longestStroke = 0;
    for (const SongStroke& stroke : m_song.strokes())
        m_longestStroke = std::max(m_longestStroke, stroke.length);
    // The cursor is clamped so that it never lies past the end of a shorter new song.
    m_cursor = std::min(m_cursor, m_song.endTick());
    setPixelsPerQuarter(m_pixelsPerQuarter); // within the new song's bounds
    updateScrollBars();
    updateAccessibleText();
    viewport()->update();
}

double SongView::pixelsPerTick() const
{
    // A ticks-per-quarter value below 1 counts as 1, so this never divides by zero; 40 pixels per
    // quarter at 480 ticks gives 1/12 pixel per tick.
    return m_pixelsPerQuarter / std::max(1, m_song.ticksPerQuarter());
}

void SongView::setPixelsPerQuarter(double pixels)
{
    // A very long song gets a smaller zoom range, so that its width stays countable.
    const double quarters =
        static_cast<double>(std::max<std::uint64_t>(m_song.endTick(), 1)) / std::max(1, m_song.ticksPerQuarter());
    // With the 1e9 cap, a song of ten million quarters can zoom in to only 100 pixels per quarter,
    // and a song of a billion quarters is held at 1, because least then drops to most.
    const double most = std::min(kMaxPixelsPerQuarter, kMaxContentWidth / quarters);
    const double least = std::min(kMinPixelsPerQuarter, most);
    m_pixelsPerQuarter = std::clamp(pixels, least, most);
    updateScrollBars();
    viewport()->update();
}

void SongView::zoomIn()
{
    // The zoom is anchored at the playhead while one is shown, and otherwise at the keyboard
    // cursor.
    zoomAround(m_pixelsPerQuarter * kZoomStep,
               m_playhead >= 0 ? xOfTick(static_cast<std::uint64_t>(m_playhead)) : xOfTick(m_cursor));
}

void SongView::zoomOut()
{
    zoomAround(m_pixelsPerQuarter / kZoomStep,
               m_playhead >= 0 ? xOfTick(static_cast<std::uint64_t>(m_playhead)) : xOfTick(m_cursor));
}

// Zooms keeping the tick under `viewportX` where it is.
void SongView::zoomAround(double pixelsPerQuarter, double viewportX)
{
    // An anchor over the lane names or past the right edge is moved to the nearest edge of the
    // time area.
    viewportX = std::clamp(viewportX, static_cast<double>(m_headerWidth), static_cast<double>(viewport()->width()));
    const double songX = viewportX - m_headerWidth + horizontalScrollBar()->value();
    // The tick under the anchor is taken before the zoom changes pixelsPerTick, because the scroll
    // value afterwards is worked out from it.
    const double tick = songX / pixelsPerTick();
    setPixelsPerQuarter(pixelsPerQuarter);
    // Example: header 80, anchor 200, scroll 0 and 1/12 pixel per tick put tick 1440 under the
    // anchor; at 60 pixels per quarter that tick lies at 180, so the scroll becomes 60.
    horizontalScrollBar()->setValue(
        static_cast<int>(std::lround(tick * pixelsPerTick() - (viewportX - m_headerWidth))));
}

int SongView::contentWidth() const
{
    // The song and a quarter note after it.
    return static_cast<int>(
        std::ceil((static_cast<double>(m_song.endTick()) + m_song.ticksPerQuarter()) * pixelsPerTick()));
}

int SongView::contentHeight() const
{
    return static_cast<int>(m_song.lanes().size()) * kLaneHeight;
}

void SongView::updateScrollBars()
{
    // The time area excludes the lane header, and the scroll range stops where the song's last
    // pixel meets the right edge; page steps are kept at 1 or more.
    const int timeWidth = std::max(0, viewport()->width() - m_headerWidth);
    horizontalScrollBar()->setPageStep(std::max(1, timeWidth));
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth() - timeWidth));
    // The same rule holds vertically, with the ruler's height taken off the viewport.
    const int laneHeight = std::max(0, viewport()->height() - kRulerHeight);
    verticalScrollBar()->setPageStep(std::max(1, laneHeight));
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - laneHeight));
}

void SongView::updateAccessibleText()
{
    setAccessibleDescription(m_song.summary() + QLatin1Char('\n') + eventsText());
}

QString SongView::eventsText() const
{
    // A song without event lines gives an empty text; otherwise the heading comes first and each
    // line ends in a newline.
    if (m_song.eventLines().isEmpty())
        return QString();
    return QString::fromStdString(std::string(songEventsHeading())) + QLatin1Char('\n')
           + m_song.eventLines().join(QLatin1Char('\n')) + QLatin1Char('\n');
}

double SongView::xOfTick(std::uint64_t tick) const
{
    // This is the inverse of tickAtX: the header width plus the tick's song x, minus the
    // horizontal scroll.
    return m_headerWidth + static_cast<double>(tick) * pixelsPerTick() - horizontalScrollBar()->value();
}

std::uint64_t SongView::tickAtX(double x) const
{
    // Example: at 1/12 pixel per tick and no scroll, an x 100 pixels right of the header is tick
    // 1200; the result is rounded, then held to 0..endTick.
    const double tick = (x - m_headerWidth + horizontalScrollBar()->value()) / pixelsPerTick();
    if (tick <= 0)
        return 0;
    return std::min(static_cast<std::uint64_t>(std::llround(tick)), m_song.endTick());
}

void SongView::setPlayhead(std::int64_t tick)
{
    // Any negative tick becomes -1, which hides the playhead, and the view scrolls only for a
    // playhead that is shown.
    m_playhead = tick < 0 ? -1 : tick;
    if (m_playhead >= 0)
        ensureVisible(static_cast<std::uint64_t>(m_playhead));
    viewport()->update();
}

void SongView::ensureVisible(std::uint64_t tick)
{
    const double x = xOfTick(tick);
    const double right = viewport()->width();
    // The view scrolls only when the tick is left of the time area or within 8 pixels of the right
    // edge.
    if (x < m_headerWidth || x > right - 8) {
        // The place goes to a tenth of the view from its left.
        const double timeWidth = right - m_headerWidth;
        // Example: with a 500-pixel time area the tick lands 50 pixels right of the header; the
        // scroll bar holds the value to its range.
        horizontalScrollBar()->setValue(
            static_cast<int>(std::lround(static_cast<double>(tick) * pixelsPerTick() - timeWidth / 10)));
    }
}

void SongView::moveCursor(std::uint64_t tick)
{
    // The cursor is held to the song's end, so Right and End never move past it.
    m_cursor = std::min(tick, m_song.endTick());
    ensureVisible(m_cursor);
    viewport()->update();
}

void SongView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void SongView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update(); // the cursor shows while the view has the focus
}

void SongView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void SongView::scrollContentsBy(int, int)
{
    // The deltas are not needed, because paintSong reads the scroll values when it paints.
    viewport()->update();
}

void SongView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // A notch is 120 units, so a smaller delta gives 0 steps; the event is still accepted, so
        // Ctrl+wheel never scrolls.
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0)
            zoomAround(m_pixelsPerQuarter * std::pow(kZoomStep, steps), event->position().x());
        event->accept();
        return;
    }
    // With no lanes to scroll, the wheel moves through time.
    if (verticalScrollBar()->maximum() == 0 && event->angleDelta().x() == 0) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - event->angleDelta().y());
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void SongView::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    // One beat is one quarter in ticks, at least 1, so the divisions below never divide by zero.
    const std::uint64_t beat = static_cast<std::uint64_t>(std::max(1, m_song.ticksPerQuarter()));
    switch (event->key()) {
    case Qt::Key_Plus:
    // Ctrl+= zooms in too, so zooming needs no Shift on keyboards where plus is shifted.
    case Qt::Key_Equal:
        if (control) {
            zoomIn();
            return;
        }
        break;
    case Qt::Key_Minus:
        if (control) {
            zoomOut();
            return;
        }
        break;
    case Qt::Key_0:
        if (control) {
            // After the reset the cursor is brought back into sight, since the old scroll may no
            // longer show it.
            setPixelsPerQuarter(kDefaultPixelsPerQuarter);
            ensureVisible(m_cursor);
            return;
        }
        break;
    // Left goes to the last beat boundary strictly before the cursor: with 480 ticks per beat,
    // 1000 goes to 960 and 960 goes to 480; a cursor at or before the first beat goes to 0.
    case Qt::Key_Left: moveCursor(m_cursor > beat ? (m_cursor - 1) / beat * beat : 0); return;
    // Right goes to the next boundary, 1000 to 1440, and moveCursor holds the result at the song's
    // end.
    case Qt::Key_Right: moveCursor((m_cursor / beat + 1) * beat); return;
    case Qt::Key_Home: moveCursor(0); return;
    case Qt::Key_End: moveCursor(m_song.endTick()); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: emit playFromTick(m_cursor); return;
    default: break;
    }
    // Plus, minus and 0 pressed without Ctrl, and any other key, reach the scroll area's own key
    // handling.
    QAbstractScrollArea::keyPressEvent(event);
}

void SongView::mousePressEvent(QMouseEvent* event)
{
    // Only a left click in the time area of a non-empty song moves the cursor; other presses keep
    // the scroll area's handling.
    if (event->button() != Qt::LeftButton || event->position().x() < m_headerWidth || m_song.isEmpty()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_cursor = tickAtX(event->position().x());
    viewport()->update();
    emit playFromTick(m_cursor);
}

void SongView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    paintSong(painter, viewport()->size(), pixelsPerTick(), horizontalScrollBar()->value(),
              verticalScrollBar()->value(), true);
}

// With `live` false, as for saved files, the cursor and the playhead are left out.
void SongView::paintSong(QPainter& painter, const QSize& size, double ppt, double scrollX, int scrollY, bool live) const
{
    const int width = size.width();
    const int height = size.height();
    painter.fillRect(QRect(0, 0, width, height), kBackground);
    const auto xOf = [&](std::uint64_t tick) { return m_headerWidth + static_cast<double>(tick) * ppt - scrollX; };
    const auto tickAt = [&](double x) {
        const double tick = (x - m_headerWidth + scrollX) / ppt;
        // This truncates, unlike tickAtX, so firstTick never falls right of the left edge, and the
        // +1 on lastTick covers a partly shown tick at the right.
        return tick <= 0 ? std::uint64_t{0} : static_cast<std::uint64_t>(tick);
    };
    const std::uint64_t firstTick = tickAt(m_headerWidth);
    const std::uint64_t lastTick = tickAt(width) + 1;
    const auto& lanes = m_song.lanes();

    // Lanes, every other one shaded.
    for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
        const int top = kRulerHeight + static_cast<int>(lane) * kLaneHeight - scrollY;
        if (lane % 2 == 1)
            painter.fillRect(QRect(m_headerWidth, top, width - m_headerWidth, kLaneHeight), kOtherLane);
    }

    // Bar and beat lines; beats only where they are far enough apart to read.
    const double beatPixels = ppt * m_song.ticksPerQuarter();
    const std::vector<SongGridLine> grid = m_song.gridLines(firstTick, lastTick);
    // Grid lines stop at the last lane's bottom or at the widget's bottom, whichever is higher.
    const int gridBottom = std::min(height, kRulerHeight + static_cast<int>(lanes.size()) * kLaneHeight - scrollY);
    double lastLabelRight = -1;
    const QFontMetrics metrics(painter.font());
    for (const SongGridLine& line : grid) {
        const bool bar = line.beat == 1;
        // Beat lines closer than 6 pixels are skipped, so at 2.5 pixels per quarter only bar lines
        // are drawn.
        if (!bar && beatPixels < 6)
            continue;
        const int x = static_cast<int>(std::floor(xOf(line.tick)));
        if (x < m_headerWidth)
            continue;
        painter.setPen(bar ? kBarLine : kBeatLine);
        // Bar lines also cross the ruler, while beat lines start below it.
        painter.drawLine(x, bar ? 0 : kRulerHeight, x, std::max(gridBottom, kRulerHeight) - 1);
        // A bar number is drawn only where it clears the previous label and a 6-pixel gap after
        // it, so labels never overlap when zoomed out.
        if (bar && x > lastLabelRight) {
            const QString number = QString::number(line.bar);
            painter.setPen(kText);
            painter.drawText(x + 3, kRulerHeight - 5, number);
            lastLabelRight = x + 3 + metrics.horizontalAdvance(number) + 6;
        }
    }

    // The strokes that show: from the first that may reach into the view.
    const auto& strokes = m_song.strokes();
    const std::uint64_t longest = m_longestStroke;
    // A stroke that starts up to the longest stroke's length before the view can still reach into
    // it; the loop stops at the first stroke starting after lastTick.
    std::size_t index = m_song.firstStrokeFrom(firstTick > longest ? firstTick - longest : 0);
    // The clip keeps marks off the ruler and the lane header.
    painter.setClipRect(QRect(m_headerWidth, kRulerHeight, width - m_headerWidth, height - kRulerHeight));
    // Zoomed far out, many strokes fall on one column of pixels: each lane
    // draws there once, its loudest (a mark hides a quieter one).
    std::vector<std::pair<int, int>> drawnAt(lanes.size(), {INT_MIN, 0}); // x, height
    for (; index < strokes.size() && strokes[index].tick <= lastTick; ++index) {
        const SongStroke& stroke = strokes[index];
        const double left = xOf(stroke.tick);
        const double right = xOf(stroke.tick + stroke.length);
        if (right < m_headerWidth)
            continue;
        // A mark is one pixel shorter than its length so that neighbours stay apart, yet at least
        // 2 pixels wide.
        const int markWidth = std::max(2, static_cast<int>(right - left) - 1);
        // Height scales with velocity over the lane height minus 4: velocity 127 gives 18 pixels,
        // 64 gives 9, and any velocity gives at least 3.
        const int markHeight = std::max(3, (kLaneHeight - 4) * stroke.velocity / 127);
        auto& drawn = drawnAt[static_cast<std::size_t>(stroke.lane)];
        // A stroke in the same pixel column as that lane's last mark is skipped when that mark is
        // at least as tall.
        if (drawn.first == static_cast<int>(std::floor(left)) && drawn.second >= markHeight)
            continue;
        drawn = {static_cast<int>(std::floor(left)), markHeight};
        // Marks stand on a baseline 2 pixels above the lane's bottom.
        const int laneBottom = kRulerHeight + (stroke.lane + 1) * kLaneHeight - scrollY - 2;
        painter.fillRect(QRect(static_cast<int>(std::floor(left)), laneBottom - markHeight, markWidth, markHeight),
                         strokeColor(stroke.velocity));
    }
    painter.setClipping(false);

    // The lane names over the scrolled strokes, and the ruler's corner.
    painter.fillRect(QRect(0, 0, m_headerWidth, height), kHeaderBackground);
    painter.setPen(kText);
    for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
        const int top = kRulerHeight + static_cast<int>(lane) * kLaneHeight - scrollY;
        if (top + kLaneHeight < kRulerHeight || top > height)
            continue;
        painter.drawText(QRect(4, top, m_headerWidth - 8, kLaneHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         lanes[lane].name);
    }
    // The corner is painted again to cover lane names that have scrolled up under the ruler.
    painter.fillRect(QRect(0, 0, m_headerWidth, kRulerHeight), kHeaderBackground);
    if (lanes.empty()) {
        // With no lanes, the view says "No song", or the summary when the song has an error.
        painter.drawText(QRect(m_headerWidth, kRulerHeight, width - m_headerWidth, height - kRulerHeight),
                         Qt::AlignCenter, m_song.error().isEmpty() ? QStringLiteral("No song") : m_song.summary());
    }
    if (!live)
        return;
    // The cursor shows only with the focus, which is why the focus events repaint.
    if (hasFocus()) {
        const int x = static_cast<int>(std::floor(xOf(m_cursor)));
        if (x >= m_headerWidth) {
            painter.setPen(QPen(kCursor, 1, Qt::DashLine));
            painter.drawLine(x, 0, x, height - 1);
        }
    }
    if (m_playhead >= 0) {
        const int x = static_cast<int>(std::floor(xOf(static_cast<std::uint64_t>(m_playhead))));
        if (x >= m_headerWidth) {
            painter.fillRect(QRect(x, 0, 2, height), kPlayhead);
        }
    }
}

bool SongView::saveImage(const QString& path, QString* error) const
{
    // The suffix is lowered first, so .PNG and .Svg are accepted too.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg")) {
        if (error)
            *error = QStringLiteral("the file name must end in .png or .svg");
        return false;
    }
    const double songPixels = (static_cast<double>(m_song.endTick()) + m_song.ticksPerQuarter()) * pixelsPerTick();
    // Example: with a 100-pixel header, a song 31800 pixels wide is scaled by 15900 / 31800,
    // halving the zoom so the picture is exactly kMaxSavedWidth wide.
    const double ppt = songPixels > kMaxSavedWidth - m_headerWidth
                           ? pixelsPerTick() * (kMaxSavedWidth - m_headerWidth) / songPixels
                           : pixelsPerTick();
    const QSize size(
        m_headerWidth
            + static_cast<int>(std::ceil((static_cast<double>(m_song.endTick()) + m_song.ticksPerQuarter()) * ppt)),
        kRulerHeight + std::max(contentHeight(), kLaneHeight));
    // The picture is built in memory and written in one go, so a failed write can report its
    // reason.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (suffix == QLatin1String("png")) {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        // The view's font is set so that the picture's text and label spacing match the screen.
        painter.setFont(font());
        paintSong(painter, size, ppt, 0, 0, false);
        painter.end();
        image.save(&buffer, "PNG");
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setResolution(96); // a pixel of the picture is a CSS pixel
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QStringLiteral("Song"));
        svg.setDescription(m_song.summary());
        QPainter painter(&svg);
        painter.setFont(font());
        paintSong(painter, size, ppt, 0, 0, false);
        painter.end();
    }
    std::string reason;
    const QByteArray& bytes = buffer.data();
    // A failed write puts the reason from writeWholeFile into `error` and returns false.
    if (!writeWholeFile(encodeNativePath(path).toStdString(),
                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), reason)) {
        if (error)
            *error = QString::fromStdString(reason);
        return false;
    }
    return true;
}
