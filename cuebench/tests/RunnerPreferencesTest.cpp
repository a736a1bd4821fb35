// Cuebench's own per-user settings: the recent folders and the window's
// geometry, in a file of their own.
#include "support/CompilerFolder.h"
#include "support/NativePath.h"
#include "cuebench/core/RunnerPreferences.h"
#include "support/testkit/TestFiles.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Preferences : public ::testing::Test {
protected:
    QString file() const { return dir.filePath("Cuebench.conf"); }
    QTemporaryDir dir;
};

TEST_F(Preferences, RecentFoldersNewestFirstEachOnceAtMostEight)
{
    RunnerPreferences preferences(file());
    EXPECT_EQ(preferences.recentFolders(), QStringList());
    for (int i = 1; i <= 10; ++i)
        preferences.addRecentFolder(QString("/drums/%1").arg(i));
    EXPECT_EQ(preferences.recentFolders(), QStringList({"/drums/10", "/drums/9", "/drums/8", "/drums/7", "/drums/6",
                                                        "/drums/5", "/drums/4", "/drums/3"}));
    // Chosen again, a folder moves to the front; a trailing "/" is the same folder.
    preferences.addRecentFolder("/drums/5/");
    preferences.addRecentFolder("/");
    preferences.removeRecentFolder("/drums/9");
    const QStringList expected = {"/", "/drums/5", "/drums/10", "/drums/8", "/drums/7", "/drums/6", "/drums/4"};
    EXPECT_EQ(preferences.recentFolders(), expected);
    // Kept for the next run.
    EXPECT_EQ(RunnerPreferences(file()).recentFolders(), expected);
}

TEST_F(Preferences, PlayHereIsUnchosenForANewUserAndKeptOnceChosen)
{
    EXPECT_EQ(RunnerPreferences(file()).playHere(), std::nullopt);
    for (const bool chosen : {false, true}) {
        RunnerPreferences(file()).setPlayHere(chosen);
        EXPECT_EQ(RunnerPreferences(file()).playHere(), std::optional<bool>(chosen));
    }
    // A value not written here counts as not chosen.
    writeBytes(file(), "[playback]\nplayHere=perhaps\n");
    EXPECT_EQ(RunnerPreferences(file()).playHere(), std::nullopt);
}

TEST_F(Preferences, FolderNamesKeepTheirBytes)
{
    const QString latin1 = decodeNativePath(QByteArray("/drums/caf\xe9"));
    const QString utf8 = QString::fromUtf8("/drums/caf\u00e9");
    {
        RunnerPreferences preferences(file());
        preferences.addRecentFolder(latin1);
        preferences.addRecentFolder(utf8);
    }
    const QStringList read = RunnerPreferences(file()).recentFolders();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(encodeNativePath(read[0]), QByteArray("/drums/caf\xc3\xa9"));
    EXPECT_EQ(encodeNativePath(read[1]), QByteArray("/drums/caf\xe9"));
}

TEST_F(Preferences, WindowGeometryIsKept)
{
    const QByteArray geometry("\x01\xd9\xd0\xcb\x00\x03", 6);
    RunnerPreferences(file()).setWindowGeometry(geometry);
    EXPECT_EQ(RunnerPreferences(file()).windowGeometry(), geometry);
}

// The user's own file is Cuebench's: neither BEATSMITH.INI nor the file that
// names the compiler folder changes. (TestMain gives the process its own
// XDG_CONFIG_HOME.)
TEST_F(Preferences, UsersFileIsCuebenchsOwn)
{
    setCompilerFolderValue(QString("/opt/Beatsmith"));
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QByteArray organisationFile = readBytes(config + "/Stickwerks Beatsmith.conf");
    ASSERT_FALSE(organisationFile.isEmpty());
    {
        RunnerPreferences preferences;
        preferences.addRecentFolder("/drums/mine");
        preferences.setWindowGeometry("geometry");
        EXPECT_EQ(preferences.recentFolders(), QStringList{"/drums/mine"});
    }
    EXPECT_EQ(readBytes(config + "/Stickwerks Beatsmith.conf"), organisationFile);
    EXPECT_TRUE(readBytes(config + "/Stickwerks Beatsmith/Cuebench.conf").contains("/drums/mine"));
    EXPECT_EQ(RunnerPreferences().recentFolders(), QStringList{"/drums/mine"});
    setCompilerFolderValue(QVariant());
}

} // namespace
