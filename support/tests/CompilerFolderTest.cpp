/*
 * Checks how the tools find the compiler folder: joining folder and file names, telling files from
 * folders, choosing between the per-user settings value and the tool's own folder, reading a value
 * written as the compiler's set-up writes it, and the startup check that shows a box and refuses
 * when BEATSMITH.INI is missing. The fixture's TearDown clears the settings value after each test,
 * so no case inherits another's folder. InstalledToolStartup adds a fake install tree and a fresh
 * data folder for each case.
 */
#include "support/CompilerFolder.h"
#include "support/NativePath.h"
#include "support/testkit/ScriptedDesktop.h"
#include "support/ui/Startup.h"
#include "support/testkit/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class CompilerFolderTest : public ::testing::Test {
protected:
    void TearDown() override { setCompilerFolderValue(QVariant()); }
    QTemporaryDir own;
    QTemporaryDir other;
};
} // namespace

TEST(CompilerFolder, AddBackslashJoinsWithOneSlash)
{
    // A slash is added only when missing, and an empty folder stays empty rather than becoming
    // "/".
    EXPECT_EQ(gfnAddBackslash(QStringLiteral("/drums")), QStringLiteral("/drums/"));
    EXPECT_EQ(gfnAddBackslash(QStringLiteral("/drums/")), QStringLiteral("/drums/"));
    EXPECT_EQ(gfnAddBackslash(QString()), QString());
    // compilerProgramPath joins with a slash of its own, so a folder ending in one gives two:
    // "/b/" becomes "/b//BEATSMITH.EXE".
    EXPECT_EQ(compilerProgramPath(QStringLiteral("/b/")), QStringLiteral("/b//BEATSMITH.EXE"));
}

TEST(CompilerFolder, FileExistsOnlyForFiles)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("BEATSMITH.INI"));
    writeBytes(file, "[program]\r\n");
    EXPECT_TRUE(gfnFileExists(file));
    // A folder, a missing name, a name under a missing folder and an empty path all count as no
    // file.
    EXPECT_FALSE(gfnFileExists(dir.path()));
    EXPECT_FALSE(gfnFileExists(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(gfnFileExists(dir.filePath(QStringLiteral("missing/BEATSMITH.INI"))));
    EXPECT_FALSE(gfnFileExists(QString()));
}

TEST_F(CompilerFolderTest, SettingsValueElseOwnFolder)
{
    // Only a non-empty string is taken as the folder, kept as written with any trailing slash; an
    // invalid value, an empty string or a list falls back to the own folder.
    const struct {
        QVariant value;
        QString folder;
    } cases[] = {
        {QVariant(), own.path()},
        {QString(), own.path()},
        {QStringList{QStringLiteral("/a"), QStringLiteral("/b")}, own.path()},
        {other.path(), other.path()},
        {other.path() + QLatin1Char('/'), other.path() + QLatin1Char('/')},
    };
    for (const auto& c : cases) {
        setCompilerFolderValue(c.value);
        const CompilerPaths paths = locateCompilerFolder(own.path());
        EXPECT_EQ(paths.gsCompilerFolder, c.folder) << c.value.toString().toStdString();
        // The INI path joins the chosen folder with one slash: both other and other/ give
        // other/BEATSMITH.INI.
        EXPECT_EQ(paths.gsIniFile, gfnAddBackslash(c.folder) + QStringLiteral("BEATSMITH.INI"));
    }
}

TEST_F(CompilerFolderTest, ToolsReadTheFolderTheCompilerReads)
{
    // Written as the compiler's set-up writes it; a folder name is bytes,
    // and one that is not UTF-8 must still name the same folder.
    const std::string settings = UserFolders::fromEnvironment().settingsFile();
    for (const QByteArray& folder :
         {QByteArray("/drums/My Beatsmith"), QByteArray("/drums/caf\xe9"), QByteArray("/a,b \"q\"; c")}) {
        int errorNumber = 0;
        ASSERT_TRUE(usersettings::setCompilerFolder(settings, folder.toStdString(), errorNumber));
        EXPECT_EQ(usersettings::compilerFolder(settings), folder.toStdString());
        // Read back through the tools' settings call and turned into bytes again, each name gives
        // its exact bytes.
        EXPECT_EQ(encodeNativePath(gfnRegGetString(kSettingsOrganisation, kCompilerFolderValue)), folder);
    }
}

TEST_F(CompilerFolderTest, StartupRefusesWithoutTheIniFile)
{
    ScriptedDesktop desktop;
    // Without BEATSMITH.INI in the folder the start is refused with one warning box.
    EXPECT_FALSE(startupCompilerFolder(desktop, own.path()).has_value());
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(
        desktop.boxes[0],
        (MessageBoxRequest{
            QStringLiteral(
                "You have to run the BEATSMITH.EXE file once to initialize before you can continue with this program."),
            QStringLiteral("BEATSMITH.EXE has to be Initialized!"), BoxIcon::Warning, BoxButtons::Ok}));

    // An empty INI file is enough to pass.
    writeBytes(own.filePath(QStringLiteral("BEATSMITH.INI")), "");
    desktop.boxes.clear();
    const auto paths = startupCompilerFolder(desktop, own.path());
    ASSERT_TRUE(paths.has_value());
    EXPECT_EQ(paths->gsIniFile, own.filePath(QStringLiteral("BEATSMITH.INI")));
    EXPECT_TRUE(desktop.boxes.empty());
}

// A tool run from an install tree, for a new user: no box, the user's own
// folder set up and recorded. The environment's data folder is the test's
// own (TestMain); each case gets a fresh one below it.
class InstalledToolStartup : public CompilerFolderTest {
protected:
    // Saves TestMain's data folder and points the variable at this case's own; the destructor puts
    // it back, so later tests see TestMain's folder again.
    InstalledToolStartup() : m_dataHome(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", data.path().toUtf8()); }
    ~InstalledToolStartup() override { qputenv("XDG_DATA_HOME", m_dataHome); }

    // Where the user's folder is expected: Beatsmith under the case's data folder.
    QString userFolder() const { return data.filePath(QStringLiteral("Beatsmith")); }

    FakeInstallTree tree;
    QTemporaryDir data;
    ScriptedDesktop desktop;

private:
    QByteArray m_dataHome;
};

TEST_F(InstalledToolStartup, SetsUpTheUsersFolderWithoutABoxAndKeepsUsingIt)
{
    // The first start from the tree's tool folder sets up the user's folder with its INI and
    // records it in the settings value.
    const auto paths = startupCompilerFolder(desktop, tree.toolFolder);
    ASSERT_TRUE(paths.has_value());
    EXPECT_TRUE(desktop.boxes.empty());
    EXPECT_EQ(paths->gsCompilerFolder, userFolder());
    EXPECT_TRUE(gfnFileExists(paths->gsIniFile));
    EXPECT_EQ(gfnRegGetString(kSettingsOrganisation, kCompilerFolderValue), userFolder());

    // The next start finds it through ExeIniLocn, as any configured folder.
    const auto again = startupCompilerFolder(desktop, tree.toolFolder);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->gsCompilerFolder, userFolder());
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(InstalledToolStartup, AConfiguredFolderWithoutIniIsStillRefused)
{
    // A configured folder is used instead of setting one up: it lacks BEATSMITH.INI, so the start
    // is refused and no user folder is made.
    setCompilerFolderValue(other.path());
    EXPECT_FALSE(startupCompilerFolder(desktop, tree.toolFolder).has_value());
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].title, kNotInitializedTitle);
    EXPECT_EQ(desktop.boxes[0].text, kNotInitializedText);
    EXPECT_FALSE(QFile::exists(userFolder()));
}

TEST_F(InstalledToolStartup, AFolderThatCannotBeSetUpEndsWithABoxThatSaysWhy)
{
    // A file where the user's folder belongs makes creating MyMidi below it fail with "Not a
    // directory", which the box quotes.
    writeBytes(userFolder(), "a file where the folder should be");
    EXPECT_FALSE(startupCompilerFolder(desktop, tree.toolFolder).has_value());
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0], (MessageBoxRequest{QStringLiteral("Your compiler folder ") + userFolder()
                                                       + QStringLiteral(" could not be set up:\ncannot create ")
                                                       + userFolder() + QStringLiteral("/MyMidi: Not a directory"),
                                                   kNotInitializedTitle, BoxIcon::Warning, BoxButtons::Ok}));
    // A failed set-up records no folder.
    EXPECT_EQ(gfnRegGetString(kSettingsOrganisation, kCompilerFolderValue), QString());
}
