// Where the window's controls go: the designed layout at the designed size
// and above, and a fitted one below it in which everything stays inside.
#include "gridcraft/core/ColumnLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(ColumnLayout, DesignedSizeAndAboveGiveTheDesignedPlaces)
{
    for (int columns : {32, 48, 64}) {
        SCOPED_TRACE(columns);
        const QSize designed = designedClientSize(columns);
        const WindowWidthLayout width = windowWidthLayout(lastColumnLeft(columns));
        for (const QSize client : {designed, designed + QSize(300, 200)}) {
            const FittedLayout layout = fittedLayout(client, columns, 15);
            EXPECT_TRUE(layout.designed);
            EXPECT_EQ(layout.rawTextWidth, width.rawTextWidth);
            EXPECT_EQ(layout.buttonsLeft, width.buttonsLeft);
            EXPECT_EQ(layout.rangeBarWidth, width.rangeBarWidth);
            EXPECT_EQ(layout.rangeButtonTop, 344);
            EXPECT_EQ(layout.rangeRowsShift, 0);
            // Every column shows, from below the RAW line to the range line.
            EXPECT_EQ(layout.columnArea, QRect(0, 25, 78 + 12 * columns, 342));
        }
    }
    EXPECT_EQ(designedClientSize(32), QSize(539, 406));
}

TEST(ColumnLayout, NarrowerTheColumnsTakeTheirScrollBarsHeightWhenThereIsRoom)
{
    const FittedLayout roomy = fittedLayout({700, 406 + 15}, 64, 15);
    EXPECT_FALSE(roomy.designed);
    EXPECT_EQ(roomy.rangeRowsShift, 15);
    EXPECT_EQ(roomy.columnArea.height(), 342 + 15);
    EXPECT_EQ(roomy.rangeButtonTop, 344 + 15);
    // Without the room the rows stay, and the columns scroll both ways.
    EXPECT_EQ(fittedLayout({700, 406}, 64, 15).columnArea.height(), 342);
    // At the designed width the bar is not needed: nothing moves.
    EXPECT_EQ(fittedLayout({923 + 100, 406 + 100}, 64, 15), fittedLayout(designedClientSize(64), 64, 15));
}

TEST(ColumnLayout, SmallerAreasKeepEveryControlInside)
{
    const QSize sizes[] = {{800, 406}, {700, 350}, {539, 300}, {400, 406}, {320, 240}, {100, 100}};
    for (const QSize client : sizes) {
        SCOPED_TRACE(client.width() * 1000 + client.height());
        const FittedLayout layout = fittedLayout(client, 64, 15);
        EXPECT_FALSE(layout.designed);
        const QSize area = client.expandedTo(kSmallestClientSize);
        const QRect inside(QPoint(0, 0), area);
        const int shift = layout.rangeRowsShift;
        const QRect controls[] = {
            QRect(12, 2, layout.rawTextWidth, 21),                    // txtRAW
            QRect(layout.buttonsLeft, 38, 55, 59),                    // TEST
            QRect(layout.buttonsLeft, 104, 55, 57),                   // SETUP
            QRect(layout.buttonsLeft, layout.rangeButtonTop, 55, 57), // Range...
            QRect(38, 366 + shift, 21, 17),                           // txtFrom
            QRect(62, 368 + shift, layout.rangeBarWidth, 15),         // HVolFrom
            QRect(62, 386 + shift, layout.rangeBarWidth, 15),         // HVolTo
            layout.columnArea,
        };
        for (const QRect& control : controls)
            EXPECT_TRUE(inside.contains(control)) << control.x() << "," << control.y();
        // Nothing overlaps: the buttons right of the rest, Range... below SETUP.
        EXPECT_LT(layout.columnArea.right(), layout.buttonsLeft);
        EXPECT_LT(62 + layout.rangeBarWidth, layout.buttonsLeft);
        EXPECT_GT(layout.rangeButtonTop, 104 + 57);
        EXPECT_LE(layout.columnArea.bottom(), 366 + shift);
    }
}

} // namespace
