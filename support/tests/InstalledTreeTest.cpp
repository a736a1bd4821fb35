// Programs run from an install tree: how they know it, and the per-user
// compiler folder their first start sets up.
#include "support/CompilerFolder.h"
#include "support/base/InstalledTree.h"
#include "support/testkit/TestFiles.h"
#include "support/base/UserSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Converts to the file system's 8-bit encoding, the form the std::string path functions are given.
std::string native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// A machine with no player or editor: the first-run values fall back to xdg-open.
MachineProbe bareMachine()
{
    return {[](const std::string&) { return false; }, [](const std::string&) { return false; }};
}

// Every entry below `folder` with its size, time and link target, and its bytes.
std::string snapshot(const QString& folder)
{
    // Each line holds path, size, modification time in milliseconds, link target and, for files,
    // the bytes in hex. A rewrite shows up even when the content is the same, because the time
    // changes.
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << info.filePath() + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ')
                       + QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char(' ')
                       + info.symLinkTarget() + QLatin1Char(' ')
                       + QString::fromLatin1(info.isFile() ? readBytes(info.filePath()).toHex() : "");
    }
    // Sorting makes the result independent of the iterator's visiting order.
    entries.sort();
    return entries.join(QLatin1Char('\n')).toStdString();
}

class UserCompilerFolder : public ::testing::Test {
protected:
    UserCompilerFolder()
    {
        // The data and config folders live under the temporary home, so the compiler folder and
        // settings file derived from them stay inside it.
        user.home = home.path().toStdString();
        user.dataHome = home.filePath("data").toStdString();
        user.configHome = home.filePath("config").toStdString();
    }

    CompilerFolderChoice setUp()
    {
        // Dereferences without a check, relying on the fake tree's tool folder being recognised as
        // an installed tool, as the first case of KnownOnlyInTheLayoutsFolderOfATreeWithItsData
        // requires.
        return setUpUserCompilerFolder(*installedTree(native(tree.toolFolder), ProgramKind::Tool), user, bareMachine());
    }
    QString folder() const { return QString::fromStdString(user.compilerFolder()); }
    QString settingsFile() const { return QString::fromStdString(user.settingsFile()); }

    FakeInstallTree tree;
    QTemporaryDir home;
    UserFolders user;
};
} // namespace

TEST(InstalledTree, KnownOnlyInTheLayoutsFolderOfATreeWithItsData)
{
    FakeInstallTree tree;
    QTemporaryDir elsewhere;
    QDir().mkpath(elsewhere.filePath("bin"));
    QDir().mkpath(tree.prefix + "/xbin");
    const struct {
        QString folder;
        ProgramKind kind;
        bool installed;
    } cases[] = {
        {tree.toolFolder, ProgramKind::Tool, true},
        {tree.compilerFolder, ProgramKind::Compiler, true},
        {tree.toolFolder, ProgramKind::Compiler, false},
        {tree.compilerFolder, ProgramKind::Tool, false},
        {tree.prefix + "/xbin", ProgramKind::Tool, false},
        {tree.prefix, ProgramKind::Tool, false},
        // A tree without its data folder; the build's ready compiler folder.
        {elsewhere.filePath("bin"), ProgramKind::Tool, false},
        {readyCompilerFolder(), ProgramKind::Tool, false},
        {readyCompilerFolder(), ProgramKind::Compiler, false},
    };
    for (const auto& c : cases) {
        const std::optional<InstalledTree> found = installedTree(native(c.folder), c.kind);
        EXPECT_EQ(found.has_value(), c.installed) << c.folder.toStdString();
        if (found) {
            // Whichever folder was recognised, the result points at the same compiler program and
            // data folder.
            EXPECT_EQ(found->compilerProgram, native(tree.compilerFolder + "/BEATSMITH.EXE"));
            EXPECT_EQ(found->dataFolder, native(tree.dataFolder));
        }
    }
}

TEST_F(UserCompilerFolder, FirstStartSetsItUpAndRecordsItTheSecondChangesNothing)
{
    const CompilerFolderChoice first = setUp();
    ASSERT_EQ(first.error, "");
    EXPECT_EQ(first.folder, user.compilerFolder());
    EXPECT_TRUE(first.createdIni);

    // BEATSMITH.INI as the compiler's first run makes it, for this folder.
    const QByteArray ini = readBytes(folder() + "/BEATSMITH.INI");
    // The first-run file has 6 keys in `[program]` and 13 in `[midi]`, so 19 key lines plus 2
    // section headers give 21 line ends.
    EXPECT_EQ(ini.count('\n'), 19 + 2) << ini.toStdString();
    EXPECT_EQ(iniLookup(ini, "program", "lastfolder"), folder() + "/MyMidi");
    // xdg-open because `bareMachine` reports no player.
    EXPECT_EQ(iniLookup(ini, "program", "midiplayer"), "xdg-open");
    // Copies of the patterns and samples; links to the program and the manual.
    EXPECT_EQ(readBytes(folder() + "/patterns.lst"), readBytes(tree.dataFolder + "/patterns.lst"));
    for (const QString& sample : tree.samples)
        EXPECT_EQ(readBytes(folder() + "/MyMidi/" + sample), readBytes(tree.dataFolder + "/MyMidi/" + sample));
    // These two are links into the tree, not copies.
    EXPECT_EQ(QFileInfo(folder() + "/BEATSMITH.EXE").symLinkTarget(), tree.compilerFolder + "/BEATSMITH.EXE");
    EXPECT_EQ(QFileInfo(folder() + "/help.html").symLinkTarget(), tree.dataFolder + "/help.html");
    // Recorded where a tool reads it.
    EXPECT_EQ(QSettings(settingsFile(), QSettings::IniFormat).value(kCompilerFolderValue).toString(), folder());
    // Private to the user, as the XDG rules ask of new folders.
    EXPECT_EQ(int(QFileInfo(folder()).permissions() & (QFile::ReadOther | QFile::ReadGroup)), 0);

    // The snapshot covers the whole home, so the second start must change no entry's size, time,
    // link target or bytes.
    const std::string before = snapshot(home.path());
    const CompilerFolderChoice second = setUp();
    EXPECT_EQ(second.error, "");
    EXPECT_FALSE(second.createdIni);
    EXPECT_EQ(snapshot(home.path()), before);
}

TEST_F(UserCompilerFolder, NeverReplacesWhatTheUserHas)
{
    QDir().mkpath(folder() + "/MyMidi");
    writeBytes(folder() + "/patterns.lst", "mine");
    writeBytes(folder() + "/MyMidi/A.drum", "mine");
    writeBytes(folder() + "/BEATSMITH.EXE", "my own compiler");
    writeBytes(folder() + "/BEATSMITH.INI", "[program]\r\nmine=1\r\n");
    // A link left by an install that has gone is made again.
    QFile::link(home.filePath("gone/help.html"), folder() + "/help.html");

    const CompilerFolderChoice choice = setUp();
    ASSERT_EQ(choice.error, "");
    EXPECT_FALSE(choice.createdIni);
    EXPECT_EQ(readBytes(folder() + "/patterns.lst"), "mine");
    EXPECT_EQ(readBytes(folder() + "/MyMidi/A.drum"), "mine");
    // Only the sample the user lacked is copied.
    EXPECT_EQ(readBytes(folder() + "/MyMidi/B.drum"), readBytes(tree.dataFolder + "/MyMidi/B.drum"));
    EXPECT_EQ(readBytes(folder() + "/BEATSMITH.EXE"), "my own compiler");
    EXPECT_EQ(readBytes(folder() + "/BEATSMITH.INI"), "[program]\r\nmine=1\r\n");
    EXPECT_EQ(QFileInfo(folder() + "/help.html").symLinkTarget(), tree.dataFolder + "/help.html");
    // The folder is recorded even though every file in it was already there.
    EXPECT_EQ(readBytes(settingsFile()), "[General]\nExeIniLocn=" + folder().toUtf8() + "\n");
}

TEST_F(UserCompilerFolder, AFolderThatCannotBeMadeIsReportedAndNothingRecorded)
{
    // A regular file where the data folder belongs makes creating the compiler folder fail with
    // "Not a directory". The settings file must then not be written.
    writeBytes(home.filePath("data"), "a file where the data folder should be");
    const CompilerFolderChoice choice = setUp();
    EXPECT_EQ(choice.error, "cannot create " + user.compilerFolder() + ": Not a directory");
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

TEST_F(UserCompilerFolder, ChoiceByKindPlaceAndSetting)
{
    const std::string own = native(readyCompilerFolder());
    const std::string tool = native(tree.toolFolder);
    const std::string compiler = native(tree.compilerFolder);
    const struct {
        std::string ownFolder;
        ProgramKind kind;
        std::string configured;
        std::string folder;
    } cases[] = {
        // In the build tree: a tool takes ExeIniLocn, the compiler its own folder.
        {own, ProgramKind::Tool, "", own},
        {own, ProgramKind::Tool, "/mine", "/mine"},
        {own, ProgramKind::Compiler, "", own},
        {own, ProgramKind::Compiler, "/mine", own},
        // Installed: ExeIniLocn, else the user's folder.
        {tool, ProgramKind::Tool, "/mine", "/mine"},
        {compiler, ProgramKind::Compiler, "/mine", "/mine"},
        {tool, ProgramKind::Tool, "", user.compilerFolder()},
        {compiler, ProgramKind::Compiler, "", user.compilerFolder()},
    };
    for (const auto& c : cases) {
        // In the build tree a tool takes the configured folder and the compiler ignores it.
        // Installed, both take it, and without one both use the user's folder.
        const CompilerFolderChoice choice =
            chooseCompilerFolder(c.ownFolder, c.kind, c.configured, user, bareMachine());
        EXPECT_EQ(choice.folder, c.folder) << c.ownFolder << " " << c.configured;
        EXPECT_EQ(choice.error, "");
    }
}
