// Undo and redo through the real window: every kind of change of the line is
// one step, and undo puts back the columns, the count and the line exactly.
#include "gridcraft/tests/CommandWindowFixture.h"
#include "gridcraft/core/RawLine.h"
#include "support/testkit/TestFiles.h"
#include "gridcraft/frmElementSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

class Undo : public CommandWindow {
protected:
    // Everything undo must put back, as the user sees it. The range end
    // follows the count as a set number moves it.
    struct Seen {
        QString line;
        int notes;
        int enabled;
        QString countCaption;
        std::vector<int> controls; // every column: bars, flam, voices
        bool operator==(const Seen&) const = default;
    };
    Seen seen() const
    {
        EXPECT_LE(HVolTo()->value(), window->noteCount());
        Seen state{rawLine(), window->noteCount(), enabledColumns(), menu("mnuSetNumber")->text(), {}};
        for (int i = 0; i < columns(); ++i) {
            state.controls.push_back(VertRes(i)->value());
            state.controls.push_back(VertVolume(i)->value());
            state.controls.push_back(chkFlammed(i)->isChecked());
            for (char voice = 'A'; voice <= 'F'; ++voice)
                state.controls.push_back(chkVoice(voice, i)->isChecked());
        }
        return state;
    }
    void undo() { menu("mnuUndo")->trigger(); }
    void redo() { menu("mnuRedo")->trigger(); }
    bool canUndo() const { return menu("mnuUndo")->isEnabled(); }
    bool canRedo() const { return menu("mnuRedo")->isEnabled(); }
    void applyRange(int from, int to, int type)
    {
        HVolFrom()->setValue(from);
        HVolTo()->setValue(to);
        whenShown<frmElementSettings>([type](frmElementSettings& dialog) {
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("cboType"));
            types->setCurrentIndex(types->findData(type));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdApplyNoteChanges")), Qt::LeftButton);
            // A ramp in the same opening is a step of its own.
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdSetVolume")), Qt::LeftButton);
        });
        QTest::mouseClick(button("cmdRangeSet"), Qt::LeftButton);
    }
};

TEST_F(Undo, EachKindOfChangeIsOneStepBackToTheExactStart)
{
    open();
    const Seen start = seen();
    EXPECT_FALSE(canUndo());
    EXPECT_FALSE(canRedo());

    // The change, and how many steps it is.
    struct Change {
        const char* what;
        std::function<void()> make;
        int steps;
    };
    const Change changes[] = {
        {"a bar", [this] { VertVolume(3)->setValue(0); }, 1},
        {"a box", [this] { QTest::mouseClick(chkVoice('D', 5), Qt::LeftButton); }, 1},
        {"a bar beyond the line", [this] { VertRes(30)->setValue(2); }, 1},
        {"a note type and a ramp in one Range... opening", [this] { applyRange(2, 9, 9); }, 2},
        {"a paste",
         [this] {
             desktop.inputAnswers.push_back(QStringLiteral("RAW [x]=48x,45>a+b,65"));
             menu("mnuPaste")->trigger();
         },
         1},
        {"a set number",
         [this] {
             desktop.inputAnswers.push_back(QStringLiteral("12"));
             menu("mnuSetNumber")->trigger();
         },
         1},
        {"a keyboard edit",
         [this] {
             focusColumns();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
         },
         1},
    };
    std::vector<Seen> after{start};
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const Seen before = seen();
        change.make();
        EXPECT_NE(seen(), before);
        // Its steps, back to before it and forward again.
        for (int step = 0; step < change.steps; ++step)
            undo();
        EXPECT_EQ(seen(), before);
        for (int step = 0; step < change.steps; ++step)
            redo();
        after.push_back(seen());
    }

    // All the way back, and all the way forward.
    for (auto state = after.rbegin() + 1; state != after.rend(); ++state) {
        while (seen() != *state && canUndo())
            undo();
        EXPECT_EQ(seen(), *state);
    }
    EXPECT_FALSE(canUndo());
    EXPECT_EQ(seen(), start);
    EXPECT_EQ(rawLine(), kDefaultRawLine);
    while (canRedo())
        redo();
    EXPECT_EQ(seen(), after.back());
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(Undo, AThumbDragIsOneStep)
{
    open();
    const Seen start = seen();
    QScrollBar* bar = VertVolume(4);
    bar->setSliderDown(true);
    for (int position : {6, 4, 2, 1})
        bar->setSliderPosition(position);
    bar->setSliderDown(false);
    EXPECT_EQ(rawLine().split(',')[4], QStringLiteral("48"));
    undo();
    EXPECT_EQ(seen(), start);
    EXPECT_FALSE(canUndo());
}

TEST_F(Undo, KeepsTwoHundredStepsAndMore)
{
    open();
    const Seen start = seen();
    for (int step = 0; step < 250; ++step)
        chkFlammed(step % 22)->click();
    int undone = 0;
    while (canUndo()) {
        undo();
        ++undone;
    }
    EXPECT_EQ(undone, 250);
    EXPECT_EQ(seen(), start);
}

TEST_F(Undo, AChangeAfterAnUndoDropsTheRedo)
{
    open();
    VertVolume(0)->setValue(3);
    undo();
    EXPECT_TRUE(canRedo());
    chkFlammed(2)->click();
    EXPECT_FALSE(canRedo());
    undo();
    EXPECT_EQ(rawLine(), kDefaultRawLine);
}

TEST_F(Undo, ShortcutsAreCtrlZAndCtrlShiftZOrCtrlY)
{
    open();
    w().show();
    w().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
    const QString start = rawLine();
    VertVolume(0)->setValue(3);
    const QString changed = rawLine();
    QTest::keyClick(&w(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rawLine(), start);
    QTest::keyClick(&w(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(rawLine(), changed);
    QTest::keyClick(&w(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&w(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(rawLine(), changed);
    EXPECT_EQ(menu("mnuUndo")->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z)});
}

// Opening a definition, or saving the line as another one, starts a new
// history: no undo puts a line of before under the definition's name.
TEST_F(Undo, NeverCrossesAnOpenOrASaveAsAnotherDefinition)
{
    QTemporaryDir drums;
    const QString drum = drums.filePath(QStringLiteral("groove.drum"));
    const QByteArray original = "RAW [groove]=48X,45,45\r\n[groove]\r\n";
    writeBytes(drum, original);
    open();
    VertVolume(0)->setValue(2); // steps of the demo line before the open
    chkFlammed(3)->click();
    const auto undoAll = [this] {
        for (int step = 0; step < 30; ++step)
            undo();
    };
    const auto caption = [this] { return w().windowTitle(); };

    ASSERT_TRUE(w().openRawDefinition(drum, QStringLiteral("groove")));
    EXPECT_FALSE(canUndo());
    chkFlammed(1)->click();
    chkVoice('C', 2)->click();
    undoAll();
    EXPECT_EQ(rawLine(), QStringLiteral("48X,45,45"));
    EXPECT_EQ(w().noteCount(), 3);
    EXPECT_EQ(caption(), QStringLiteral("Build RAW Patterns / Rudiments - groove (groove.drum)"));
    menu("mnuSave")->trigger();
    EXPECT_EQ(readBytes(drum), original);

    // A save under the same name keeps the history.
    chkFlammed(1)->click();
    menu("mnuSave")->trigger();
    EXPECT_TRUE(canUndo());

    // Saved as another name: the new definition's line is where undo stops.
    chkVoice('B', 0)->click();
    desktop.saveFileAnswers.push_back(drum);
    desktop.inputAnswers.push_back(QStringLiteral("fill"));
    menu("mnuSaveAs")->trigger();
    const QString fill = rawLine();
    undoAll();
    EXPECT_EQ(rawLine(), fill);
    EXPECT_EQ(caption(), QStringLiteral("Build RAW Patterns / Rudiments - fill (groove.drum)"));
    EXPECT_TRUE(desktop.boxes.empty());
}

} // namespace
