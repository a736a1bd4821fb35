// The "Range..." dialog driven through the real builder window: note types,
// one volume and (de)crescendos applied to the selected range.
#include "gridcraft/tests/CommandWindowFixture.h"
#include "gridcraft/core/RawLine.h"
#include "gridcraft/frmElementSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// Each test starts from the builder opened on its default line. It sets the range bars, then opens
// "Range..." and acts inside the dialog.
class RangeDialog : public CommandWindow {
protected:
    void SetUp() override { open(); }

    // Both bars take 1-based note numbers: selectRange(3, 5) means columns 2 to 4.
    void selectRange(int from, int to)
    {
        HVolFrom()->setValue(from);
        HVolTo()->setValue(to);
    }
    // Opens "Range..." and runs `action` in the dialog.
    void inDialog(std::function<void(frmElementSettings&)> action)
    {
        // The action is armed before the click that opens the dialog, so it runs once the dialog
        // is up. The dialog is modal.
        whenShown<frmElementSettings>(action);
        QTest::mouseClick(button("cmdRangeSet"), Qt::LeftButton);
    }
    static void click(frmElementSettings& dialog, const char* button)
    {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }
    static QComboBox* combo(frmElementSettings& dialog, const char* name)
    {
        return dialog.findChild<QComboBox*>(QLatin1String(name));
    }
    static void chooseType(frmElementSettings& dialog, int type)
    {
        QComboBox* types = combo(dialog, "cboType");
        types->setCurrentIndex(types->findData(type));
    }
    // Reads notes from to to as volumes. Each 1-based note becomes column i - 1, and the
    // upside-down bar value is turned back into a volume as 9 - value.
    QList<int> volumes(int from, int to) const
    {
        QList<int> list;
        for (int i = from - 1; i < to; ++i)
            list << 9 - VertVolume(i)->value();
        return list;
    }
    QStringList defaultTokens() const { return kDefaultRawLine.split(QLatin1Char(',')); }
};

TEST_F(RangeDialog, OpensWithItsDefaultsEveryTime)
{
    // Two openings in a row. The second has to show the defaults again even though the first
    // changed all three controls before closing.
    for (int opening = 0; opening < 2; ++opening) {
        inDialog([](frmElementSettings& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change Multiple Note Settings"));
            EXPECT_EQ(combo(dialog, "cboVolume")->currentText(), QStringLiteral("5"));
            EXPECT_EQ(combo(dialog, "cboVolume")->count(), 9);
            EXPECT_EQ(combo(dialog, "cboVolume")->itemText(0), QStringLiteral("1"));
            QComboBox* types = combo(dialog, "cboType");
            EXPECT_EQ(types->currentText(), QStringLiteral("1 - Quarter Note"));
            EXPECT_EQ(types->count(), 15);
            EXPECT_EQ(types->itemText(8), QStringLiteral("9 - 5 over 3 16ths"));
            EXPECT_EQ(types->itemData(14).toInt(), 15);
            EXPECT_EQ(dialog.focusWidget(), types);
            EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("optVolume_1"))->isChecked());
            // Changed here, gone at the next opening.
            combo(dialog, "cboVolume")->setCurrentIndex(0);
            types->setCurrentIndex(5);
            dialog.findChild<QRadioButton*>(QStringLiteral("optVolume_0"))->setChecked(true);
            click(dialog, "cmdClose");
            EXPECT_FALSE(dialog.isVisible());
        });
    }
    EXPECT_EQ(rawLine(), kDefaultRawLine);
}

TEST_F(RangeDialog, NoteTypeGoesToEveryNoteOfTheRangeOnly)
{
    selectRange(3, 5);
    // Type 9 replaces only the type character of tokens 2 to 4. Their volumes and the flam of the
    // middle token stay, as 95, 98X, 95 show.
    inDialog([](frmElementSettings& dialog) {
        chooseType(dialog, 9);
        click(dialog, "cmdApplyNoteChanges");
        EXPECT_TRUE(dialog.isVisible()); // stays open for more changes
    });
    QStringList expected = defaultTokens();
    expected[2] = QStringLiteral("95");
    expected[3] = QStringLiteral("98X");
    expected[4] = QStringLiteral("95");
    EXPECT_EQ(rawLine(), expected.join(QLatin1Char(',')));
    // The type bar is upside down: 16 - 9 = 7.
    EXPECT_EQ(VertRes(3)->value(), 7);
    EXPECT_TRUE(chkFlammed(3)->toolTip().contains(QStringLiteral("Type 9")));
}

// Only a column whose type really changes is touched. 48x>a is already type 4, so its bar does not
// move and its text stays as loaded, lower-case and all. Only 65 becomes 45.
TEST_F(RangeDialog, TypeAColumnAlreadyHasRaisesNoChange)
{
    // A line loaded as typed: its text stays verbatim until a column changes.
    w().ReadRawText(QStringLiteral("48x>a,45,65"));
    selectRange(1, 3);
    QSignalSpy first(VertRes(0), &QScrollBar::valueChanged);
    QSignalSpy third(VertRes(2), &QScrollBar::valueChanged);
    inDialog([](frmElementSettings& dialog) {
        chooseType(dialog, 4);
        click(dialog, "cmdApplyNoteChanges");
    });
    EXPECT_EQ(first.count(), 0);
    EXPECT_EQ(third.count(), 1); // 65 was type 6
    EXPECT_EQ(rawLine(), QStringLiteral("48x>a,45,45"));
}

TEST_F(RangeDialog, SetAllGivesEveryNoteOfTheRangeTheChosenVolume)
{
    selectRange(2, 4);
    inDialog([](frmElementSettings& dialog) {
        // optVolume_0 chooses one volume for every note rather than a ramp.
        dialog.findChild<QRadioButton*>(QStringLiteral("optVolume_0"))->setChecked(true);
        combo(dialog, "cboVolume")->setCurrentText(QStringLiteral("7"));
        click(dialog, "cmdSetVolume");
    });
    QStringList expected = defaultTokens();
    expected[1] = QStringLiteral("47");
    expected[2] = QStringLiteral("47");
    expected[3] = QStringLiteral("47X");
    EXPECT_EQ(rawLine(), expected.join(QLatin1Char(',')));
    // Volume 7 sits at bar value 9 - 7 = 2.
    EXPECT_EQ(VertVolume(1)->value(), 2);
}

// With the ramp left as the default choice, the volumes of the range's two end columns set the
// ramp. The values in between are overwritten.
TEST_F(RangeDialog, CrescendoFollowsTheLineBetweenTheEndsOfTheRange)
{
    // Notes 5 to 14: volumes 1 ... 9, whatever lies between.
    VertVolume(4)->setValue(9 - 1);
    VertVolume(13)->setValue(9 - 9);
    selectRange(5, 14);
    inDialog([](frmElementSettings& dialog) { click(dialog, "cmdSetVolume"); });
    // Ten notes from 1 to 9 give the same list as the ramp table. In the tokens only the volume
    // digit moves: types 4 and 6 and the second character stay.
    EXPECT_EQ(volumes(5, 14), (QList<int>{1, 2, 3, 4, 5, 5, 6, 7, 8, 9}));
    EXPECT_EQ(rawLine().split(QLatin1Char(',')).mid(4, 10).join(QLatin1Char(',')),
              QStringLiteral("41,42,43,64,65,65,66,47,68,69"));
    // Notes 1 to 4 and 15 keep the default line's volumes.
    EXPECT_EQ(volumes(1, 4), (QList<int>{8, 5, 5, 8})); // outside the range: untouched
    EXPECT_EQ(volumes(15, 15), QList<int>{5});
}

TEST_F(RangeDialog, InvertedOrOneNoteRangeLeavesTheNotesAlone)
{
    // Start above end: neither button changes anything.
    selectRange(6, 3);
    // With the start above the end, the type, the ramp and the single volume each leave the line
    // as it was.
    inDialog([](frmElementSettings& dialog) {
        chooseType(dialog, 12);
        click(dialog, "cmdApplyNoteChanges");
        click(dialog, "cmdSetVolume");
        dialog.findChild<QRadioButton*>(QStringLiteral("optVolume_0"))->setChecked(true);
        click(dialog, "cmdSetVolume");
    });
    EXPECT_EQ(rawLine(), kDefaultRawLine);

    // One note: no line to follow, so the (de)crescendo leaves it; the set
    // volume still applies.
    selectRange(2, 2);
    // A one-note ramp has nothing to divide by, so the note stays.
    inDialog([](frmElementSettings& dialog) { click(dialog, "cmdSetVolume"); });
    EXPECT_EQ(rawLine(), kDefaultRawLine);
    inDialog([](frmElementSettings& dialog) {
        dialog.findChild<QRadioButton*>(QStringLiteral("optVolume_0"))->setChecked(true);
        click(dialog, "cmdSetVolume");
    });
    // The single volume still goes to one note. Its default of 5 makes note 2 read 45.
    EXPECT_EQ(rawLine().split(QLatin1Char(','))[1], QStringLiteral("45"));
    EXPECT_EQ(volumes(2, 2), QList<int>{5});
}

} // namespace
