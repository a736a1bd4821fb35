// The window on a screen smaller than it was drawn for: the note columns
// scroll, and every button, the range boxes and the RAW line stay in view
// and take clicks. At the designed size nothing moves.
#include "CommandWindowFixture.h"
#include "frmRAWsetup.h"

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
        return {button("cmdTest"), button("cmdSetup"), button("cmdRangeSet"), txtRAW(), txtFrom(), txtTo(),
                HVolFrom(),        HVolTo()};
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

TEST_F(SmallScreen, AShrunkWindowKeepsItsControlsAndGivesThemBackAtTheDesignedSize)
{
    open();
    w().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w()));
    const QSize designed = client()->size();
    EXPECT_EQ(designed, QSize(539, 406));
    std::vector<QRect> places;
    for (QWidget* control : alwaysInView())
        places.push_back(inClient(control));

    w().resize(w().minimumSize());
    ASSERT_TRUE(QTest::qWaitFor([this] { return client()->width() < 539; }));
    expectAllInView();
    // A scroll area shows its bars once their ranges have settled.
    EXPECT_TRUE(QTest::qWaitFor([this] { return columnArea()->verticalScrollBar()->isVisible(); }));

    w().resize(w().width() + 539 - client()->width(), w().height() + 406 - client()->height());
    ASSERT_TRUE(QTest::qWaitFor([this] { return client()->size() == QSize(539, 406); }));
    for (std::size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ(inClient(alwaysInView()[int(i)]), places[i]) << alwaysInView()[int(i)]->objectName().toStdString();
    // Where the columns were drawn, with no scroll bar.
    EXPECT_EQ(inClient(chkFlammed(0)), QRect(78, 38, 11, 15));
    EXPECT_EQ(inClient(chkVoice('F', 31)), QRect(450, 346, 11, 17));
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return !columnArea()->horizontalScrollBar()->isVisible() && !columnArea()->verticalScrollBar()->isVisible();
    }));
}

} // namespace
