// Where the main window's controls go at any size, and windows fitted to a
// screen smaller than their design.
#include "cuebench/core/WindowLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowLayout, DesignedPlacesAtTheDesignedSize)
{
    // As drawn, in twips: list 30, 60, 8805 x 2010; label 30, 2130,
    // 8805 x 255; results 30, 2430, 8805 x 5355 (15 twips to the pixel).
    const MainLayout designed{QRect(2, 4, 587, 134), QRect(2, 142, 587, 17), QRect(2, 162, 587, 357)};
    EXPECT_EQ(kDesignedMainArea, QSize(591, 521));
    EXPECT_EQ(mainLayout(kDesignedMainArea), designed);
}

TEST(WindowLayout, TheListAndTheResultsTakeTheRoomTheLabelStays)
{
    struct Case {
        QSize area;
        MainLayout layout;
    };
    const Case cases[] = {
        {{791, 521}, {QRect(2, 4, 787, 134), QRect(2, 142, 787, 17), QRect(2, 162, 787, 357)}},
        {{591, 821}, {QRect(2, 4, 587, 134), QRect(2, 142, 587, 17), QRect(2, 162, 587, 657)}},
        {{1200, 900}, {QRect(2, 4, 1196, 134), QRect(2, 142, 1196, 17), QRect(2, 162, 1196, 736)}},
        // A screen smaller than the design takes from the results box, down to its least height.
        {{591, 421}, {QRect(2, 4, 587, 134), QRect(2, 142, 587, 17), QRect(2, 162, 587, 257)}},
        {{591, 100}, {QRect(2, 4, 587, 134), QRect(2, 142, 587, 17), QRect(2, 162, 587, kLeastResultsHeight)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mainLayout(c.area), c.layout) << c.area.width() << "x" << c.area.height();
}

TEST(WindowLayout, WindowsFitTheScreen)
{
    struct Case {
        const char* name;
        QRect wanted;
        QRect available;
        QMargins frame;
        QRect fitted;
    };
    const QRect hd(0, 0, 1920, 1080);
    const QRect hdAtTwice(0, 0, 960, 540); // 1920x1080 at a scale factor of 2
    const QMargins frame(4, 32, 4, 4);
    const Case cases[] = {
        {"fits as designed", QRect(55, 44, 591, 543), hd, frame, QRect(55, 44, 591, 543)},
        {"too tall: shorter and moved up", QRect(55, 44, 591, 543), hdAtTwice, frame, QRect(55, 32, 591, 504)},
        {"sticks out right: moved in", QRect(800, 44, 591, 300), QRect(0, 0, 1024, 768), frame,
         QRect(429, 44, 591, 300)},
        {"free area below a panel", QRect(10, 0, 300, 200), QRect(0, 30, 800, 600), frame, QRect(10, 62, 300, 200)},
        {"setup fits at twice the size", QRect(38, 71, 577, 295), hdAtTwice, frame, QRect(38, 71, 577, 295)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittedGeometry(c.wanted, c.available, c.frame), c.fitted) << c.name;
}

} // namespace
