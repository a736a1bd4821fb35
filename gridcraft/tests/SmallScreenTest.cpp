// The window on a screen smaller than it was drawn for: the note columns
// scroll, and every button, the range boxes and the RAW line stay in view
// and take clicks. At the designed size nothing moves.
#include "gridcraft/tests/CommandWindowFixture.h"
#include "gridcraft/frmRAWsetup.h"

#include <QScreen>
#include <QScrollArea>
#include <QTest>

namespace {

class SmallScreen : public CommandWindow {
protected:
    QWidget* client() const { return window->centralWidget(); }
    QRect inClient(QWidget* control) const { return {control->mapTo(client(), QPoint()), control->size()}; }
    QList<QWidget*> alwaysInView() const
    {
        return {button("cmdTest"), button("cmdSetup"), button("cmdRangeSet"), txtRAW(), txtFrom(), txtTo(), HVolFrom(),
                HVolTo()};
    }
    void expectAllInView()
    {
        for (QWidget* control : alwaysInView()) {
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_TRUE(control->isVisible());
            EXPECT_TRUE(client()->rect().contains(inClient(control)));
            // Nothing lies over it.
            EXPECT_EQ(client()->childAt(inClient(control).center()), control);
        }
    }
    QScrollArea* columnArea() const { return control<QScrollArea>(QStringLiteral("columnArea")); }
    bool inColumnView(QWidget* control) const
    {
        QWidget* view = columnArea()->viewport();
        return view->rect().contains(QRect(control->mapTo(view, QPoint()), control->size()));
    }
};

TEST_F(SmallScreen, ColumnsScrollAndEveryOtherControlStaysInView)
{
    // The test screen is 800 pixels wide; 64 columns are drawn for 923.
    open(64);
    const QRect screen = w().screen()->availableGeometry();
    ASSERT_LT(screen.width(), 923);
    w().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w()));
    EXPECT_LE(w().frameGeometry().width(), screen.width());
    EXPECT_TRUE(screen.contains(w().frameGeometry()));
    expectAllInView();

    // The columns scroll sideways only: there was room for their scroll bar.
    EXPECT_TRUE(columnArea()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(columnArea()->verticalScrollBar()->isVisible());
    EXPECT_TRUE(inColumnView(chkVoice('F', 0)));
    EXPECT_FALSE(inColumnView(chkFlammed(63)));

    // The keyboard's cursor brings the column it goes to into view.
    w().SetNumberOfNotes(64);
    focusColumns();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_TRUE(inColumnView(chkFlammed(63)));
    EXPECT_TRUE(inColumnView(chkVoice('F', 63)));
    EXPECT_FALSE(inColumnView(chkFlammed(0)));

    // SETUP takes a click where it is shown.
    bool shown = false;
    whenShown<frmRAWsetup>([&shown](frmRAWsetup&) { shown = true; });
    QTest::mouseClick(button("cmdSetup"), Qt::LeftButton);
    EXPECT_TRUE(shown);
}

TEST_F(SmallScreen, TheDesignedSizeIsTheSmallestWhereTheScreenHasRoom)
{
    open();
    w().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w()));
    EXPECT_EQ(client()->size(), QSize(539, 406));
    w().resize(300, 200);
    EXPECT_EQ(w().size(), w().minimumSize());
    ASSERT_TRUE(QTest::qWaitFor([this] { return client()->size() == QSize(539, 406); }));
    EXPECT_FALSE(columnArea()->horizontalScrollBar()->isVisible());
}

TEST_F(SmallScreen, AtTheDesignedSizeNothingMovesAndNoBarShows)
{
    // 64 columns on the small screen, then given their designed size.
    open(64);
    w().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w()));
    ASSERT_LT(client()->width(), 923);
    w().resize(w().width() + 923 - client()->width(), w().height() + 406 - client()->height());
    ASSERT_TRUE(QTest::qWaitFor([this] { return client()->size() == QSize(923, 406); }));
    EXPECT_EQ(inClient(txtRAW()), QRect(12, 2, 909, 21));
    for (const char* name : {"cmdTest", "cmdSetup", "cmdRangeSet"})
        EXPECT_EQ(inClient(button(name)).left(), 866) << name;
    EXPECT_EQ(inClient(button("cmdRangeSet")).top(), 344);
    EXPECT_EQ(inClient(HVolFrom()), QRect(62, 368, 797, 15));
    EXPECT_EQ(inClient(HVolTo()), QRect(62, 386, 797, 15));
    EXPECT_EQ(inClient(txtFrom()), QRect(38, 366, 21, 17));
    // Where the columns were drawn.
    EXPECT_EQ(inClient(chkFlammed(0)), QRect(78, 38, 11, 15));
    EXPECT_EQ(inClient(chkVoice('F', 63)), QRect(834, 346, 11, 17));
    EXPECT_EQ(inClient(VertRes(40)), QRect(558, 160, 10, 99));
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return !columnArea()->horizontalScrollBar()->isVisible() && !columnArea()->verticalScrollBar()->isVisible();
    }));

    // Smaller again (as small as the screen allows), the layout follows.
    w().resize(w().width() - 100, w().height());
    ASSERT_TRUE(QTest::qWaitFor([this] { return client()->width() == 823; }));
    expectAllInView();
}

} // namespace
