// The song view drawn at a known size and read pixel by pixel; zoom,
// scrolling, the playhead, a click or Enter to play from a place, its text for
// screen readers, and the pictures it saves.
#include "cuebench/tests/SongTestSupport.h"
#include "cuebench/SongView.h"
#include "support/testkit/TestFiles.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {
// Snare (voice A) and bass drum (voice B): a loud snare quarter, a soft bass
// quarter, a loud bass eighth and a flam, in 4/4.
const std::string kSong = "SET TRACKVOICES(1)=40,36\nRAW [r]=19,13>B,29>B,29X\n[r]\n";

class SongViewTest : public testing::Test {
protected:
    SongViewTest()
    {
        view.resize(600, 120);
        view.setSong(SongPicture::fromMidi(songBytes(kSong)));
        view.show();
    }

    QImage picture() { return view.viewport()->grab().toImage(); }
    // A point inside lane `lane`, `fromBottom` pixels above its bottom edge.
    int laneY(int lane, int fromBottom) const
    {
        return SongView::kRulerHeight + (lane + 1) * SongView::kLaneHeight - 1 - fromBottom;
    }
    int xAt(std::uint64_t tick) const { return static_cast<int>(view.xOfTick(tick)); }

    SongView view;
};

QColor colorAt(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

const QColor kWhite(255, 255, 255);
} // namespace

TEST_F(SongViewTest, DrawsLanesBarsBeatsAndStrokesByVelocity)
{
    // The snare (40) is the higher note: lane 0; the bass drum lane 1.
    ASSERT_EQ(view.song().lanes().size(), 2u);
    const QImage image = picture();
    ASSERT_EQ(image.size(), view.viewport()->size());
    const int header = view.laneHeaderWidth();
    // At 40 pixels to a quarter note: the loud snare quarter fills most of
    // its lane's height, dark; the soft bass quarter (volume 3) is low and light.
    const QColor loud = colorAt(image, header + 20, laneY(0, 4));
    EXPECT_LT(loud.lightness(), 120);
    EXPECT_EQ(colorAt(image, header + 20, laneY(0, 16)), loud) << "tall: velocity 127";
    const QColor soft = colorAt(image, header + 60, laneY(1, 2));
    EXPECT_GT(soft.lightness(), loud.lightness() + 60);
    EXPECT_EQ(colorAt(image, header + 60, laneY(1, 10)), QColor(244, 244, 246))
        << "short: velocity 42, in the shaded lane";
    // Nothing of the bass drum in the snare's lane at that time.
    EXPECT_EQ(colorAt(image, header + 60, laneY(0, 4)), kWhite);
    // The beat line after the first beat, above the soft mark; the bar line at four quarters.
    EXPECT_EQ(xAt(480), header + 40);
    EXPECT_EQ(colorAt(image, header + 40, laneY(0, 20)), QColor(208, 208, 214));
    EXPECT_EQ(xAt(1920), header + 160);
    EXPECT_EQ(colorAt(image, header + 160, 2), QColor(112, 112, 120)) << "bar lines cross the ruler";
    // The flam on the snare: a soft grace note, then the stroke at tick 1200.
    const int grace = xAt(1200 - 30);
    const int stroke = xAt(1200);
    EXPECT_GT(colorAt(image, grace + 1, laneY(0, 2)).lightness(), colorAt(image, stroke + 2, laneY(0, 2)).lightness());
    EXPECT_EQ(colorAt(image, grace + 1, laneY(0, 14)), kWhite) << "the grace note is the shorter mark";
    EXPECT_NE(colorAt(image, stroke + 2, laneY(0, 14)), kWhite);
}

TEST_F(SongViewTest, ZoomsWithControlWheelAndKeysAndScrolls)
{
    EXPECT_EQ(view.pixelsPerQuarter(), SongView::kDefaultPixelsPerQuarter);
    const double start = 200;
    view.setPixelsPerQuarter(start);
    const int header = view.laneHeaderWidth();
    const QPointF at(header + 400, 40); // tick 960 under the mouse
    QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_DOUBLE_EQ(view.pixelsPerQuarter(), start * 1.5);
    EXPECT_NEAR(view.xOfTick(960), header + 400, 1) << "the place under the mouse stays";

    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.pixelsPerQuarter(), start / 1.5);
    QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.pixelsPerQuarter(), start);
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.pixelsPerQuarter(), SongView::kMaxPixelsPerQuarter);
    // Zoomed in, the song is wider than the view and scrolls.
    QScrollBar* bar = view.horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(640);
    EXPECT_EQ(view.xOfTick(480), header);
    EXPECT_EQ(view.tickAtX(header + 320), 720u);
}

TEST_F(SongViewTest, AClickOrEnterAsksToPlayFromThere)
{
    QSignalSpy plays(&view, &SongView::playFromTick);
    const int header = view.laneHeaderWidth();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(header + 80, 30));
    ASSERT_EQ(plays.size(), 1);
    EXPECT_EQ(plays.takeFirst().at(0).toULongLong(), 960u);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(header / 2, 30));
    EXPECT_EQ(plays.size(), 0) << "the lane names are no place in time";

    // By keyboard: Home, a beat on with Right, and Enter.
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Home);
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.cursorTick(), 960u);
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_EQ(plays.size(), 1);
    EXPECT_EQ(plays.takeFirst().at(0).toULongLong(), 480u);
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(view.cursorTick(), view.song().endTick());
}

TEST_F(SongViewTest, ThePlayheadShowsAndStaysInSight)
{
    view.setPlayhead(960);
    const QImage image = picture();
    EXPECT_EQ(colorAt(image, xAt(960), 5), QColor(220, 0, 0));
    EXPECT_EQ(colorAt(image, xAt(960), laneY(1, 18)), QColor(220, 0, 0));
    // Zoomed in, a playhead past the right edge scrolls the view to it.
    view.setPixelsPerQuarter(SongView::kMaxPixelsPerQuarter);
    view.setPlayhead(1800);
    const double x = view.xOfTick(1800);
    EXPECT_GE(x, view.laneHeaderWidth());
    EXPECT_LT(x, view.viewport()->width());
    EXPECT_GT(view.horizontalScrollBar()->value(), 0);
    view.setPlayhead(-1);
    EXPECT_NE(colorAt(picture(), static_cast<int>(view.xOfTick(1800)), 5), QColor(220, 0, 0));
}

TEST_F(SongViewTest, ScreenReadersGetTheSongInWordsAndTheEventsList)
{
    EXPECT_EQ(view.accessibleName(), "Song view");
    EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus);
    const QString description = view.accessibleDescription();
    EXPECT_TRUE(description.startsWith(view.song().summary())) << description.toStdString();
    EXPECT_NE(view.song().summary().indexOf("2 drums (Electric Snare, Bass Drum 1)"), -1);
    EXPECT_TRUE(view.eventsText().startsWith("bar:beat:tick  seconds  event\n1:1:000 "));
    EXPECT_NE(description.indexOf(view.eventsText()), -1);
    EXPECT_NE(view.eventsText().indexOf("1:3:000          1.200  Bass Drum 1 (36)          velocity 127  length 240"),
              -1)
        << view.eventsText().toStdString();
    view.clear();
    EXPECT_EQ(view.eventsText(), "");
    EXPECT_TRUE(view.accessibleDescription().startsWith("No song."));
}

TEST_F(SongViewTest, SavesTheWholeSongAsPngOrSvg)
{
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("song.png"));
    QString error;
    ASSERT_TRUE(view.saveImage(png, &error)) << error.toStdString();
    const QImage saved(png);
    ASSERT_FALSE(saved.isNull());
    // The song (1440 ticks) and a quarter note after it, at 40 pixels to a quarter.
    EXPECT_EQ(saved.size(), QSize(view.laneHeaderWidth() + 160, SongView::kRulerHeight + 2 * SongView::kLaneHeight));
    EXPECT_LT(saved.pixelColor(view.laneHeaderWidth() + 20, laneY(0, 4)).lightness(), 120) << "the loud snare";
    EXPECT_EQ(saved.pixelColor(view.laneHeaderWidth() + 60, laneY(0, 4)), kWhite);

    const QString svg = folder.filePath(QStringLiteral("song.svg"));
    ASSERT_TRUE(view.saveImage(svg, &error)) << error.toStdString();
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(QPoint(0, 0), saved.size()));
    QImage drawn(saved.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    renderer.render(&painter);
    painter.end();
    EXPECT_EQ(drawn.pixelColor(view.laneHeaderWidth() + 20, laneY(0, 4)),
              saved.pixelColor(view.laneHeaderWidth() + 20, laneY(0, 4)));

    // A very long song is saved narrower, not as a picture no program opens.
    view.setSong(SongPicture::fromMidi(songBytes("SET FTICKS=30720\nRAW [r]=F9,F9,F9,F9,F9,F9,F9,F9,F9,F9\n[r]\n")));
    ASSERT_TRUE(view.saveImage(png, &error)) << error.toStdString();
    EXPECT_LE(QImage(png).width(), SongView::kMaxSavedWidth);

    EXPECT_FALSE(view.saveImage(folder.filePath(QStringLiteral("song.jpg")), &error));
    EXPECT_EQ(error, "the file name must end in .png or .svg");
    EXPECT_FALSE(view.saveImage(folder.filePath(QStringLiteral("no/such/folder/song.png")), &error));
    EXPECT_FALSE(error.isEmpty());
}
