// Copy, paste and set number of the builder window's menu, with the input
// boxes answered by a scripted desktop.
#include "gridcraft/tests/CommandWindowFixture.h"
#include "gridcraft/core/RawLine.h"

#include <QAction>
#include <QScrollBar>

namespace {

// Drives the menu actions through their object names. Each input box is answered by an answer
// queued on the scripted desktop before the action runs, because the window asks while the action
// is running.
class LineMenu : public CommandWindow {
protected:
    // The caption carries the current note count.
    QString caption() const { return menu("mnuSetNumber")->text(); }
    // Joins `count` copies with commas; for example, ("45", 3) gives "45,45,45".
    static QString repeated(const QString& token, int count)
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << token;
        return list.join(QLatin1Char(','));
    }
    // An empty answer is what the cases below use for Cancel.
    void paste(const QString& answer)
    {
        desktop.inputAnswers.push_back(answer);
        menu("mnuPaste")->trigger();
    }
    void setNumber(const QString& answer)
    {
        desktop.inputAnswers.push_back(answer);
        menu("mnuSetNumber")->trigger();
    }
};

// The clipboard gets the bare default line exactly once, together with one beep and no box.
TEST_F(LineMenu, CopyPutsTheBareLineOnTheClipboardAndBeeps)
{
    open();
    menu("mnuCopy")->trigger();
    EXPECT_EQ(desktop.clipboardTexts, std::vector<QString>{kDefaultRawLine});
    EXPECT_EQ(desktop.beeps, 1);
    EXPECT_TRUE(desktop.boxes.empty());
}

// The line is cut after "=", and its count of 3 moves the enabled columns, the caption and the
// range end. The token "48x" comes back as "48X" because the shown line is rebuilt from the
// columns.
TEST_F(LineMenu, PasteLoadsADefinitionLineAndAppliesItsCount)
{
    open();
    paste(QStringLiteral("RAW [new-rud]=48x,45,65"));
    ASSERT_EQ(desktop.inputs.size(), 1u);
    EXPECT_EQ(desktop.inputs[0].prompt, QStringLiteral("Paste your RAW definition line here"));
    EXPECT_EQ(desktop.inputs[0].title, QStringLiteral("Paste RAW from Clipboard"));
    EXPECT_EQ(desktop.inputs[0].defaultText, QString());
    EXPECT_EQ(rawLine(), QStringLiteral("48X,45,65"));
    EXPECT_EQ(w().noteCount(), 3);
    EXPECT_EQ(enabledColumns(), 3);
    EXPECT_EQ(caption(), QStringLiteral("Set Number Of Notes (Currently 3)"));
    EXPECT_EQ(txtTo()->text(), QStringLiteral("3"));
    EXPECT_TRUE(desktop.boxes.empty());
}

// The default limit is 32, so 33 tokens are refused. Nothing or only spaces after "=" gives the
// no-notes box, and Cancel gives no box. In every case the 22-note default line stays.
TEST_F(LineMenu, PasteBeyondTheLimitOrWithoutNotesChangesNothing)
{
    open();
    const MessageBoxRequest tooMany{
        QStringLiteral("Too many notes in that string.\n\nThis can only handle 32 notes at a time"),
        QStringLiteral("Too Many Notes!"), BoxIcon::Information, BoxButtons::Ok};
    const MessageBoxRequest noNotes{QStringLiteral("There are no notes in that string."), QStringLiteral("No Notes!"),
                                    BoxIcon::Information, BoxButtons::Ok};
    struct Case {
        QString answer;
        std::vector<MessageBoxRequest> boxes;
    };
    const Case cases[] = {
        {QStringLiteral("RAW [x]=") + repeated(QStringLiteral("45"), 33), {tooMany}},
        {QStringLiteral("RAW [new-rud]="), {noNotes}},
        {QStringLiteral("RAW [new-rud]=   "), {noNotes}},
        {QString(), {}}, // Cancel
    };
    for (const Case& c : cases) {
        desktop.boxes.clear();
        paste(c.answer);
        EXPECT_EQ(desktop.boxes, c.boxes) << c.answer.toStdString();
        EXPECT_EQ(rawLine(), kDefaultRawLine);
        EXPECT_EQ(w().noteCount(), 22);
        EXPECT_EQ(enabledColumns(), 22);
        EXPECT_EQ(caption(), QStringLiteral("Set Number Of Notes (Currently 22)"));
    }
}

// Pasting "45" first changes the line, so pasting the copy back is seen taking effect. With 64
// columns, 65 tokens are refused and the box names 64.
TEST_F(LineMenu, ALineTheBuilderCopiesPastesBack)
{
    open(64);
    setNumber(QStringLiteral("64"));
    menu("mnuCopy")->trigger();
    const QString copied = desktop.clipboardTexts.back();
    EXPECT_EQ(copied.count(QLatin1Char(',')), 63);
    paste(QStringLiteral("45"));
    ASSERT_EQ(w().noteCount(), 1);
    paste(copied);
    EXPECT_TRUE(desktop.boxes.empty());
    EXPECT_EQ(rawLine(), copied);
    EXPECT_EQ(enabledColumns(), 64);
    // One more than the window holds is still refused, naming its limit.
    paste(repeated(QStringLiteral("45"), 65));
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text,
              QStringLiteral("Too many notes in that string.\n\nThis can only handle 64 notes at a time"));
    EXPECT_EQ(rawLine(), copied);
}

// Disabled columns keep their notes: raising the count to 4 brings back the default line's third
// and fourth tokens.
TEST_F(LineMenu, PastingAShorterLineDisablesTheColumnsBeyondIt)
{
    open();
    paste(QStringLiteral("38,73"));
    EXPECT_EQ(enabledColumns(), 2);
    EXPECT_EQ(rawLine(), QStringLiteral("38,73"));
    // The hidden notes come back unchanged with the count.
    setNumber(QStringLiteral("4"));
    EXPECT_EQ(rawLine(), QStringLiteral("38,73,45,48X"));
}

// "12abc" is read as 12, and halves round to the even neighbour (2.5 gives 2, 3.5 gives 4). Zero,
// negatives, text and 41 are refused with a critical box, while an empty answer is Cancel and
// changes nothing silently. Opening the window again for each case starts every case at 22 notes.
TEST_F(LineMenu, SetNumberAcceptsOneToTheLimitRoundedHalfToEven)
{
    open(40);
    const MessageBoxRequest invalid{QStringLiteral("Number of notes must be a whole number between 1 and 40"),
                                    QStringLiteral("Invalid Number of Notes"), BoxIcon::Critical, BoxButtons::Ok};
    struct Case {
        QString answer;
        int count; // 22: unchanged
        bool refused;
    };
    const Case cases[] = {
        {QStringLiteral("12"), 12, false}, {QStringLiteral("12abc"), 12, false},
        {QStringLiteral("2.5"), 2, false}, {QStringLiteral("3.5"), 4, false},
        {QStringLiteral("40"), 40, false}, {QStringLiteral("0"), 22, true},
        {QStringLiteral("-3"), 22, true},  {QStringLiteral("abc"), 22, true},
        {QStringLiteral("41"), 22, true},  {QString(), 22, false},
    };
    for (const Case& c : cases) {
        open(40);
        desktop.boxes.clear();
        desktop.inputs.clear();
        setNumber(c.answer);
        ASSERT_EQ(desktop.inputs.size(), 1u);
        EXPECT_EQ(desktop.inputs[0].prompt, QStringLiteral("Enter a new total # of notes (max 40)"));
        EXPECT_EQ(desktop.inputs[0].title, QStringLiteral("Enable How Many Notes?"));
        EXPECT_EQ(desktop.inputs[0].defaultText, QStringLiteral("22"));
        EXPECT_EQ(w().noteCount(), c.count) << c.answer.toStdString();
        EXPECT_EQ(enabledColumns(), c.count) << c.answer.toStdString();
        // A line of n notes has n - 1 commas.
        EXPECT_EQ(rawLine().count(QLatin1Char(',')) + 1, c.count) << c.answer.toStdString();
        EXPECT_EQ(caption(), QStringLiteral("Set Number Of Notes (Currently %1)").arg(c.count));
        EXPECT_EQ(desktop.boxes, c.refused ? std::vector<MessageBoxRequest>{invalid} : std::vector<MessageBoxRequest>{})
            << c.answer.toStdString();
    }
}

// ReadRawText shows "48x>a" verbatim, but setting the same count still rebuilds the line from the
// columns, which gives "48X" without ">a".
TEST_F(LineMenu, SetNumberWithTheCountUnchangedRebuildsTheLine)
{
    open();
    w().ReadRawText(QStringLiteral("48x>a,45"));
    ASSERT_EQ(rawLine(), QStringLiteral("48x>a,45"));
    setNumber(QStringLiteral("2"));
    EXPECT_EQ(desktop.inputs.back().defaultText, QStringLiteral("2"));
    EXPECT_EQ(rawLine(), QStringLiteral("48X,45"));
}

} // namespace
