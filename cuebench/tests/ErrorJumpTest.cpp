// The compiler's messages in the real results box: shown apart, and a
// double-click or Enter on one opens the file in the editor at the line.
#include "support/NativePath.h"
#include "cuebench/ResultsBox.h"
#include "cuebench/tests/RunnerFixture.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Runs a real compile through the window with a scripted compiler, then acts on the lines of the
// results box. compileWithMessages must run first: it sets drum, and the other helpers search the
// box it filled.
class ErrorJump : public RunnerWindowTest {
protected:
    // A compile of Groove.drum whose compiler says what `body` prints;
    // `whileRunning` runs once it has started.
    void compileWithMessages(const QString& texteditor, const QByteArray& body,
                             const std::function<void()>& whileRunning = {})
    {
        // The settings file names the editor and sets lastfolder to the drums folder, with CR LF
        // line ends.
        writeBytes(folders.paths.gsIniFile, "[program]\r\ntexteditor=" + texteditor.toUtf8()
                                                + "\r\nlastfolder=" + folders.drumsFolder.toUtf8() + "\r\n");
        // The body's "$3" is the third argument the compiler gets. The tests expect messages built
        // from it to open Groove.drum. "exit 1" makes the compile fail after printing.
        folders.makeCompiler(body + "; exit 1");
        folders.makeDrumFile("Groove.drum");
        open();
        select("Groove.drum");
        choose("mnuMakePlay");
        if (whileRunning)
            whileRunning();
        // An ASSERT in a void helper returns only from the helper, so after a timeout the calling
        // test still goes on.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->isCompiling(); }, 30000));
        // drum is the full path that the expected editor arguments end with.
        drum = folders.drumsFolder + "/Groove.drum";
    }

    // Returns the first block whose text contains the given text. When nothing matches, it records
    // a failure and returns an invalid block, so the caller's click or key lands on no message.
    QTextBlock blockHolding(const QString& text) const
    {
        for (QTextBlock block = resultsBox()->document()->firstBlock(); block.isValid(); block = block.next()) {
            if (block.text().contains(text))
                return block;
        }
        ADD_FAILURE() << "no line with " << text.toStdString();
        return {};
    }

    void doubleClickOn(const QString& text) const
    {
        QTextCursor cursor(blockHolding(text));
        // The cursor sits at the line's start, and 4 pixels to the right of its rectangle's centre
        // puts the click over the line's first characters.
        const QPoint at = resultsBox()->cursorRect(cursor).center() + QPoint(4, 0);
        QTest::mouseDClick(resultsBox()->viewport(), Qt::LeftButton, {}, at);
    }

    void enterOn(const QString& text) const
    {
        // Enter is sent to the box with its text cursor placed at the start of the chosen line.
        resultsBox()->setTextCursor(QTextCursor(blockHolding(text)));
        QTest::keyClick(resultsBox(), Qt::Key_Return);
    }

    // The looks of the line's pieces: colour and underline.
    QList<std::pair<QColor, bool>> looksOf(const QString& text) const
    {
        // Gives one pair per text fragment, so a uniformly formatted line gives a single pair. A
        // full error message gives {kErrorColour, true}.
        QList<std::pair<QColor, bool>> looks;
        const QTextBlock line = blockHolding(text);
        for (auto piece = line.begin(); !piece.atEnd(); ++piece) {
            const QTextCharFormat format = piece.fragment().charFormat();
            looks << std::pair{format.foreground().color(), format.fontUnderline()};
        }
        return looks;
    }

    QString drum;
};

TEST_F(ErrorJump, MessagesStandOutReadablyOnBlack)
{
    // The last message comes in two pieces, in two batches: the compiler
    // prints the rest once the box shows the first piece.
    const QString go = folders.compilerFolder + "/go";
    compileWithMessages("gedit",
                        "echo \"$3:12: error: unknown rudiment [x]\"; echo \"$3:4: warning: REPEATS set twice\";"
                        " echo 'Compiling is over'; printf \"$3:20: err\";"
                        " while [ ! -e go ]; do sleep 0.01; done; echo 'or: split line'",
                        [&] {
                            // The partial ":20: err" must be on screen before the go file is
                            // written. So the rest of that line arrives in a later batch, and the
                            // loop further down checks that every fragment of the joined line
                            // still gets the error look.
                            EXPECT_TRUE(QTest::qWaitFor([&] { return results().endsWith(":20: err"); }, 30000));
                            writeBytes(go, "");
                        });
    const QList<std::pair<QColor, bool>> errorLook{{ResultsBox::kErrorColour, true}};
    EXPECT_EQ(looksOf(":12: error:"), errorLook);
    EXPECT_EQ(looksOf(":4: warning:"), (QList<std::pair<QColor, bool>>{{ResultsBox::kWarningColour, true}}));
    EXPECT_FALSE(looksOf("Compiling is over").first().second);
    EXPECT_NE(looksOf("Compiling is over").first().first, ResultsBox::kErrorColour);
    // This line comes from the window after the compile and must not look like a message.
    EXPECT_FALSE(looksOf("BEATSMITH.EXE ended").first().second);
    for (const auto& [colour, underlined] : looksOf(":20: err"))
        EXPECT_TRUE(colour == ResultsBox::kErrorColour && underlined);

    // Readable: contrast with black of at least 4.5 to 1 (WCAG AA).
    for (const QColor& colour : {ResultsBox::kErrorColour, ResultsBox::kWarningColour}) {
        // Converts an sRGB channel to linear light before the luminance weights are applied.
        const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        const double luminance =
            0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
        // Black's luminance is 0, so the ratio is (L + 0.05) / 0.05. A colour with L = 0.175 gives
        // exactly 4.5.
        EXPECT_GE((luminance + 0.05) / 0.05, 4.5) << colour.name().toStdString();
    }
}

struct EditorCase {
    const char* editor;          // the program's name
    QString options;             // after it in the setting
    QStringList lineArguments;   // what goes before the file for line 12
    QStringList columnArguments; // the same for line 12, column 7
    bool inTerminal = false;     // started through $TERMINAL
};

// Lets googletest print the editor and its options when a parameterised case fails.
void PrintTo(const EditorCase& c, std::ostream* os)
{
    *os << c.editor << ' ' << c.options.toStdString();
}

// Parameterised over editors. Each case runs a real double-click jump and reads the arguments the
// fake editor received, directly or through the fake terminal.
class ErrorJumpEditors : public ErrorJump, public ::testing::WithParamInterface<EditorCase> {
protected:
    // The arguments the editor gets for a double-click on the message whose
    // place is `place` (":12:" or ":12:7:"); the terminal, when the editor
    // needs one, passes them on.
    QStringList editorArgumentsForJumpTo(const QString& place)
    {
        // The fake editor goes by the name of the real one.
        FakeProgram editor(programFolder + "/" + GetParam().editor);
        // The script drops its first argument ("-e") and execs the rest, so the editor runs with
        // exactly what the terminal got. The space in the terminal's path checks that the path
        // reaches the launcher as a single program.
        FakeProgram terminal(folders.root.filePath("my terminal"), "shift; exec \"$@\"");
        environment.insert("TERMINAL", terminal.path());
        // The editor path is quoted in the setting, and the case's options follow it.
        compileWithMessages("\"" + editor.path() + "\" " + GetParam().options,
                            "echo \"$3" + place.toUtf8() + " error: unknown rudiment [x]\"");
        // Set before the click, because the fake editor's recorded calls are read below.
        desktop.reallyStart = true;
        doubleClickOn(place + " error:");
        // If the editor never ran, a marker list is returned. The caller's comparison then fails
        // and shows that text, instead of indexing an empty call list.
        if (!editor.waitForCalls(1))
            return {QStringLiteral("(the editor was not started)")};
        const QStringList arguments = editor.calls()[0].arguments;
        if (GetParam().inTerminal) {
            EXPECT_EQ(terminal.calls().size(), 1u);
            if (!terminal.calls().empty()) {
                // The terminal must get "-e", the editor's path, and then the same arguments the
                // editor saw.
                EXPECT_EQ(terminal.calls()[0].arguments, QStringList({"-e", editor.path()}) + arguments);
            }
        } else {
            EXPECT_TRUE(terminal.calls().empty());
        }
        return arguments;
    }
};

TEST_P(ErrorJumpEditors, DoubleClickOpensTheFileAtTheLine)
{
    const QStringList arguments = editorArgumentsForJumpTo(":12:");
    EXPECT_EQ(arguments, GetParam().lineArguments + QStringList{drum});
}

TEST_P(ErrorJumpEditors, DoubleClickOpensTheFileAtTheLineAndColumn)
{
    const QStringList arguments = editorArgumentsForJumpTo(":12:7:");
    EXPECT_EQ(arguments, GetParam().columnArguments + QStringList{drum});
}

// Leafpad gets only the file, mousepad gets the line but not the column, and kate gets "-l 12 -c
// 7".
INSTANTIATE_TEST_SUITE_P(Editors, ErrorJumpEditors,
                         ::testing::Values(EditorCase{"vim", "", {"+12"}, {"+call cursor(12,7)"}, true},
                                           EditorCase{"nano", "", {"+12"}, {"+12,7"}, true},
                                           EditorCase{"emacs", "-nw", {"-nw", "+12"}, {"-nw", "+12:7"}, true},
                                           EditorCase{"mousepad", "", {"+12"}, {"+12"}},
                                           EditorCase{"kate", "", {"-l", "12"}, {"-l", "12", "-c", "7"}},
                                           EditorCase{"emacs", "", {"+12"}, {"+12:7"}},
                                           EditorCase{"leafpad", "", {}, {}}),
                         [](const auto& info) {
                             // Emacs appears twice, so the "_nw" suffix for the case with options
                             // keeps the test names unique.
                             return std::string(info.param.editor) + (info.param.options.isEmpty() ? "" : "_nw");
                         });

TEST_F(ErrorJump, VsCodeGetsTheLineWithTheFile)
{
    // Expects the options to stay in front and the file to be handed over with its line as "-g
    // file:12".
    compileWithMessages("code --reuse-window", "echo \"$3:12: error: x\"");
    doubleClickOn(":12: error:");
    ASSERT_EQ(desktop.started.size(), 1u);
    EXPECT_EQ(desktop.started[0].arguments, QStringList({"--reuse-window", "-g", drum + ":12"}));
}

// Enter or a double-click on a non-message line starts nothing. A message with no line number
// opens the file without a line argument.
TEST_F(ErrorJump, EnterOnAMessageOpensItAndOnOtherLinesNothing)
{
    compileWithMessages("gedit", "echo 'Compiling'; echo \"$3:7: warning: REPEATS set twice\";"
                                 " echo \"$3: error: 101 more errors not shown\"");
    enterOn("Compiling");
    doubleClickOn("Compiling");
    EXPECT_TRUE(desktop.started.empty());
    enterOn(":7: warning:");
    enterOn(": error: 101 more");
    ASSERT_EQ(desktop.started.size(), 2u);
    EXPECT_EQ(desktop.started[0], (ProgramCall{"gedit", {"+7", drum}, QString(), false}));
    // A message without a line opens the file alone.
    EXPECT_EQ(desktop.started[1], (ProgramCall{"gedit", {drum}, QString(), false}));
}

TEST_F(ErrorJump, FileNameThatIsNotUtf8IsOpenedByItsBytes)
{
    // Byte 0xe9 on its own is not valid UTF-8.
    const QByteArray name = "latin1-\xe9.drum";
    writeBytes(folders.paths.gsIniFile,
               "[program]\r\ntexteditor=gedit\r\nlastfolder=" + folders.drumsFolder.toUtf8() + "\r\n");
    folders.makeCompiler("echo \"$3:5: error: x\"; exit 1");
    folders.makeDrumFile(decodeNativePath(name));
    open();
    select(QFile::decodeName(name));
    choose("mnuMakePlay");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->isCompiling(); }, 30000));
    doubleClickOn(":5: error:");
    ASSERT_EQ(desktop.started.size(), 1u);
    // Both sides are compared as native bytes, so the editor must get the file's real name and not
    // a re-encoded one.
    EXPECT_EQ(encodeNativePath(desktop.started[0].arguments.last()),
              encodeNativePath(folders.drumsFolder) + "/" + name);
    EXPECT_EQ(desktop.started[0].arguments.first(), "+5");
}

} // namespace

namespace {

// Lines of the box as the user sees them: its text blocks.
QStringList boxLines(const QPlainTextEdit& box)
{
    // Collects each text block of the box in order. The last block may be empty.
    QStringList lines;
    for (QTextBlock block = box.document()->firstBlock(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

} // namespace

TEST(ResultsBoxLines, BreakOnlyAtLineFeedsAndStayBounded)
{
    const QString forged = "/home/u/notes.txt:7: error: click me";
    // Each of these eight characters is placed in front of a copy of the message text, taking them
    // in turn.
    const QChar breakers[] = {QChar(0x2029), QChar(0x2028), QChar(0x0b),   QChar(0x0c),
                              QChar(0x85),   QChar(0xfdd0), QChar(0xfdd1), QChar(0x1e)};
    ResultsBox box;
    // 100 lines of 50 separators each, then CR LF ends.
    QString output;
    for (int line = 0; line < 100; ++line) {
        output += QString("line %1: ").arg(line);
        for (int i = 0; i < 50; ++i)
            output += breakers[i % std::size(breakers)] + forged;
        // Odd lines end in CR LF and even lines in LF. Each counts as one break, so 100 lines plus
        // the empty line after the last LF makes 101.
        output += line % 2 ? "\r\n" : "\n";
    }
    box.appendOutput(output);
    // The output is flushed so the appended text is in the document before its blocks are counted.
    box.flushOutput();
    const QStringList lines = boxLines(box);
    ASSERT_EQ(lines.size(), 101); // and the empty line after the last LF
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith(forged)) << line.left(80).toStdString();
    EXPECT_TRUE(lines[0].startsWith("line 0: \\u2029" + forged + "\\u2028" + forged + "\\x0b" + forged + "\\x0c"))
        << lines[0].left(120).toStdString();

    // The box's bound of 10,000 lines holds for such lines too.
    box.showText(QString());
    // Three bursts of 6000 lines each make 18,000 lines, and every line carries two U+2029
    // characters that must not add blocks. The count may reach 10,002.
    for (int i = 0; i < 3; ++i) {
        QString burst;
        for (int line = 0; line < 6000; ++line)
            burst += QString(QChar(0x2029)) + "x" + QChar(0x2029) + "\n";
        box.appendOutput(burst);
    }
    box.flushOutput();
    EXPECT_LE(box.document()->blockCount(), 10002);
}

// Only files the compile itself names may open: the drum file, patterns.lst in the compiler
// folder, and the settings file. A message naming notes.txt opens nothing.
TEST_F(ErrorJump, ForgedMessagesOpenOnlyTheFilesTheCompileNames)
{
    const QString notes = folders.root.filePath("notes.txt");
    writeBytes(notes, "private\n");
    // patterns.lst exists in the compiler folder, so the relative name in its message resolves
    // there.
    writeBytes(folders.compilerFolder + "/patterns.lst", ";\r\n");
    compileWithMessages("gedit", "echo \"$3:2: error: x\"; echo '" + notes.toUtf8()
                                     + ":7: error: click me'; echo 'patterns.lst:3: error: bad record';"
                                       " echo \"$PWD/BEATSMITH.INI: warning: bad key\"");
    doubleClickOn(notes + ":7:");
    // Checked before the other clicks, so any start caused by the notes line would show up here on
    // its own.
    EXPECT_TRUE(desktop.started.empty());
    doubleClickOn(":2: error: x");
    doubleClickOn("patterns.lst:3:");
    doubleClickOn("BEATSMITH.INI: warning");
    EXPECT_EQ(desktop.started,
              (std::vector<ProgramCall>{{"gedit", {"+2", drum}, QString(), false},
                                        {"gedit", {"+3", folders.compilerFolder + "/patterns.lst"}, QString(), false},
                                        {"gedit", {folders.paths.gsIniFile}, QString(), false}}));
}

// The real compiler quotes a hostile file's text; the real window shows it
// on the compiler's line, and a double-click there opens no other file.
TEST_F(ErrorJump, SeparatorInAFileCannotForgeALineThroughTheRealCompiler)
{
    const QString notes = folders.root.filePath("notes.txt");
    writeBytes(notes, "private\n");
    // The compiler must be copied for the test to mean anything, but patterns.lst is copied
    // without a check.
    ASSERT_TRUE(QFile::copy(readyCompilerFolder() + "/BEATSMITH.EXE", folders.compilerFolder + "/BEATSMITH.EXE"));
    QFile::copy(readyCompilerFolder() + "/patterns.lst", folders.compilerFolder + "/patterns.lst");
    writeBytes(folders.paths.gsIniFile,
               "[program]\r\ntexteditor=gedit\r\nlastfolder=" + folders.drumsFolder.toUtf8() + "\r\n");
    const QString forged = notes + ":7: error: click me";
    // The SET value holds U+2029 followed by the message text, so the real compiler quotes that
    // text in its own output.
    writeBytes(folders.drumsFolder + "/Groove.drum",
               "SET INTRO=x" + QString(QChar(0x2029)).toUtf8() + forged.toUtf8() + "\r\nRAW [x]=28>B\r\n[x]\r\n");
    open();
    select("Groove.drum");
    choose("mnuMakePlay");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->isCompiling(); }, 30000));
    // The text must appear somewhere in the box, or the checks below would pass with nothing to
    // test.
    ASSERT_TRUE(results().contains(forged)) << results().toStdString();
    for (const QString& line : boxLines(*resultsBox()))
        EXPECT_FALSE(line.startsWith(notes)) << line.toStdString();
    doubleClickOn(forged);
    for (const ProgramCall& call : desktop.started)
        EXPECT_FALSE(call.arguments.contains(notes)) << call.arguments.join(' ').toStdString();
}

// After a jump, the next run's heading ("--- ") and its output must come out unformatted.
TEST_F(ErrorJump, NextRunAfterAJumpStartsWithAPlainHeading)
{
    compileWithMessages("gedit", "echo \"$3:12: error: x\"");
    doubleClickOn(":12: error:");
    ASSERT_EQ(desktop.started.size(), 1u);
    folders.makeCompiler("echo 'all good'");
    choose("mnuMakePlay");
    // Waits for both the end of the compile and the new output, so the lines checked below come
    // from this second run.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->isCompiling() && results().contains("all good"); }, 30000));
    for (const QString& line : {QString("--- "), QString("all good")}) {
        for (const auto& [colour, underlined] : looksOf(line)) {
            EXPECT_NE(colour, ResultsBox::kErrorColour) << line.toStdString();
            EXPECT_FALSE(underlined) << line.toStdString();
        }
    }
}

TEST_F(ErrorJump, OneDoubleClickStartsTheEditorOnce)
{
    compileWithMessages("gedit", "echo \"$3:12: error: x\"");
    QTextCursor cursor(blockHolding(":12: error:"));
    const QPoint at = resultsBox()->cursorRect(cursor).center() + QPoint(4, 0);
    // A fast third and fourth click make the system report a second
    // double-click of the same gesture.
    const QPointF global = resultsBox()->viewport()->mapToGlobal(QPointF(at));
    // Two double-click events 150 ms apart stand for one fast gesture, and only one editor start
    // may follow.
    for (const ulong time : {1000ul, 1150ul}) {
        QMouseEvent press(QEvent::MouseButtonDblClick, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        press.setTimestamp(time);
        QApplication::sendEvent(resultsBox()->viewport(), &press);
    }
    EXPECT_EQ(desktop.started.size(), 1u);
    // A double-click later is a new one.
    QMouseEvent later(QEvent::MouseButtonDblClick, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // 5000 ms is far past the earlier clicks, so this counts as a new double-click and starts the
    // editor a second time.
    later.setTimestamp(5000);
    QApplication::sendEvent(resultsBox()->viewport(), &later);
    EXPECT_EQ(desktop.started.size(), 2u);
}
