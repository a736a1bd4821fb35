// The window for a screen reader: every control a keyboard user reaches has
// a name, every bar and box of the columns says which note and what it is,
// the bars give the user's values, and the cursor's column is announced.
#include "support/testkit/AccessibleNames.h"
#include "gridcraft/tests/CommandWindowFixture.h"
#include "gridcraft/frmElementSettings.h"
#include "gridcraft/frmRAWsetup.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QCheckBox>
#include <QScrollBar>
#include <QSet>
#include <QTest>

namespace {

class ScreenReader : public CommandWindow {
protected:
    static QAccessibleInterface* face(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }
};

TEST_F(ScreenReader, EveryFocusableControlHasAName)
{
    for (qint16 limit : {qint16(32), qint16(64)}) {
        open(limit);
        w().show();
        EXPECT_EQ(focusableControlsWithoutName(&w()), QStringList());
    }
    // The dialogs the window opens, too.
    frmRAWsetup setup(globals, desktop);
    setup.show();
    EXPECT_EQ(focusableControlsWithoutName(&setup), QStringList());
    frmElementSettings range(w());
    range.show();
    EXPECT_EQ(focusableControlsWithoutName(&range), QStringList());
}

TEST_F(ScreenReader, EachBarAndBoxOfTheColumnsSaysItsNoteAndItsPart)
{
    open(64);
    EXPECT_EQ(accessibleNameOf(VertVolume(4)), QStringLiteral("Note 5 volume"));
    EXPECT_EQ(accessibleNameOf(VertRes(4)), QStringLiteral("Note 5 note type"));
    EXPECT_EQ(accessibleNameOf(chkFlammed(4)), QStringLiteral("Note 5 flam"));
    EXPECT_EQ(accessibleNameOf(chkVoice('B', 4)), QStringLiteral("Note 5 voice B"));
    EXPECT_EQ(accessibleNameOf(chkVoice('F', 63)), QStringLiteral("Note 64 voice F"));
    // No two of the 576 share a name.
    QSet<QString> names;
    int count = 0;
    for (int i = 0; i < columns(); ++i) {
        for (QWidget* control : {static_cast<QWidget*>(VertVolume(i)), static_cast<QWidget*>(VertRes(i)),
                                 static_cast<QWidget*>(chkFlammed(i)), static_cast<QWidget*>(chkVoice('A', i)),
                                 static_cast<QWidget*>(chkVoice('C', i)), static_cast<QWidget*>(chkVoice('E', i))}) {
            names.insert(accessibleNameOf(control));
            ++count;
        }
    }
    EXPECT_EQ(names.size(), count);
    // The description tells the whole note.
    EXPECT_EQ(face(chkVoice('B', 1))->text(QAccessible::Description), chkVoice('B', 1)->toolTip());
}

TEST_F(ScreenReader, BarsGiveTheUsersValueNotThePosition)
{
    open();
    w().ReadRawText(QStringLiteral("45,C7>B+D,F0,19"));
    struct Case {
        QScrollBar* bar;
        int value;
        const char* text;
        int minimum;
        int maximum;
    };
    const Case cases[] = {
        {VertVolume(0), 5, "5", 0, 9}, {VertRes(0), 4, "4", 1, 15},  {VertRes(1), 12, "C", 1, 15},
        {VertVolume(2), 0, "0", 0, 9}, {VertRes(2), 15, "F", 1, 15}, {VertVolume(3), 9, "9", 0, 9},
        {VertRes(3), 1, "1", 1, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar->objectName().toStdString());
        QAccessibleInterface* bar = face(c.bar);
        ASSERT_NE(bar, nullptr);
        QAccessibleValueInterface* value = bar->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->currentValue().toInt(), c.value);
        EXPECT_EQ(bar->text(QAccessible::Value), QLatin1String(c.text));
        EXPECT_EQ(value->minimumValue().toInt(), c.minimum);
        EXPECT_EQ(value->maximumValue().toInt(), c.maximum);
    }
    // A screen reader that sets a value sets the user's value.
    face(VertVolume(0))->valueInterface()->setCurrentValue(7);
    EXPECT_EQ(rawLine(), QStringLiteral("47,C7>B+D,F0,19"));
    face(VertRes(0))->valueInterface()->setCurrentValue(12);
    EXPECT_EQ(rawLine(), QStringLiteral("C7,C7>B+D,F0,19"));
}

TEST_F(ScreenReader, TheCursorsColumnIsAnnouncedWhenItMoves)
{
    open();
    focusColumns();
    QWidget* cursor = control<QWidget>(QStringLiteral("noteCursor"));
    EXPECT_EQ(accessibleNameOf(cursor), QStringLiteral("Note columns: Note 1"));
    EXPECT_EQ(face(cursor)->text(QAccessible::Description), chkFlammed(0)->toolTip());

    // Qt announces a new name and a new description of a control itself
    // (NameChanged, DescriptionChanged), to a screen reader when one listens.
    QTest::keyClick(cursor, Qt::Key_Right);
    EXPECT_EQ(accessibleNameOf(cursor), QStringLiteral("Note columns: Note 2"));
    QTest::keyClick(cursor, Qt::Key_F);
    // The note there, with its flam now.
    EXPECT_EQ(face(cursor)->text(QAccessible::Description), chkFlammed(1)->toolTip());
    EXPECT_TRUE(face(cursor)->text(QAccessible::Description).contains(QStringLiteral("Flammed")));
}

} // namespace
