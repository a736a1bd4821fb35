// A folder someone else made: file names that read as options never reach
// the editor, the player or the compiler as options, whatever "lastfolder"
// holds.
#include "cuebench/tests/RunnerFixture.h"
#include "cuebench/core/NewPatternFile.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
const QString kHostileName = "-c!touch PWNED.drum";

// The current folder for one test, back as it was at its end.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& folder) : m_before(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(m_before); }

private:
    QString m_before;
};

// The same file: `argument` must be absolute, and name `expected`.
void expectAbsolutePathOf(const QString& argument, const QString& expected, const std::string& label)
{
    EXPECT_TRUE(argument.startsWith('/')) << label << ": " << argument.toStdString();
    EXPECT_EQ(QFileInfo(argument).canonicalFilePath(), QFileInfo(expected).canonicalFilePath())
        << label << ": " << argument.toStdString();
}

class HostileFolder : public RunnerWindowTest {
protected:
    HostileFolder()
    {
        folders.makeDrumFile(kHostileName);
        writeBytes(folders.drumsFolder + "/-c!touch PWNED.mid", "MThd");
    }

    void writeIni(const QByteArray& lastFolderLine)
    {
        writeBytes(folders.paths.gsIniFile, "[program]\r\nmidiplayer=" + player.path().toUtf8()
                                                + "\r\ntexteditor=" + editor.path().toUtf8() + "\r\n" + lastFolderLine
                                                + "[midi]\r\nvoicemain=38\r\n");
    }

    FakeProgram editor{folders.root.filePath("editor")};
    FakeProgram player{folders.root.filePath("player")};
};
} // namespace

TEST_F(HostileFolder, EveryProgramGetsAnAbsolutePathWhateverLastfolderHolds)
{
    const struct {
        const char* name;
        QByteArray lastFolderLine;
        QString currentFolder; // where the runner was started
    } cases[] = {
        // Empty also where the file's first section was not read (a byte order mark).
        {"empty", "lastfolder=\r\n", folders.drumsFolder},
        {"missing", "", folders.drumsFolder},
        {"relative", "lastfolder=Drums\r\n", folders.root.path()},
    };
    FakeProgram& compiler = folders.makeCompiler(kPrintSuccess);
    desktop.reallyStart = true;
    std::size_t editorCalls = 0;
    std::size_t playerCalls = 0;
    std::size_t compilerCalls = 0;
    for (const auto& c : cases) {
        const std::string label = c.name;
        CurrentFolder here(c.currentFolder);
        writeIni(c.lastFolderLine);
        open();
        const QString hostile = folders.drumsFolder + "/" + kHostileName;

        select(kHostileName);
        choose("mnuEdit");
        ASSERT_TRUE(editor.waitForCalls(++editorCalls)) << label;
        ASSERT_EQ(editor.calls().back().arguments.size(), 1) << label;
        expectAbsolutePathOf(editor.calls().back().arguments[0], hostile, label + " Edit File");

        choose("mnuPlay");
        ASSERT_TRUE(player.waitForCalls(++playerCalls)) << label;
        expectAbsolutePathOf(player.calls().back().arguments.value(0), folders.drumsFolder + "/-c!touch PWNED.mid",
                             label + " Just Play");

        choose("mnuMakePlay");
        ASSERT_TRUE(compiler.waitForCalls(++compilerCalls)) << label;
        expectAbsolutePathOf(compiler.calls().back().arguments.last(), hostile, label + " Make & Play");
        ASSERT_TRUE(player.waitForCalls(++playerCalls)) << label;
        expectAbsolutePathOf(player.calls().back().arguments.value(0), folders.drumsFolder + "/-c!touch PWNED.mid",
                             label + " Make & Play's player");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isCompiling(); }, 10000)) << label;

        // A new file whose name reads as an option goes to the editor as a path too.
        const QString typed = QString("-n%1").arg(editorCalls);
        desktop.inputAnswers.push_back(typed);
        choose("mnuNewFile");
        ASSERT_TRUE(editor.waitForCalls(++editorCalls)) << label;
        expectAbsolutePathOf(editor.calls().back().arguments.value(0), folders.drumsFolder + "/" + typed + ".drum",
                             label + " New Pattern File");
        EXPECT_TRUE(desktop.boxes.empty()) << label;
    }
}
