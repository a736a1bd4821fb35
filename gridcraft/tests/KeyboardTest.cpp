// The note columns from the keyboard: one Tab stop with a cursor on one
// column, each key editing exactly as a mouse click does; the Tab order and
// the buttons' access keys.
#include "gridcraft/tests/CommandWindowFixture.h"
#include "gridcraft/core/RawLine.h"
#include "gridcraft/frmElementSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QKeySequence>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <functional>

namespace {

class Keyboard : public CommandWindow {
protected:
    QWidget* cursor() const { return control<QWidget>(QStringLiteral("noteCursor")); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    // The cursor's column, from where it is drawn.
    int cursorColumn() const { return (cursor()->x() + 1 - 78) / 12; }

    // What an edit left: the line, the column's description, and how many
    // undo steps take it back.
    struct Result {
        QString line;
        QString description;
        int steps = 0;
        bool operator==(const Result&) const = default;
        friend void PrintTo(const Result& result, std::ostream* out)
        {
            *out << '"' << result.line.toStdString() << "\", \"" << result.description.toStdString() << "\", "
                 << result.steps << " steps";
        }
    };
    Result result(int column)
    {
        Result seen{rawLine(), chkVoice('B', column)->toolTip(), 0};
        while (menu("mnuUndo")->isEnabled()) {
            menu("mnuUndo")->trigger();
            ++seen.steps;
        }
        EXPECT_EQ(rawLine(), kDefaultRawLine);
        return seen;
    }
};

TEST_F(Keyboard, EachKeyEditsAColumnAsAMouseClickDoes)
{
    // A click on a bar's top arrow is a step towards its top: the louder
    // volume, the higher note type.
    const auto topArrow = [](QScrollBar* bar) { QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(5, 3)); };
    const auto bottomArrow = [](QScrollBar* bar) { QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(5, 95)); };
    struct Case {
        const char* what;
        int key;
        std::function<void(int)> click;
    };
    const Case cases[] = {
        {"Up: louder", Qt::Key_Up, [&](int c) { topArrow(VertVolume(c)); }},
        {"Down: softer", Qt::Key_Down, [&](int c) { bottomArrow(VertVolume(c)); }},
        {"Page Up: higher type", Qt::Key_PageUp, [&](int c) { topArrow(VertRes(c)); }},
        {"Page Down: lower type", Qt::Key_PageDown, [&](int c) { bottomArrow(VertRes(c)); }},
        {"F: flam", Qt::Key_F, [this](int c) { QTest::mouseClick(chkFlammed(c), Qt::LeftButton); }},
        {"1: voice A", Qt::Key_1, [this](int c) { QTest::mouseClick(chkVoice('A', c), Qt::LeftButton); }},
        {"2: voice B", Qt::Key_2, [this](int c) { QTest::mouseClick(chkVoice('B', c), Qt::LeftButton); }},
        {"6: voice F", Qt::Key_6, [this](int c) { QTest::mouseClick(chkVoice('F', c), Qt::LeftButton); }},
    };
    // Column 2 (45) is edited; Right twice from the first column gets there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        focusColumns();
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        ASSERT_EQ(cursorColumn(), 2);
        key(c.key);
        EXPECT_NE(rawLine(), kDefaultRawLine);
        const Result keyed = result(2);

        open();
        focusColumns();
        c.click(2);
        EXPECT_EQ(result(2), keyed);
        EXPECT_EQ(keyed.steps, 1);
    }
}

TEST_F(Keyboard, TheCursorMovesOverTheColumnsInUseOnly)
{
    open();
    focusColumns();
    EXPECT_EQ(cursorColumn(), 0);
    key(Qt::Key_Left);
    EXPECT_EQ(cursorColumn(), 0);
    key(Qt::Key_End);
    EXPECT_EQ(cursorColumn(), 21);
    key(Qt::Key_Right);
    EXPECT_EQ(cursorColumn(), 21);
    key(Qt::Key_Home);
    EXPECT_EQ(cursorColumn(), 0);
    // The frame sits in the gaps around its column.
    key(Qt::Key_Right);
    EXPECT_EQ(cursor()->geometry(), QRect(89, 36, 13, 329));

    // A lower count takes the cursor back onto the line.
    key(Qt::Key_End);
    w().SetNumberOfNotes(5);
    EXPECT_EQ(cursorColumn(), 4);

    // A click on a column puts the cursor there and the keyboard in the columns.
    txtRAW()->setFocus();
    QTest::mouseClick(chkVoice('C', 1), Qt::LeftButton);
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(QApplication::focusWidget(), cursor());
    // A disabled column does not take it.
    QTest::mouseClick(chkVoice('C', 9), Qt::LeftButton);
    EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(Keyboard, TabGoesFromTheColumnsToTheRangeTheButtonsAndTheLine)
{
    open();
    focusColumns();
    QStringList order;
    for (int press = 0; press < 8; ++press) {
        key(Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    // Play comes after the designed stops.
    EXPECT_EQ(order, (QStringList{"HVolFrom", "HVolTo", "cmdRangeSet", "cmdTest", "cmdSetup", "txtRAW", "cmdPlay",
                                  "noteCursor"}));
    // No column control is a Tab stop of its own.
    for (QWidget* control : {static_cast<QWidget*>(VertRes(0)), static_cast<QWidget*>(VertVolume(5)),
                             static_cast<QWidget*>(chkFlammed(3)), static_cast<QWidget*>(chkVoice('F', 31))})
        EXPECT_EQ(control->focusPolicy(), Qt::NoFocus) << control->objectName().toStdString();

    // The range bars move from the keyboard, Right towards the end.
    HVolFrom()->setFocus();
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(txtFrom()->text(), QStringLiteral("3"));
    key(Qt::Key_Left);
    EXPECT_EQ(txtFrom()->text(), QStringLiteral("2"));
}

TEST_F(Keyboard, ButtonsHaveAccessKeysThatNoMenuUses)
{
    open();
    QList<QKeySequence> keys;
    for (QAction* command : w().menuBar()->actions())
        keys << QKeySequence::mnemonic(command->text());
    for (const char* name : {"cmdTest", "cmdSetup", "cmdRangeSet"})
        keys << QKeySequence::mnemonic(button(name)->text());
    // The count caption carries none; every other one has its own.
    keys.removeAll(QKeySequence());
    EXPECT_EQ(keys.size(), 7);
    EXPECT_EQ(QSet<QKeySequence>(keys.begin(), keys.end()).size(), keys.size());

    // Alt+R is "Range...": the button clicks once its press has shown, and
    // its dialog is closed as soon as it is there.
    focusColumns();
    bool shown = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
        if (auto* dialog = qobject_cast<frmElementSettings*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    closer.start(1);
    key(Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&shown] { return shown; }));
}

} // namespace
