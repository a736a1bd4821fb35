// The per-user settings file as the compiler (no Qt) reads and writes it,
// checked against QSettings, which the tools read it with.
#include "support/CompilerFolder.h"
#include "support/testkit/TestFiles.h"
#include "support/base/UserFolders.h"
#include "support/base/UserSettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {
// What a tool reads: only a plain text counts (gfnRegGetString's rule).
QString readByQt(const QString& file)
{
    const QVariant value = QSettings(file, QSettings::IniFormat).value(kCompilerFolderValue);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

std::string readByCompiler(const QString& file)
{
    return usersettings::compilerFolder(file.toStdString());
}
} // namespace

TEST(UserSettings, FolderNamesRoundTripBetweenTheCompilerAndQSettings)
{
    // clang-format off
    const std::string folders[] = {
        "/home/me/Beatsmith", "/home/me/My Drums", "/a,b", "/a;b", "/a=b", " /lead", "/trail ", "/q\"x",
        "/back\\slash", "/ü/é", "@at", "@@two", "/tab\tx", "/line\nx", "/ctl\x01" "1", "/x\\x41", "",
    };
    // clang-format on
    QTemporaryDir dir;
    int number = 0;
    for (const std::string& folder : folders) {
        const QString label = QString::fromStdString(folder);
        // A file of its own for each case: QSettings keeps what it read of a
        // file per process and reads it again only when the file's size or
        // time changed, which two writes within the same moment need not do.
        ++number;
        // The compiler writes, a tool reads.
        const QString ours = dir.filePath(QStringLiteral("ours-%1.conf").arg(number));
        int errorNumber = 0;
        ASSERT_TRUE(usersettings::setCompilerFolder(ours.toStdString(), folder, errorNumber)) << errorNumber;
        EXPECT_EQ(readByQt(ours), label) << readBytes(ours).toStdString();
        EXPECT_EQ(readByCompiler(ours), folder);
        // A tool (or the user through Qt) writes, the compiler reads.
        const QString theirs = dir.filePath(QStringLiteral("theirs-%1.conf").arg(number));
        {
            QSettings settings(theirs, QSettings::IniFormat);
            settings.setValue(kCompilerFolderValue, QString::fromStdString(folder));
        }
        EXPECT_EQ(readByCompiler(theirs), folder) << readBytes(theirs).toStdString();
    }
}

TEST(UserSettings, ValuesThatAreNoTextNameNoFolderAsForQSettings)
{
    const QByteArray stored[] = {
        "/a, /b",         // a list
        "\"/a\", \"/b\"", // a list of quoted texts
        "\"/a, /b\"",     // one quoted text
        "@ByteArray(/x)", // typed values
        "@Variant(\\0\\0\\0\\x7f)",
        "@Invalid()",
        "@String(/x)",
        "@@x",
        "@x",
        "  /x  ",
        "/x \\t",
        "\\\"/x\\\"",
        "\"/x\"  trailing",
        "/a\\\\b",
        "/\\101\\x42",
        "",
    };
    QTemporaryDir dir;
    int number = 0;
    for (const QByteArray& value : stored) {
        // A file of its own for each case, out of reach of QSettings' cache.
        const QString file = dir.filePath(QStringLiteral("settings-%1.conf").arg(++number));
        writeBytes(file, "[General]\nExeIniLocn=" + value + "\n");
        EXPECT_EQ(QString::fromStdString(readByCompiler(file)), readByQt(file)) << value.toStdString();
    }
}

TEST(UserSettings, SettingTheFolderCreatesTheFileAndKeepsTheRest)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath("not/yet/there.conf");
    int errorNumber = 0;
    ASSERT_TRUE(usersettings::setCompilerFolder(fresh.toStdString(), "/home/me/Beatsmith", errorNumber));
    EXPECT_EQ(readBytes(fresh), "[General]\nExeIniLocn=/home/me/Beatsmith\n");
    struct stat created { };
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("not")).constData(), &created), 0);
    EXPECT_EQ(created.st_mode & 0777, 0700u) << "a new settings folder is private, as the XDG rules ask";

    const QString kept = dir.filePath("kept.conf");
    writeBytes(kept, "[General]\nother=1\nExeIniLocn=/old\n\n[Group]\nkey=value\n");
    ASSERT_TRUE(usersettings::setCompilerFolder(kept.toStdString(), "/new", errorNumber));
    EXPECT_EQ(readBytes(kept), "[General]\nother=1\nExeIniLocn=/new\n\n[Group]\nkey=value\n");

    EXPECT_EQ(readByCompiler(dir.filePath("missing.conf")), "");
    writeBytes(kept, "[Group]\nExeIniLocn=/elsewhere\n");
    EXPECT_EQ(readByCompiler(kept), "");
    EXPECT_FALSE(
        usersettings::setCompilerFolder(dir.filePath("kept.conf/below.conf").toStdString(), "/x", errorNumber));
    EXPECT_EQ(errorNumber, ENOTDIR);
}

TEST(UserFolders, SettingsFileIsTheOneQSettingsUses)
{
    // The test's own environment: its settings folder (TestMain) and home.
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kSettingsOrganisation);
    EXPECT_EQ(QString::fromStdString(UserFolders::fromEnvironment().settingsFile()), settings.fileName());
}

TEST(UserFolders, FoldersFollowTheXdgRules)
{
    const struct {
        UserFolders user;
        std::string settingsFile;
        std::string compilerFolder;
    } cases[] = {
        {{"/h", "", "", "/w"}, "/h/.config/Stickwerks Beatsmith.conf", "/h/.local/share/Beatsmith"},
        {{"/h/", "/d", "/c", "/w"}, "/c/Stickwerks Beatsmith.conf", "/d/Beatsmith"},
        // Qt takes a relative settings folder in the current folder; the
        // rules ignore a relative data folder.
        {{"/h", "d", "c", "/w"}, "/w/c/Stickwerks Beatsmith.conf", "/h/.local/share/Beatsmith"},
        // No home: the root, as for Qt.
        {{"", "", "", "/w"}, "/.config/Stickwerks Beatsmith.conf", "/.local/share/Beatsmith"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.user.settingsFile(), c.settingsFile) << c.user.home << "|" << c.user.configHome;
        EXPECT_EQ(c.user.compilerFolder(), c.compilerFolder) << c.user.home << "|" << c.user.dataHome;
    }
}
