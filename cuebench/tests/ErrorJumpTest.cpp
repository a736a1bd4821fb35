// The compiler's messages in the real results box: shown apart, and a
// double-click or Enter on one opens the file in the editor at the line.
#include "NativePath.h"
#include "ResultsBox.h"
#include "RunnerFixture.h"

#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <cmath>

namespace {

class ErrorJump : public RunnerWindowTest {
protected:
    // A compile of Groove.drum whose compiler says what `body` prints.
    void compileWithMessages(const QString& texteditor, const QByteArray& body)
    {
        writeBytes(folders.paths.gsIniFile, "[program]\r\ntexteditor=" + texteditor.toUtf8() + "\r\nlastfolder="
                                                + folders.drumsFolder.toUtf8() + "\r\n");
        folders.makeCompiler(body + "; exit 1");
        folders.makeDrumFile("Groove.drum");
        open();
        select("Groove.drum");
        choose("mnuMakePlay");
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->isCompiling(); }, 30000));
        drum = folders.drumsFolder + "/Groove.drum";
    }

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
        const QPoint at = resultsBox()->cursorRect(cursor).center() + QPoint(4, 0);
        QTest::mouseDClick(resultsBox()->viewport(), Qt::LeftButton, {}, at);
    }

    void enterOn(const QString& text) const
    {
        resultsBox()->setTextCursor(QTextCursor(blockHolding(text)));
        QTest::keyClick(resultsBox(), Qt::Key_Return);
    }

    // The looks of the line's pieces: colour and underline.
    QList<std::pair<QColor, bool>> looksOf(const QString& text) const
    {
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
    // The last message comes in two pieces, most likely in two batches.
    compileWithMessages("vim", "echo \"$3:12: error: unknown rudiment [x]\"; echo \"$3:4: warning: REPEATS set twice\";"
                               " echo 'Compiling is over'; printf \"$3:20: err\"; sleep 0.2; echo 'or: split line'");
    const QList<std::pair<QColor, bool>> errorLook{{ResultsBox::kErrorColour, true}};
    EXPECT_EQ(looksOf(":12: error:"), errorLook);
    EXPECT_EQ(looksOf(":4: warning:"), (QList<std::pair<QColor, bool>>{{ResultsBox::kWarningColour, true}}));
    EXPECT_FALSE(looksOf("Compiling is over").first().second);
    EXPECT_NE(looksOf("Compiling is over").first().first, ResultsBox::kErrorColour);
    EXPECT_FALSE(looksOf("BEATSMITH.EXE ended").first().second);
    for (const auto& [colour, underlined] : looksOf(":20: err"))
        EXPECT_TRUE(colour == ResultsBox::kErrorColour && underlined);

    // Readable: contrast with black of at least 4.5 to 1 (WCAG AA).
    for (const QColor& colour : {ResultsBox::kErrorColour, ResultsBox::kWarningColour}) {
        const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        const double luminance = 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
                                 + 0.0722 * linear(colour.blueF());
        EXPECT_GE((luminance + 0.05) / 0.05, 4.5) << colour.name().toStdString();
    }
}

struct EditorCase {
    const char* editor;        // the program's name
    QStringList lineArguments; // what goes before the file for line 12
};

void PrintTo(const EditorCase& c, std::ostream* os)
{
    *os << c.editor;
}

class ErrorJumpEditors : public ErrorJump, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(ErrorJumpEditors, DoubleClickOpensTheFileAtTheLine)
{
    // The fake editor goes by the name of the real one.
    const QString editorFolder = folders.root.filePath("bin");
    QDir().mkpath(editorFolder);
    FakeProgram editor(editorFolder + "/" + GetParam().editor);
    compileWithMessages("\"" + editor.path() + "\"", "echo \"$3:12: error: unknown rudiment [x]\"");
    desktop.reallyStart = true;
    doubleClickOn(":12: error:");
    ASSERT_TRUE(editor.waitForCalls(1));
    EXPECT_EQ(editor.calls()[0].arguments, GetParam().lineArguments + QStringList{drum});
}

INSTANTIATE_TEST_SUITE_P(Editors, ErrorJumpEditors,
                         ::testing::Values(EditorCase{"vim", {"+12"}}, EditorCase{"mousepad", {"+12"}},
                                           EditorCase{"kate", {"-l", "12"}}, EditorCase{"leafpad", {}}),
                         [](const auto& info) { return std::string(info.param.editor); });

TEST_F(ErrorJump, VsCodeGetsTheLineWithTheFile)
{
    compileWithMessages("code --reuse-window", "echo \"$3:12: error: x\"");
    doubleClickOn(":12: error:");
    ASSERT_EQ(desktop.started.size(), 1u);
    EXPECT_EQ(desktop.started[0].arguments, QStringList({"--reuse-window", "-g", drum + ":12"}));
}

TEST_F(ErrorJump, EnterOnAMessageOpensItAndOnOtherLinesNothing)
{
    compileWithMessages("nano", "echo 'Compiling'; echo \"$3:7: warning: REPEATS set twice\";"
                                " echo \"$3: error: 101 more errors not shown\"");
    enterOn("Compiling");
    doubleClickOn("Compiling");
    EXPECT_TRUE(desktop.started.empty());
    enterOn(":7: warning:");
    enterOn(": error: 101 more");
    ASSERT_EQ(desktop.started.size(), 2u);
    EXPECT_EQ(desktop.started[0], (ProgramCall{"nano", {"+7", drum}, QString(), false}));
    // A message without a line opens the file alone.
    EXPECT_EQ(desktop.started[1], (ProgramCall{"nano", {drum}, QString(), false}));
}

TEST_F(ErrorJump, FileNameThatIsNotUtf8IsOpenedByItsBytes)
{
    const QByteArray name = "latin1-\xe9.drum";
    writeBytes(folders.paths.gsIniFile, "[program]\r\ntexteditor=vim\r\nlastfolder=" + folders.drumsFolder.toUtf8()
                                            + "\r\n");
    folders.makeCompiler("echo \"$3:5: error: x\"; exit 1");
    folders.makeDrumFile(decodeNativePath(name));
    open();
    select(QFile::decodeName(name));
    choose("mnuMakePlay");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->isCompiling(); }, 30000));
    doubleClickOn(":5: error:");
    ASSERT_EQ(desktop.started.size(), 1u);
    EXPECT_EQ(encodeNativePath(desktop.started[0].arguments.last()),
              encodeNativePath(folders.drumsFolder) + "/" + name);
    EXPECT_EQ(desktop.started[0].arguments.first(), "+5");
}

} // namespace
