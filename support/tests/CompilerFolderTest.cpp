#include "CompilerFolder.h"
#include "ScriptedDesktop.h"
#include "Startup.h"
#include "TestFiles.h"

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
    EXPECT_EQ(gfnAddBackslash(QStringLiteral("/drums")), QStringLiteral("/drums/"));
    EXPECT_EQ(gfnAddBackslash(QStringLiteral("/drums/")), QStringLiteral("/drums/"));
    EXPECT_EQ(gfnAddBackslash(QString()), QString());
    EXPECT_EQ(compilerProgramPath(QStringLiteral("/b/")), QStringLiteral("/b//BEATSMITH.EXE"));
}

TEST(CompilerFolder, FileExistsOnlyForFiles)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("BEATSMITH.INI"));
    writeBytes(file, "[program]\r\n");
    EXPECT_TRUE(gfnFileExists(file));
    EXPECT_FALSE(gfnFileExists(dir.path()));
    EXPECT_FALSE(gfnFileExists(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(gfnFileExists(dir.filePath(QStringLiteral("missing/BEATSMITH.INI"))));
    EXPECT_FALSE(gfnFileExists(QString()));
}

TEST_F(CompilerFolderTest, SettingsValueElseOwnFolder)
{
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
        EXPECT_EQ(paths.gsIniFile, gfnAddBackslash(c.folder) + QStringLiteral("BEATSMITH.INI"));
    }
}

TEST_F(CompilerFolderTest, StartupRefusesWithoutTheIniFile)
{
    ScriptedDesktop desktop;
    EXPECT_FALSE(startupCompilerFolder(desktop, own.path()).has_value());
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0], (MessageBoxRequest{
        QStringLiteral("You have to run the BEATSMITH.EXE file once to initialize before you can continue with this program."),
        QStringLiteral("BEATSMITH.EXE has to be Initialized!"), BoxIcon::Warning, BoxButtons::Ok}));

    writeBytes(own.filePath(QStringLiteral("BEATSMITH.INI")), "");
    desktop.boxes.clear();
    const auto paths = startupCompilerFolder(desktop, own.path());
    ASSERT_TRUE(paths.has_value());
    EXPECT_EQ(paths->gsIniFile, own.filePath(QStringLiteral("BEATSMITH.INI")));
    EXPECT_TRUE(desktop.boxes.empty());
}
