// The builder's start-up against a temporary compiler folder: the INI file
// check, the note limit with its default written back, and the refusals.
#include "GridcraftStartup.h"
#include "IniFile.h"
#include "ScriptedDesktop.h"
#include "Startup.h"
#include "TestFiles.h"
#include "frmGridcraft.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

const MessageBoxRequest kInvalidBox{kInvalidMaxNotesText, kInvalidMaxNotesTitle, BoxIcon::Information,
                                    BoxButtons::Ok};

class GridcraftStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ini = folder.filePath(QStringLiteral("BEATSMITH.INI"));
        setCompilerFolderValue(folder.path());
    }
    void TearDown() override { setCompilerFolderValue(QVariant()); }

    bool start() { return gridcraftStartup(globals, desktop, QStringLiteral("/nonexistent-own-folder")); }

    QTemporaryDir folder;
    QString ini;
    GridcraftGlobals globals;
    ScriptedDesktop desktop;
};

TEST_F(GridcraftStartupTest, StoredMaximumIsReadRoundedAndChecked)
{
    struct Case {
        const char* stored; // nullptr: key missing
        int expected;       // 0: refused
    };
    const Case cases[] = {
        {nullptr, 32}, {"32", 32}, {"64", 64}, {"48", 48}, {"40.5", 40}, {"41.5", 42},
        {"48 notes", 48}, {"  50", 50}, {"&H30", 48}, {"31", 0}, {"65", 0}, {"", 0},
        {"many", 0}, {"31.5", 32}, {"64.5", 64}, {"64.6", 0}, {"100000", 0}, {"-40", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        QByteArray content = "[program]\r\nlastfolder=/x\r\n";
        if (c.stored)
            content += "MaxGridcraftNotes=" + QByteArray(c.stored) + "\r\n";
        writeBytes(ini, content);
        globals = GridcraftGlobals();
        desktop.boxes.clear();

        const bool started = start();
        EXPECT_EQ(started, c.expected != 0);
        if (c.expected) {
            EXPECT_TRUE(desktop.boxes.empty());
            EXPECT_EQ(globals.giMaxNotes, c.expected);
            EXPECT_EQ(QDir(globals.paths.gsCompilerFolder), QDir(folder.path()));
            EXPECT_EQ(globals.paths.gsIniFile, gfnAddBackslash(globals.paths.gsCompilerFolder) + "BEATSMITH.INI");
        } else {
            EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{kInvalidBox});
        }
        // Only a missing key is written, with its default.
        const QByteArray expected =
            c.stored ? content : content + "MaxGridcraftNotes=32\r\n";
        EXPECT_EQ(readBytes(ini), expected);
    }
}

TEST_F(GridcraftStartupTest, MissingIniFileIsRefusedWithoutWritingIt)
{
    const MessageBoxRequest notInitialized{kNotInitializedText, kNotInitializedTitle, BoxIcon::Warning,
                                           BoxButtons::Ok};
    EXPECT_FALSE(start());
    EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{notInitialized});
    EXPECT_FALSE(QFile::exists(ini));

    // Without a configured folder the program's own folder is looked in.
    setCompilerFolderValue(QVariant());
    desktop.boxes.clear();
    EXPECT_FALSE(gridcraftStartup(globals, desktop, folder.path()));
    EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{notInitialized});
    writeBytes(ini, "[program]\r\nMaxGridcraftNotes=33\r\n");
    desktop.boxes.clear();
    EXPECT_TRUE(gridcraftStartup(globals, desktop, folder.path()));
    EXPECT_EQ(globals.giMaxNotes, 33);
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(GridcraftStartupTest, WindowIsShownForTheStoredMaximumOrNotAtAll)
{
    writeBytes(ini, "[program]\r\nMaxGridcraftNotes=48\r\n");
    const std::unique_ptr<frmGridcraft> window = startGridcraft(globals, desktop, QString());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->findChildren<QScrollBar*>(QRegularExpression(QStringLiteral("^VertRes_\\d+$"))).size(), 48);
    EXPECT_EQ(window->findChild<QScrollBar*>(QStringLiteral("HVolFrom"))->maximum(), 48);
    // The window works with the globals and the desktop it was given.
    EXPECT_FALSE(globals.gsTestHeader.isEmpty());
    window->findChild<QAction*>(QStringLiteral("mnuCopy"))->trigger();
    EXPECT_EQ(desktop.clipboardTexts, std::vector<QString>{window->rawLine()});

    writeBytes(ini, "[program]\r\nMaxGridcraftNotes=65\r\n");
    EXPECT_EQ(startGridcraft(globals, desktop, QString()), nullptr);
    EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{kInvalidBox});
}

} // namespace

// --help and --version answer on the terminal before any window or box: with
// no compiler folder at all, a start that went on would show its refusal box
// and never end.
TEST(GridcraftProgram, HelpAndVersionPrintAndEndWithoutAWindow)
{
    const QString program = readyCompilerFolder() + QStringLiteral("/gridcraft");
    ASSERT_TRUE(QFile::exists(program)) << "build the gridcraft program first: " << program.toStdString();
    QTemporaryDir empty;
    const struct {
        QString argument;
        QByteArray output;
    } cases[] = {
        {QStringLiteral("--help"), "Usage: gridcraft [options]\n"},
        {QStringLiteral("-h"), "Usage: gridcraft [options]\n"},
        {QStringLiteral("--version"), "Gridcraft "},
    };
    for (const auto& c : cases) {
        QProcess gridcraft;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), empty.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        gridcraft.setProcessEnvironment(environment);
        gridcraft.setWorkingDirectory(empty.path());
        gridcraft.start(program, {c.argument});
        ASSERT_TRUE(gridcraft.waitForFinished(20000)) << c.argument.toStdString();
        EXPECT_EQ(gridcraft.exitCode(), 0);
        EXPECT_TRUE(gridcraft.readAllStandardOutput().startsWith(c.output)) << c.argument.toStdString();
    }
}
