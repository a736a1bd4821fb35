#include "CompilerFolder.h"
#include "IniFile.h"
#include "IniText.h"
#include "TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const std::string kSample = "; settings\r\n"
                           "[Program]\r\n"
                           "  MidiPlayer = fluidsynth -q \r\n"
                           "empty=\r\n"
                           "odd line without equals\r\n"
                           "\r\n"
                           "[midi]\n"
                           "timesig=4/4\n"
                           "timesig=3/4\n"
                           "[program]\r\n"
                           "late=ignored\r\n";

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("BEATSMITH.INI"));
};
} // namespace

TEST(IniLookup, NamesMatchWithoutCaseAndTheFirstMatchWins)
{
    const struct {
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    } cases[] = {
        {"program", "midiplayer", "fluidsynth -q"},
        {"PROGRAM", "MIDIPLAYER", "fluidsynth -q"},
        {"program", "empty", ""},
        {"midi", "timesig", "4/4"},
        {"program", "late", std::nullopt}, // in a second section of the same name
        {"program", "odd line without equals", std::nullopt},
        {"program", "timesig", std::nullopt},
        {"nosuch", "midiplayer", std::nullopt},
        {"program", "; settings", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(initext::lookup(kSample, c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
}

TEST(IniWithValue, ChangesOnlyWhatItMustByteForByte)
{
    const struct {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    } cases[] = {
        {"replace in place", "[a]\nx = 1 \n; c\n[b]\r\ny=2\r\n", "A", "X", "9",
         "[a]\nX=9\n; c\n[b]\r\ny=2\r\n"},
        {"add at the end of its section", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a", "z", "3",
         "[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\n"},
        {"add to a last section without line end", "[a]\nx=1", "a", "z", "",
         "[a]\nx=1\r\nz=\r\n"},
        {"add a section", "[a]\nx=1", "midi", "timesig", "4/4",
         "[a]\nx=1\r\n[midi]\r\ntimesig=4/4\r\n"},
        {"into an empty file", "", "program", "MaxGridcraftNotes", "32",
         "[program]\r\nMaxGridcraftNotes=32\r\n"},
        {"an empty value keeps the key", "[a]\nx=1\n", "a", "x", "", "[a]\nx=\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(initext::withValue(c.before, c.section, c.key, c.value), c.after) << c.name;
    }
}

TEST_F(IniFileTest, MissingKeyVersusEmptyValueVersusSentinel)
{
    writeBytes(ini, "[program]\r\nempty=\r\nodd=#$%*&$#$%#\r\n");
    const QByteArray before = readBytes(ini);

    EXPECT_EQ(gfnINIgetNoDefault(QStringLiteral("program"), QStringLiteral("empty"), ini), QString());
    EXPECT_EQ(gfnINIgetNoDefault(QStringLiteral("program"), QStringLiteral("missing"), ini), QString());
    EXPECT_EQ(gfnINIgetNoDefault(QStringLiteral("program"), QStringLiteral("odd"), ini), QString());
    EXPECT_EQ(readBytes(ini), before) << "reading without a default writes nothing";

    // With a default: an empty value stays empty and nothing is written...
    EXPECT_EQ(gfnINIgetBasic(QStringLiteral("program"), QStringLiteral("empty"), QStringLiteral("32"), ini),
              QString());
    EXPECT_EQ(readBytes(ini), before);
    // ...a missing key (the sentinel counts as missing) is written back.
    EXPECT_EQ(gfnINIgetBasic(QStringLiteral("PROGRAM"), QStringLiteral("MaxGridcraftNotes"),
                             QStringLiteral("32"), ini),
              QStringLiteral("32"));
    EXPECT_EQ(gfnINIgetBasic(QStringLiteral("program"), QStringLiteral("odd"), QStringLiteral("d"), ini),
              QStringLiteral("d"));
    EXPECT_EQ(readBytes(ini), QByteArray("[program]\r\nempty=\r\nodd=d\r\nMaxGridcraftNotes=32\r\n"));
}

TEST_F(IniFileTest, LongValuesComeBackCutTo1023Characters)
{
    const QString value(1500, QLatin1Char('v'));
    ASSERT_TRUE(gfnINIputBasic(QStringLiteral("midi"), QStringLiteral("long"), value, ini));
    EXPECT_EQ(gfnINIgetNoDefault(QStringLiteral("midi"), QStringLiteral("long"), ini), value.left(1023));
}

TEST_F(IniFileTest, WritesCreateTheFileAndReportFailure)
{
    const CompilerPaths paths{dir.path(), ini};
    gfnINIput(paths, QStringLiteral("program"), QStringLiteral("lastfolder"), QStringLiteral("/x y"));
    EXPECT_EQ(readBytes(ini), QByteArray("[program]\r\nlastfolder=/x y\r\n"));

    const QString nowhere = dir.filePath(QStringLiteral("gone/BEATSMITH.INI"));
    EXPECT_FALSE(gfnINIputBasic(QStringLiteral("program"), QStringLiteral("k"), QStringLiteral("v"), nowhere));
    EXPECT_EQ(gfnINIgetNoDefault(QStringLiteral("program"), QStringLiteral("k"), nowhere), QString());
}

TEST_F(IniFileTest, ConcurrentWritersLoseNoKey)
{
    // Several processes each write their own keys into the same file at once.
    writeBytes(ini, "; kept\r\n[program]\r\nkeep=me\r\n");
    constexpr int kWriters = 6;
    constexpr int kKeysEach = 40;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < kWriters; ++w) {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral(INI_WRITER_PATH),
                       {ini, QStringLiteral("writer%1").arg(w), QString::number(kKeysEach)});
        writers.push_back(std::move(process));
    }
    for (auto& process : writers) {
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitCode(), 0);
    }
    for (int w = 0; w < kWriters; ++w) {
        for (int k = 0; k < kKeysEach; ++k) {
            EXPECT_EQ(gfnINIgetNoDefault(QStringLiteral("writer%1").arg(w), QStringLiteral("key%1").arg(k), ini),
                      QString::number(k));
        }
    }
    EXPECT_TRUE(readBytes(ini).startsWith("; kept\r\n[program]\r\nkeep=me\r\n"));
}

TEST_F(IniFileTest, AWriteKeepsTheFilesPermissionsAndLeavesNoTemporaryFile)
{
    writeBytes(ini, "[program]\r\n");
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_TRUE(gfnINIputBasic(QStringLiteral("program"), QStringLiteral("k"), QStringLiteral("v"), ini));
    const QFileDevice::Permissions modeBits(0x7077); // owner, group and other
    EXPECT_EQ(QFile::permissions(ini) & modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("BEATSMITH.INI")});
}
