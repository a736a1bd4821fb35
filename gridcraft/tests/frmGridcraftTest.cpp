// The builder's main window driven headless: loading lines, editing columns,
// the note count, the range selector, growing to more columns and closing.
#include "gridcraft/tests/CommandWindowFixture.h"
#include "gridcraft/LineControl.h"
#include "gridcraft/core/RawLine.h"
#include "support/testkit/TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Readable failures for texts.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The default line split into tokens, one per column, so expectations can change one token by
// index.
const QStringList kDefaultTokens = kDefaultRawLine.split(QLatin1Char(','));
// The boxes that a refused token raises: a wrong voice character and a wrong note-type character.
const MessageBoxRequest kBadVoiceBox{QStringLiteral("Voice Character is invalid"), QStringLiteral("Invalid Raw String"),
                                     BoxIcon::Critical, BoxButtons::Ok};
const MessageBoxRequest kBadTypeBox{QStringLiteral("Note Type Character is invalid"),
                                    QStringLiteral("Invalid Raw String"), BoxIcon::Critical, BoxButtons::Ok};

// The tooltip text of a column's check boxes. description(1, "4", 8, true, "A") gives "Note # 1  -
// Type 4;  Vol 8;  Flammed;  Voices=A". The voices come as shown, either "A" or ">A+B".
QString description(int number, const QString& type, int volume, bool flammed, const QString& voices)
{
    return QStringLiteral("Note # %1  -  Type %2;  Vol %3;  ").arg(number).arg(type).arg(volume)
           + (flammed ? QStringLiteral("Flammed;  ") : QString()) + QStringLiteral("Voices=") + voices;
}

// Tests of the main window. Each one opens it and reads what the user sees.
class GridcraftWindow : public CommandWindow {
protected:
    QStringList tokens() const { return rawLine().split(QLatin1Char(',')); }
    // The state of one column as the user sees it: type, volume, flam, voices.
    struct Shown {
        int resBar;
        int volumeBar;
        int flammed;
        int voices;
        bool operator==(const Shown&) const = default;
    };
    // Packs the six voice boxes into bits, with A as bit 0 up to F as bit 5. Voices A and C give 1
    // + 4 = 5.
    Shown shown(int i) const
    {
        int voices = 0;
        for (int v = 0; v < 6; ++v)
            voices |= chkVoice(char('A' + v), i)->isChecked() ? 1 << v : 0;
        return {VertRes(i)->value(), VertVolume(i)->value(), chkFlammed(i)->isChecked() ? 1 : 0, voices};
    }
    // The two x ends of the blue range line, from the start's column to the end's.
    std::pair<int, int> rangeLine() const
    {
        // The two x ends are the left edge of the start's column and the right edge of the end's
        // column.
        const auto* line = control<LineControl>(QStringLiteral("lineSettings"));
        return {line->x1(), line->x2()};
    }
    // No load leaves the line deaf to its columns: an edit of a column in
    // use rewrites its token. Leaves the column as it was.
    void expectEditsReachTheLine()
    {
        // A line with no note has no token for column 0 to change, so one note is set first.
        if (w().noteCount() < 1)
            w().SetNumberOfNotes(1);
        const QString before = rawLine();
        // The second click restores the flam, so the column and the line end as they began.
        chkFlammed(0)->click();
        EXPECT_NE(rawLine(), before) << "the line no longer follows the columns";
        chkFlammed(0)->click();
    }
};

TEST_F(GridcraftWindow, LoadShowsTheDefaultLineRebuiltFromTheColumns)
{
    open();
    EXPECT_EQ(w().windowTitle(), "Build RAW Patterns / Rudiments");
    // The highest note type is 15: the note-type bar runs from 1 to 15,
    // upside down (type 4 of 48X sits at 12).
    EXPECT_EQ(VertRes(0)->maximum(), 15);
    EXPECT_EQ(VertRes(0)->value(), 12);
    EXPECT_EQ(w().noteCount(), 22);
    EXPECT_EQ(rawLine(), kDefaultRawLine);
    EXPECT_TRUE(txtRAW()->isReadOnly());
    EXPECT_EQ(enabledColumns(), 22);
    EXPECT_EQ(txtFrom()->text(), "1");
    EXPECT_EQ(txtTo()->text(), "22");
    EXPECT_EQ(menu("mnuSetNumber")->text(), "Set Number Of Notes (Currently 22)");
    // Columns start at x 78 and step by 12. The line runs from column 0's left edge at 78 to
    // column 21's left edge, 78 + 12 * 21 = 330, plus 10.
    EXPECT_EQ(rangeLine(), std::make_pair(78, 340));
    EXPECT_TRUE(desktop.boxes.empty());

    // Every check box of a column carries its description; the bars none.
    const QString first = description(1, "4", 8, true, "A");
    for (QCheckBox* box : {chkFlammed(0), chkVoice('A', 0), chkVoice('C', 0), chkVoice('F', 0)})
        EXPECT_EQ(box->toolTip(), first);
    // Column 2 shows its own number and volume, with no Flammed part.
    EXPECT_EQ(chkVoice('B', 1)->toolTip(), description(2, "4", 5, false, "A"));
    EXPECT_EQ(VertRes(0)->toolTip(), QString());

    // The menu bar holds its four commands in order, then the file menu.
    const QList<QAction*> commands = w().menuBar()->actions();
    // Exit comes first, then Paste, Copy, the note count and the file menu.
    ASSERT_EQ(commands.size(), 5);
    EXPECT_EQ(commands[0], menu("mnuExit"));
    EXPECT_EQ(commands[0]->text(), "E&xit");
    EXPECT_EQ(commands[1]->text(), "&Paste from Clipboard");
    EXPECT_EQ(commands[2]->text(), "&Copy to Clipboard");
    EXPECT_EQ(commands[3], menu("mnuSetNumber"));
    EXPECT_EQ(commands[4]->text(), "&File");
    // All of them in view, none behind the bar's overflow button.
    w().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w()));
    // An action pushed into the bar's overflow has an empty rectangle or one outside the bar, so
    // both are checked.
    for (QAction* command : commands) {
        const QRect place = w().menuBar()->actionGeometry(command);
        EXPECT_TRUE(!place.isEmpty() && w().menuBar()->rect().contains(place)) << command->text().toStdString();
    }

    // The load leaves the line following the columns.
    expectEditsReachTheLine();
}

TEST_F(GridcraftWindow, LoadBuildsTheTestHeaderFromItsTenLines)
{
    open();
    EXPECT_EQ(globals.gsTestHeader, QString::fromLatin1(kDefaultTestHeaderText));
}

TEST_F(GridcraftWindow, ControlsCarryTheirDesignNamesAndPlaces)
{
    open();
    // Each name belongs to one control.
    EXPECT_EQ(w().findChildren<QScrollBar*>("VertRes_0").size(), 1);
    EXPECT_EQ(w().findChildren<QCheckBox*>("chkVoiceA_5").size(), 1);
    EXPECT_EQ(w().findChildren<QCheckBox*>("chkVoiceF_31").size(), 1);
    EXPECT_EQ(w().findChildren<QLineEdit*>("txtRAW").size(), 1);
    EXPECT_EQ(w().findChildren<QScrollBar*>("HVolTo").size(), 1);
    EXPECT_EQ(w().findChildren<QPushButton*>("cmdRangeSet").size(), 1);
    EXPECT_EQ(w().findChildren<QAction*>("mnuCopy").size(), 1);

    EXPECT_EQ(columns(), 32);
    EXPECT_EQ(w().findChildren<QCheckBox*>(QRegularExpression("^chkVoiceD_\\d+$")).size(), 32);
    // Column 0 has its flam box at y 38, volume bar at 56, type bar at 160, and voices A to F from
    // 266 to 346 in steps of 16.
    EXPECT_EQ(chkFlammed(0)->geometry(), QRect(78, 38, 11, 15));
    EXPECT_EQ(VertVolume(1)->geometry(), QRect(90, 56, 10, 99));
    EXPECT_EQ(VertRes(31)->geometry(), QRect(450, 160, 10, 99));
    EXPECT_EQ(chkVoice('A', 2)->geometry(), QRect(102, 266, 11, 17));
    EXPECT_EQ(chkVoice('F', 2)->geometry(), QRect(102, 346, 11, 17));
    EXPECT_EQ(txtRAW()->geometry(), QRect(12, 2, 525, 21));
    EXPECT_EQ(HVolFrom()->geometry(), QRect(62, 368, 413, 15));
    EXPECT_EQ(HVolTo()->geometry(), QRect(62, 386, 413, 15));
    EXPECT_EQ(button("cmdTest")->geometry(), QRect(482, 38, 55, 59));
    EXPECT_EQ(button("cmdSetup")->geometry(), QRect(482, 104, 55, 57));
    EXPECT_EQ(button("cmdRangeSet")->geometry(), QRect(482, 344, 55, 57));
    // The captions carry access keys.
    EXPECT_EQ(button("cmdRangeSet")->text(), "&Range...");
    EXPECT_EQ(button("cmdTest")->text(), "&TEST");
    EXPECT_EQ(button("cmdSetup")->text(), "&SETUP");
    for (QPushButton* picture : {button("cmdTest"), button("cmdSetup"), button("cmdRangeSet")})
        EXPECT_FALSE(picture->icon().pixmap(28).isNull()) << picture->objectName().toStdString();
    EXPECT_FALSE(w().windowIcon().pixmap(32).isNull());
    EXPECT_EQ(button("cmdSetup")->toolTip(), "This allows you to setup how BEATSMITH will play this (repeats, etc.)");

    // The client area of 32 columns sits below the menu bar.
    w().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w()));
    // With the window shown, the client area of 32 columns is 539 by 406.
    EXPECT_EQ(w().centralWidget()->size(), QSize(539, 406));
}

TEST_F(GridcraftWindow, NoteBoxesShowTheirIndicatorWholeAndTakeClicks)
{
    open();
    w().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w()));
    for (QCheckBox* box : {chkFlammed(0), chkVoice('A', 3), chkVoice('F', 21)}) {
        SCOPED_TRACE(box->objectName().toStdString());
        QStyleOptionButton option;
        option.initFrom(box);
        // Takes the indicator rectangle the style draws. It has to fit inside the small box, or
        // part of the tick would be cut off and clicks on it missed.
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        EXPECT_FALSE(indicator.isEmpty());
        EXPECT_TRUE(box->rect().contains(indicator));
        const bool before = box->isChecked();
        // Clicking the indicator's centre has to toggle the box.
        QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
        EXPECT_NE(box->isChecked(), before);
    }
}

// Each token of the tables is read into column 1 between two other notes, so
// that blanks around it stay part of it, and written back from that column.
// A refused token leaves column 1 as it was (48X).
TEST_F(GridcraftWindow, TokensAreReadIntoTheBarsAndBoxesAndWrittenBackCanonically)
{
    // type 0 marks a refused token. voices is the bit mask of shown(). written is the token after
    // a full rebuild, and box is the box expected for a refused token.
    struct Case {
        const char* token;
        int type; // 0: refused
        int volume;
        bool flammed;
        int voices;
        const char* written;
        const MessageBoxRequest* box;
    };
    // Some readings: 48X>A is written as 48X, leaving out the lone voice A. A token with no voice,
    // like 48>, is written with volume 0. A third character 1 or a space counts as flammed, while
    // 0 or XX does not. In 9X>F+E+A the X is no volume digit, so volume 0. Its voices are written
    // in order A+E+F, mask 1 + 16 + 32 = 49.
    const Case cases[] = {
        {"48X", 4, 8, true, 1, "48X", nullptr},
        {"45", 4, 5, false, 1, "45", nullptr},
        {"48", 4, 8, false, 1, "48", nullptr},
        {"65", 6, 5, false, 1, "65", nullptr},
        {"38", 3, 8, false, 1, "38", nullptr},
        {"73", 7, 3, false, 1, "73", nullptr},
        {"55", 5, 5, false, 1, "55", nullptr},
        {"C7>B+D", 12, 7, false, 10, "C7>B+D", nullptr},
        {"48x>a+c", 4, 8, true, 5, "48X>A+C", nullptr},
        {"48X>A", 4, 8, true, 1, "48X", nullptr},
        {"48X>B", 4, 8, true, 2, "48X>B", nullptr},
        {"48>A+A", 4, 8, false, 1, "48", nullptr},
        {"48>", 4, 8, false, 0, "40", nullptr},
        {"4", 4, 0, false, 1, "40", nullptr},
        {"480", 4, 8, false, 1, "48", nullptr},
        {"481", 4, 8, true, 1, "48X", nullptr},
        {"48 ", 4, 8, true, 1, "48X", nullptr},
        {"48XX", 4, 8, false, 1, "48", nullptr},
        {"48>AB", 4, 8, false, 1, "48", nullptr},
        {"F0", 15, 0, false, 1, "F0", nullptr},
        {"a5", 10, 5, false, 1, "A5", nullptr},
        {"9X>F+E+A", 9, 0, false, 49, "90>A+E+F", nullptr}, // no volume digit, two characters
        {"48>B+G", 0, 0, false, 0, "48X", &kBadVoiceBox},
        {"48>+B", 0, 0, false, 0, "48X", &kBadVoiceBox},
        {"48>F1", 0, 0, false, 0, "48X", &kBadVoiceBox},
        {"48>A+ B", 0, 0, false, 0, "48X", &kBadVoiceBox},
        {"G5", 0, 0, false, 0, "48X", &kBadTypeBox},
        {"05", 0, 0, false, 0, "48X", &kBadTypeBox},
        {" 45", 0, 0, false, 0, "48X", &kBadTypeBox},
        {"", 0, 0, false, 0, "48X", &kBadTypeBox},
    };
    open();
    w().ReadRawText(QStringLiteral("11,48X,11"));
    // Column 1 as it stands after 48X. A refused token has to leave exactly this.
    const Shown untouched = shown(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        // Reloads 48X each time, so a refused token cannot keep the previous case's column.
        w().ReadRawText(QStringLiteral("11,48X,11"));
        desktop.boxes.clear();

        const QString line = QStringLiteral("11,%1,11").arg(QString::fromLatin1(c.token));
        w().ReadRawText(line);
        EXPECT_EQ(w().noteCount(), 3);
        // The text shows the line as typed, not as the columns would write it.
        EXPECT_EQ(rawLine(), line);
        if (c.box) {
            ASSERT_EQ(desktop.boxes.size(), 1u);
            EXPECT_EQ(desktop.boxes[0], *c.box);
            EXPECT_EQ(shown(1), untouched);
        } else {
            EXPECT_TRUE(desktop.boxes.empty());
            // Both bars run upside down.
            EXPECT_EQ(shown(1), (Shown{16 - c.type, 9 - c.volume, c.flammed ? 1 : 0, c.voices}));
        }
        // -1 rebuilds the whole line from the columns in use, giving the written form.
        w().UpdateRAWtext(-1);
        EXPECT_EQ(rawLine(), QStringLiteral("11,%1,11").arg(QString::fromLatin1(c.written)));
    }
}

TEST_F(GridcraftWindow, EmptyTokenAmongOthersIsRefusedAndTheRestLoad)
{
    open();
    // Boxes come in token order: the empty token's type box, then 48>B+G's voice box.
    w().ReadRawText(QStringLiteral("C7>B+D,,45,48>B+G,a5"));
    EXPECT_EQ(desktop.boxes, (std::vector<MessageBoxRequest>{kBadTypeBox, kBadVoiceBox}));
    EXPECT_EQ(w().noteCount(), 5);
    // Refused tokens stay in the text as loaded until a rebuild.
    EXPECT_EQ(rawLine(), "C7>B+D,,45,48>B+G,a5");
    w().UpdateRAWtext(-1);
    // Refused columns keep what they held before. Those are the default line's 45 at column 1 and
    // 48X at column 3. a5 is written A5.
    EXPECT_EQ(rawLine(), "C7>B+D,45,45,48X,A5");
}

TEST_F(GridcraftWindow, VoiceMaskOfOneTokenDoesNotCarryIntoTheNext)
{
    open();
    // 48>B must not inherit C from the token before it, and the last 45 has no voice list at all.
    w().ReadRawText(QStringLiteral("45>C,48>B,45"));
    w().UpdateRAWtext(-1);
    EXPECT_EQ(rawLine(), "45>C,48>B,45");
}

TEST_F(GridcraftWindow, LoadingCutsTheDefinitionTrimsAndKeepsTheTextVerbatim)
{
    struct Case {
        const char* text;
        int notes;
        const char* shown;
    };
    // The "RAW [name]=" prefix is cut, the ends are trimmed, and inner blanks stay as typed.
    // Everything up to the last '=' goes, so 45,a=48 loads only 48. An empty body loads no note.
    const Case cases[] = {
        {"RAW [new-rud]=48X,45", 2, "48X,45"},
        {"  48X,45  ", 2, "48X,45"},
        {"RAW [a]= 48x>a , 45 ", 2, "48x>a , 45"},
        {"", 0, ""},
        {"    ", 0, ""},
        {"RAW [new-rud]=", 0, ""},
        {"45,a=48", 1, "48"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QSignalSpy changes(txtRAW(), &QLineEdit::textChanged);
        w().ReadRawText(QString::fromLatin1(c.text));
        EXPECT_EQ(w().noteCount(), c.notes);
        EXPECT_EQ(rawLine(), c.shown);
        // Setting the columns rebuilt nothing on the way.
        EXPECT_LE(changes.count(), 1);
        expectEditsReachTheLine();
    }
    // Columns beyond a loaded line keep their notes.
    w().ReadRawText(QStringLiteral("11,11"));
    // Column 2 keeps the default's type 4, at 16 - 4 = 12, after a two-note load.
    EXPECT_EQ(VertRes(2)->value(), 12); // still the default line's 45
}

TEST_F(GridcraftWindow, LoadingDoesNotRefreshDescriptionsOrEnabledColumns)
{
    open();
    // A load leaves the old tooltips and the 22 enabled columns. Only setting the note count
    // refreshes both.
    w().ReadRawText(QStringLiteral("C7>B+D"));
    EXPECT_EQ(chkFlammed(0)->toolTip(), description(1, "4", 8, true, "A"));
    EXPECT_EQ(enabledColumns(), 22);
    w().SetNumberOfNotes(w().noteCount());
    EXPECT_EQ(chkFlammed(0)->toolTip(), description(1, "C", 7, false, ">B+D"));
    EXPECT_EQ(enabledColumns(), 1);
}

TEST_F(GridcraftWindow, LineLongerThanTheNoteLimitIsRefusedAndChangesNothing)
{
    // Builds count tokens 50, 51 and so on up to 59, then round again.
    const auto line = [](int count) {
        QStringList tokens;
        for (int i = 0; i < count; ++i)
            tokens << QStringLiteral("5%1").arg(i % 10);
        return tokens.join(QLatin1Char(','));
    };
    for (qint16 limit : {qint16(32), qint16(64)}) {
        SCOPED_TRACE(limit);
        open(limit);
        desktop.boxes.clear();

        // One note over the limit raises the box and leaves the count, the text and the bars as
        // they were.
        w().ReadRawText(line(limit + 1));
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_EQ(
            desktop.boxes[0],
            (MessageBoxRequest{
                QStringLiteral("Too many notes in this RAW text.\n\nI can only handle a maximum of %1").arg(limit),
                QStringLiteral("Too many notes!"), BoxIcon::Information, BoxButtons::Ok}));
        EXPECT_EQ(w().noteCount(), 22);
        EXPECT_EQ(rawLine(), kDefaultRawLine);
        // Column 0's volume bar still holds the default 48X's volume 8, at 9 - 8 = 1.
        EXPECT_EQ(VertVolume(0)->value(), 1);
        expectEditsReachTheLine();

        // A line of the limit itself loads, and one the builder made can be
        // loaded back.
        w().ReadRawText(line(limit));
        // A line exactly at the limit loads with no new box.
        EXPECT_EQ(desktop.boxes.size(), 1u);
        EXPECT_EQ(w().noteCount(), limit);
        // Setting the count rebuilds the line, and that rebuild has to give back the text loaded.
        w().SetNumberOfNotes(w().noteCount());
        EXPECT_EQ(rawLine(), line(limit));
    }
}

TEST_F(GridcraftWindow, EditingOneControlRewritesOnlyItsTokenAndDescription)
{
    struct Case {
        const char* what;
        int column;
        std::function<void()> edit;
        const char* token;
        QString description;
    };
    // Each edit changes one column's token and that column's tooltips. The voices-only case shows
    // that unticking the only voice writes volume 0.
    const Case cases[] = {
        {"volume two steps up", 4, [this] { VertVolume(4)->setValue(2); }, "47", description(5, "4", 7, false, "A")},
        {"note type to F", 5, [this] { VertRes(5)->setValue(1); }, "F5", description(6, "F", 5, false, "A")},
        {"flam ticked by a click", 1, [this] { QTest::mouseClick(chkFlammed(1), Qt::LeftButton); }, "45X",
         description(2, "4", 5, true, "A")},
        {"voice B ticked by a click", 0, [this] { QTest::mouseClick(chkVoice('B', 0), Qt::LeftButton); }, "48X>A+B",
         description(1, "4", 8, true, ">A+B")},
        {"voice F ticked by a click", 21, [this] { QTest::mouseClick(chkVoice('F', 21), Qt::LeftButton); }, "55>A+F",
         description(22, "5", 5, false, ">A+F")},
        {"only voice unticked", 2, [this] { QTest::mouseClick(chkVoice('A', 2), Qt::LeftButton); }, "40",
         description(3, "4", 0, false, "A")},
        {"voice A swapped for B and D", 4,
         [this] {
             chkVoice('B', 4)->setChecked(true);
             chkVoice('D', 4)->setChecked(true);
             chkVoice('A', 4)->setChecked(false);
             // Type bar 4 is type 16 - 4 = 12, written C. Volume bar 2 is volume 7.
             VertRes(4)->setValue(4);
             VertVolume(4)->setValue(2);
         },
         "C7>B+D", description(5, "C", 7, false, ">B+D")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens the window again, so edits do not pile up.
        open();
        w().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w()));
        c.edit();
        QStringList expected = kDefaultTokens;
        expected[c.column] = QString::fromLatin1(c.token);
        EXPECT_EQ(tokens(), expected);
        for (QCheckBox* box : {chkFlammed(c.column), chkVoice('A', c.column), chkVoice('E', c.column)})
            EXPECT_EQ(box->toolTip(), c.description);
        // Its neighbour keeps its own description.
        EXPECT_NE(chkFlammed(c.column == 0 ? 1 : 0)->toolTip(), c.description);
    }
}

TEST_F(GridcraftWindow, SingleTokenRebuildKeepsOtherTokensAsLoaded)
{
    open();
    // Only token 2 is rewritten: volume bar 0 is volume 9. The lower-case 48x>a stays as loaded.
    w().ReadRawText(QStringLiteral("48x>a,45,45"));
    VertVolume(2)->setValue(0);
    EXPECT_EQ(rawLine(), "48x>a,45,49");
}

TEST_F(GridcraftWindow, RebuildOfAColumnWithoutATokenRebuildsTheWholeLine)
{
    open();
    w().ReadRawText(QStringLiteral("48x,45,45"));
    // Column 5 has no token in a three-note line, so the whole line is rebuilt, and 48x becomes
    // 48X.
    w().UpdateRAWtext(5);
    EXPECT_EQ(rawLine(), "48X,45,45");

    // An empty line gains no token from a column outside it.
    w().ReadRawText(QString());
    // With no note in use, an edit of column 0 adds nothing to the line.
    VertVolume(0)->setValue(3);
    EXPECT_EQ(rawLine(), "");
}

TEST_F(GridcraftWindow, ThumbDragWritesTheLineOnceWhenItEnds)
{
    open();
    QScrollBar* bar = VertVolume(4);
    QSignalSpy changes(txtRAW(), &QLineEdit::textChanged);
    // While the thumb is held, the line is not written. The one write comes on release and carries
    // the last position: 1 is volume 8.
    bar->setSliderDown(true);
    bar->setSliderPosition(3);
    bar->setSliderPosition(1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(rawLine(), kDefaultRawLine);
    bar->setSliderDown(false);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(tokens()[4], "48");
}

TEST_F(GridcraftWindow, LoweringAndRaisingTheCountBringsTheSameNotesBack)
{
    open();
    // Type bar 1 is type F, at column 15. The next step hides that column.
    VertRes(15)->setValue(1); // an edit hidden by the lower count
    const QString edited = rawLine();

    w().SetNumberOfNotes(10);
    EXPECT_EQ(w().noteCount(), 10);
    EXPECT_EQ(enabledColumns(), 10);
    // The line keeps only the first ten tokens, and the range end follows the count down to 10.
    EXPECT_EQ(rawLine(), kDefaultTokens.mid(0, 10).join(','));
    EXPECT_EQ(HVolTo()->value(), 10);
    EXPECT_EQ(txtTo()->text(), "10");
    EXPECT_EQ(menu("mnuSetNumber")->text(), "Set Number Of Notes (Currently 10)");

    w().SetNumberOfNotes(22);
    EXPECT_EQ(enabledColumns(), 22);
    // The hidden columns kept their notes, including the F edit.
    EXPECT_EQ(rawLine(), edited);

    // Never-used columns join as their initial note.
    w().SetNumberOfNotes(25);
    // Columns 22 to 24 were never used, so they join as type 1, volume 1, voice A, written 11.
    EXPECT_EQ(rawLine(), edited + ",11,11,11");
    EXPECT_EQ(chkVoice('C', 24)->toolTip(), description(25, "1", 1, false, "A"));

    w().SetNumberOfNotes(1);
    EXPECT_EQ(rawLine(), "48X");
}

TEST_F(GridcraftWindow, RangeEndIsClampedToTheNotesInUseAndTheLineFollowsBothBars)
{
    open();
    // The range end cannot pass the 22 notes in use.
    HVolTo()->setValue(30);
    EXPECT_EQ(HVolTo()->value(), 22);
    EXPECT_EQ(txtTo()->text(), "22");

    // The start may pass the end and every note in use.
    HVolFrom()->setValue(32);
    EXPECT_EQ(txtFrom()->text(), "32");
    EXPECT_EQ(rangeLine(), std::make_pair(450, 340));

    HVolFrom()->setValue(5);
    HVolTo()->setValue(5);
    // Notes 5 to 5 give column 4, from 78 + 48 = 126 to 136. The line widget itself starts there
    // too.
    EXPECT_EQ(rangeLine(), std::make_pair(126, 136));
    EXPECT_EQ(w().findChild<QWidget*>("lineSettings")->geometry().left(), 126);

    // A lower count moves the end, never the start.
    HVolFrom()->setValue(15);
    HVolTo()->setValue(22);
    // The lower count pulls the end to 10 but leaves the start at 15.
    w().SetNumberOfNotes(10);
    EXPECT_EQ(txtTo()->text(), "10");
    EXPECT_EQ(txtFrom()->text(), "15");
    EXPECT_EQ(HVolFrom()->value(), 15);

    // An arrow click on the end bar moves it by one.
    HVolTo()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(txtTo()->text(), "9");
    // A page step up stops at the ten notes in use.
    HVolTo()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(txtTo()->text(), "10");
    HVolTo()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(txtTo()->text(), "10");
}

TEST_F(GridcraftWindow, GrowsToTheNoteLimitWithTheLayoutFormulas)
{
    struct Case {
        qint16 maxNotes;
        int lastLeft, rawWidth, buttonsLeft, barWidth, outerWidth;
    };
    // Every width and place grows by 12 per column past 32. For 64 columns: last column 78 + 12 *
    // 63 = 834, line field 525 + 384 = 909, buttons at 482 + 384 = 866, range bars 413 + 384 =
    // 797, outer width 547 + 384 = 931.
    const Case cases[] = {
        {32, 450, 525, 482, 413, 547},
        {33, 462, 537, 494, 425, 559},
        {48, 642, 717, 674, 605, 739},
        {64, 834, 909, 866, 797, 931},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxNotes);
        open(c.maxNotes);
        ASSERT_EQ(columns(), c.maxNotes);
        ASSERT_EQ(w().findChildren<QCheckBox*>(QRegularExpression("^chkVoiceF_\\d+$")).size(), c.maxNotes);
        EXPECT_EQ(chkFlammed(c.maxNotes - 1)->x(), c.lastLeft);
        EXPECT_EQ(txtRAW()->width(), c.rawWidth);
        for (QPushButton* right : {button("cmdTest"), button("cmdSetup"), button("cmdRangeSet")})
            EXPECT_EQ(right->x(), c.buttonsLeft);
        EXPECT_EQ(button("cmdSetup")->y(), 104);
        EXPECT_EQ(HVolFrom()->width(), c.barWidth);
        EXPECT_EQ(HVolTo()->width(), c.barWidth);
        EXPECT_EQ(HVolFrom()->maximum(), c.maxNotes);
        EXPECT_EQ(HVolTo()->maximum(), c.maxNotes);
        // Qt sizes the client area: the outer width less a 4-pixel border each side.
        EXPECT_EQ(w().width(), c.outerWidth - 8);

        // Columns from 32 up are the grown ones, laid out like the design ones at 78 + 12 * i.
        for (int i = 32; i < c.maxNotes; ++i) {
            SCOPED_TRACE(i);
            const int left = 78 + 12 * i;
            EXPECT_EQ(VertVolume(i)->geometry(), QRect(left, 56, 10, 99));
            EXPECT_EQ(VertRes(i)->geometry(), QRect(left, 160, 10, 99));
            EXPECT_EQ(chkFlammed(i)->geometry(), QRect(left, 38, 11, 15));
            EXPECT_EQ(chkVoice('E', i)->geometry(), QRect(left, 330, 11, 17));
            EXPECT_TRUE(chkVoice('B', i)->isVisibleTo(&w()));
            EXPECT_FALSE(columnEnabled(i));
            // Grown columns start as type 1, volume 1, voice A, which is the 11 of a never-used
            // column. They start disabled.
            EXPECT_EQ(shown(i), (Shown{15, 8, 0, 1}));
            EXPECT_EQ(w().findChildren<QScrollBar*>(QStringLiteral("VertRes_%1").arg(i)).size(), 1);
        }
    }
}

TEST_F(GridcraftWindow, GrownColumnsTakePartLikeDesignColumns)
{
    open(64);
    w().SetNumberOfNotes(64);
    EXPECT_EQ(enabledColumns(), 64);
    EXPECT_EQ(tokens().size(), 64);
    EXPECT_EQ(tokens()[63], "11");
    QTest::mouseClick(chkVoice('C', 63), Qt::LeftButton);
    // Volume bar 0 is volume 9, so column 40 becomes 19.
    VertVolume(40)->setValue(0);
    EXPECT_EQ(tokens()[63], "11>A+C");
    EXPECT_EQ(tokens()[40], "19");
    EXPECT_EQ(chkFlammed(63)->toolTip(), description(64, "1", 1, false, ">A+C"));

    HVolFrom()->setValue(64);
    // The range line for note 64 covers column 63 alone, from 834 to 844.
    EXPECT_EQ(rangeLine(), std::make_pair(834, 844));
}

TEST_F(GridcraftWindow, ExitAndTheCloseBoxEndTheEventLoop)
{
    // Two ways to close: the Exit command and a close of the window, as the close box does.
    const std::function<void(frmGridcraft&)> closers[] = {
        [this](frmGridcraft&) { menu("mnuExit")->trigger(); },
        [](frmGridcraft& window) { window.close(); },
    };
    for (const auto& closeIt : closers) {
        open();
        w().show();
        // Queued, so the close comes once the event loop below is running, and it has to end that
        // loop with 0.
        QTimer::singleShot(0, &w(), [this, &closeIt] { closeIt(w()); });
        // Fails the test instead of hanging when the loop does not end.
        QTimer guard;
        guard.setSingleShot(true);
        bool timedOut = false;
        // After 5 seconds the guard ends the loop with 1 and marks the timeout, so a close that
        // does not end the loop fails rather than hangs.
        QObject::connect(&guard, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        guard.start(5000);
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_FALSE(timedOut);
        EXPECT_FALSE(w().isVisible());
        // Neither way asks the desktop to exit the program.
        EXPECT_EQ(desktop.exitRequests, 0);
    }
}

} // namespace
