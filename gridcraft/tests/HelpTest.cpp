// Help (F1): the compiler's help document at the builder's section, through
// the desktop's opener, and a box naming the file when nothing can show it.
#include "gridcraft/tests/CommandWindowFixture.h"
#include "gridcraft/core/GridcraftHelp.h"
#include "support/testkit/TestFiles.h"

#include <QMenu>
#include <QTest>

namespace {

class Help : public CommandWindow {
protected:
    void SetUp() override
    {
        open();
        desktop.reallyStart = true;
        desktop.watcher.setWatchMilliseconds(2000);
    }
    void pressF1()
    {
        focusColumns();
        QTest::keyClick(&w(), Qt::Key_F1);
    }
    QString url() const { return QStringLiteral("file://%1/help.html#gridcraft").arg(folder.path()); }

    QTemporaryDir bin;
};

TEST_F(Help, F1OpensTheHelpDocumentAtTheBuildersSection)
{
    FakeProgram opener(bin.filePath(QStringLiteral("xdg-open")));
    desktop.standIns[QStringLiteral("xdg-open")] = opener.path();
    // The last command of the file menu: the bar holds no more.
    EXPECT_EQ(menu("mnuHelp")->text(), QStringLiteral("&Help"));
    EXPECT_EQ(control<QMenu>(QStringLiteral("mnuFile"))->actions().last(), menu("mnuHelp"));
    pressF1();
    ASSERT_EQ(desktop.started.size(), 1u);
    EXPECT_EQ(desktop.started[0], (ProgramCall{QStringLiteral("xdg-open"), {url()}, QString(), false}));
    ASSERT_TRUE(opener.waitForCalls(1));
    EXPECT_EQ(opener.calls()[0].arguments, QStringList{url()});
    EXPECT_TRUE(QTest::qWaitFor([this] { return desktop.watcher.watchedCount() == 0; }, 10000));
    EXPECT_TRUE(desktop.boxes.empty());

    // The section is there in the document the build ships.
    EXPECT_TRUE(readBytes(readyCompilerFolder() + QStringLiteral("/help.html")).contains("id=\"gridcraft\""));
}

TEST_F(Help, WithoutAProgramToShowItABoxNamesTheFile)
{
    FakeProgram noViewer(bin.filePath(QStringLiteral("no-viewer")), "exit 3");
    const struct {
        const char* what;
        QString opener;
    } cases[] = {{"the opener finds no viewer", noViewer.path()},
                 {"no opener at all", bin.filePath(QStringLiteral("missing"))}};
    const MessageBoxRequest box{gridcraftNoHelpViewerText(folder.path()), QStringLiteral("Help"), BoxIcon::Information,
                                BoxButtons::Ok};
    EXPECT_TRUE(box.text.endsWith(folder.path() + QStringLiteral("/help.html")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        desktop.boxes.clear();
        desktop.standIns[QStringLiteral("xdg-open")] = c.opener;
        pressF1();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !desktop.boxes.empty(); }, 10000));
        EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{box});
    }
}

} // namespace
