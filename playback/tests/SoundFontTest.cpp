// Which sound font playback finds: the chosen one, then the system's
// General MIDI fonts in their order, and the message when there is none.
#include "playback/SoundFont.h"

#include "support/testkit/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(SoundFont, FindsTheChosenFontElseTheSystemsInOrder)
{
    const struct {
        const char* what;
        QStringList sf2Files;
        QStringList sf3Files;
        QString chosen;   // a file name in the sf2 folder, made by the test
        QString expected; // "sf2/NAME" or "sf3/NAME"; "" none
        bool message;
    } cases[] = {
        {"default first", {"FluidR3_GM.sf2", "default-GM.sf2", "a.sf2"}, {}, "", "sf2/default-GM.sf2", false},
        {"then FluidR3", {"FluidR3_GM.sf2", "a.sf2"}, {"default-GM.sf3"}, "", "sf2/FluidR3_GM.sf2", false},
        {"then any .sf2 by name", {"b.sf2", "a.sf2", "notes.txt"}, {"0.sf3"}, "", "sf2/a.sf2", false},
        {"then an .sf3", {"readme"}, {"TimGM6mb.sf3"}, "", "sf3/TimGM6mb.sf3", false},
        {"the chosen one first", {"default-GM.sf2", "mine.sf2"}, {}, "mine.sf2", "sf2/mine.sf2", false},
        {"a chosen one gone", {"FluidR3_GM.sf2"}, {}, "gone.sf2", "sf2/FluidR3_GM.sf2", true},
        {"none", {"notes.txt"}, {}, "", "", true},
    };
    for (const auto& c : cases) {
        QTemporaryDir root;
        const QStringList folders{root.filePath("sf2"), root.filePath("sf3")};
        QDir().mkpath(folders[0]);
        QDir().mkpath(folders[1]);
        for (const QString& name : c.sf2Files)
            writeBytes(QDir(folders[0]).filePath(name), "RIFF");
        for (const QString& name : c.sf3Files)
            writeBytes(QDir(folders[1]).filePath(name), "RIFF");
        const QString chosen = c.chosen.isEmpty() ? QString() : QDir(folders[0]).filePath(c.chosen);
        const SoundFontChoice choice = findSoundFont(chosen, folders);
        EXPECT_EQ(choice.path, c.expected.isEmpty() ? QString() : root.filePath(c.expected)) << c.what;
        EXPECT_EQ(!choice.message.isEmpty(), c.message) << c.what << ": " << choice.message.toStdString();
    }
}

TEST(SoundFont, NoFontNamesThePackageAndWhereItLooked)
{
    QTemporaryDir root;
    // A folder and a pipe with a font's name are no font.
    QDir().mkpath(root.filePath("sf2/default-GM.sf2"));
    const QStringList folders{root.filePath("sf2"), root.filePath("sf3")};
    const SoundFontChoice choice = findSoundFont(QString(), folders);
    EXPECT_TRUE(choice.path.isEmpty());
    EXPECT_EQ(choice.message, noSoundFontText(folders));
    EXPECT_TRUE(choice.message.contains("fluid-soundfont-gm")) << choice.message.toStdString();
    EXPECT_TRUE(choice.message.contains(folders[0]));
    EXPECT_TRUE(choice.message.contains(folders[1]));
    EXPECT_EQ(systemSoundFontFolders(), QStringList({"/usr/share/sounds/sf2", "/usr/share/sounds/sf3"}));
}

TEST(SoundFont, TheSettingIsKeptInTheToolsPerUserSettings)
{
    EXPECT_EQ(soundFontSetting(), QString());
    setSoundFontSetting("/home/me/fonts/My Kit.sf2");
    EXPECT_EQ(soundFontSetting(), "/home/me/fonts/My Kit.sf2");
    // Beside the compiler folder, in the file the compiler reads too.
    const QByteArray file =
        readBytes(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("Stickwerks Beatsmith.conf"));
    EXPECT_TRUE(file.contains("SoundFont=/home/me/fonts/My Kit.sf2")) << file.toStdString();
    setSoundFontSetting(QString());
    EXPECT_EQ(soundFontSetting(), QString());
}

// A chosen file must start as a SoundFont does (a RIFF file of the form
// "sfbk"); anything else is said with its name, and no pipe is waited on.
TEST(SoundFont, AFileThatIsNoSoundFontIsSaid)
{
    QTemporaryDir root;
    const QString pipe = root.filePath("pipe.sf2");
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    QDir().mkpath(root.filePath("folder.sf2"));
    const struct {
        const char* name;
        QByteArray bytes; // "-": nothing written
        bool font;
    } cases[] = {
        {"kit.sf2", QByteArray("RIFF\x10\0\0\0sfbkLIST", 16), true},
        {"kit.sf3", QByteArray("RIFF\x10\0\0\0sfbk", 12), true},
        {"wave.sf2", QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16), false},
        {"short.sf2", "RIFF", false},
        {"notes.sf2", "just notes, quite long enough", false},
        {"missing.sf2", "-", false},
        {"folder.sf2", "-", false},
        {"pipe.sf2", "-", false},
    };
    for (const auto& c : cases) {
        const QString path = root.filePath(c.name);
        if (c.bytes != "-")
            writeBytes(path, c.bytes);
        const QString problem = soundFontFileProblem(path);
        EXPECT_EQ(problem.isEmpty(), c.font) << c.name << ": " << problem.toStdString();
        if (!c.font) {
            EXPECT_TRUE(problem.contains(path)) << problem.toStdString();
        }
    }
}
