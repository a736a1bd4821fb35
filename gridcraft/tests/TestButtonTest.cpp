// TEST of the builder window: the test file in the compiler folder and the
// compiler started on it, with a fake compiler that records its calls.
#include "CommandWindowFixture.h"
#include "RawLine.h"
#include "TestFiles.h"
#include "TestHeader.h"
#include "TestRun.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class TestButton : public CommandWindow {
protected:
    void SetUp() override { open(); }
    QString compilerPath() const { return folder.filePath(QStringLiteral("BEATSMITH.EXE")); }
    QString testFile() const { return folder.filePath(QStringLiteral("RawBuilder.drum")); }
    void clickTest() { QTest::mouseClick(button("cmdTest"), Qt::LeftButton); }
};

TEST_F(TestButton, WritesTheLineUnderTheHeaderAndStartsTheCompilerOnIt)
{
    FakeProgram compiler(compilerPath());
    w().ReadRawText(QString()); // an empty line is written and compiled all the same
    clickTest();
    ASSERT_TRUE(compiler.waitForCalls(1));
    clickTest();
    ASSERT_TRUE(compiler.waitForCalls(2));
    for (const FakeProgram::Call& call : compiler.calls()) {
        EXPECT_EQ(QDir(call.currentFolder).canonicalPath(), QDir(folder.path()).canonicalPath());
        EXPECT_EQ(call.arguments, (QStringList{QStringLiteral("-notimesig"), testFile()}));
    }
    const QByteArray header = defaultTestHeader().toLatin1();
    EXPECT_EQ(readBytes(testFile()), header + "\r\nRAW [new-rud]=\r\n[new-rud]\r\n");
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(TestButton, AFailingCompileShowsWhatTheCompilerPrinted)
{
    FakeProgram compiler(compilerPath(), "echo 'Line 11: no such rudiment'; exit 2");
    clickTest();
    auto* run = w().findChild<TestRun*>();
    ASSERT_NE(run, nullptr);
    QSignalSpy ended(run, &TestRun::compilerEnded);
    ASSERT_TRUE(ended.wait(10000));
    const MessageBoxRequest expected{
        QStringLiteral("BEATSMITH.EXE ended with exit code 2.\n\nLine 11: no such rudiment"), QStringLiteral("TEST"),
        BoxIcon::Warning, BoxButtons::Ok};
    EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{expected});
    EXPECT_EQ(rawLine(), kDefaultRawLine);
}

TEST_F(TestButton, NoCompilerOrNoFolderIsReportedAndTheLineStays)
{
    clickTest(); // no BEATSMITH.EXE in the folder
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].title, QStringLiteral("TEST"));
    EXPECT_EQ(desktop.boxes[0].icon, BoxIcon::Critical);
    EXPECT_EQ(desktop.boxes[0].text,
              QStringLiteral("Could not start %1: No such file or directory").arg(compilerPath()));

    // The folder is gone: the test file cannot be written and nothing starts.
    globals.paths.gsCompilerFolder = folder.filePath(QStringLiteral("gone"));
    clickTest();
    ASSERT_EQ(desktop.boxes.size(), 2u);
    EXPECT_EQ(desktop.boxes[1].text,
              QStringLiteral("The test file %1 could not be written, so the test was not started.")
                  .arg(folder.filePath(QStringLiteral("gone/RawBuilder.drum"))));
    EXPECT_EQ(rawLine(), kDefaultRawLine);
    EXPECT_TRUE(w().isEnabled());
}

} // namespace
