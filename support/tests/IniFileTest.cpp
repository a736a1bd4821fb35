/*
 * Exercises the INI layer at two levels. The pure text functions `initext::lookup` and
 * `initext::withValue` are checked on in-memory strings. The file functions `gfnINI*` are checked
 * against a real file in a fresh temporary folder. The fixture gives each test that folder and the
 * INI path inside it. Its helper starts separate writer processes, waits for all of them, and then
 * reads back every key they wrote. The file tests cover defaults written back, the 1023-character
 * cut, failures, kept permissions, writes through symbolic links, link loops, and cleanup after a
 * writer killed mid-write.
 */
#include "support/CompilerFolder.h"
#include "support/IniFile.h"
#include "support/base/IniText.h"
#include "support/testkit/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace {
// Mixes CRLF and LF endings, a comment, spaces around key and value, an empty value, a line
// without '=', a blank line, a repeated key, and a second `[program]` section spelled in another
// case.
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
    // Writer processes at once, each writing its own section's keys, some
    // through each of `paths`; each key must be there at the end.
    void expectConcurrentWritersLoseNoKey(const QStringList& paths)
    {
        // Six writers with 40 keys each means 240 keys must survive. With two paths, writers 0, 2
        // and 4 use `paths[0]` and writers 1, 3 and 5 use `paths[1]`.
        constexpr int kWriters = 6;
        constexpr int kKeysEach = 40;
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int w = 0; w < kWriters; ++w) {
            auto process = std::make_unique<QProcess>();
            // The writer program takes FILE SECTION N and puts key0..keyN-1 with values 0..N-1, so
            // each writer owns its own section.
            process->start(QStringLiteral(INI_WRITER_PATH),
                           {paths[w % paths.size()], QStringLiteral("writer%1").arg(w), QString::number(kKeysEach)});
            writers.push_back(std::move(process));
        }
        // All writers are started before any is waited on, so their writes overlap. A failed
        // ASSERT here returns only from this helper.
        for (auto& process : writers) {
            ASSERT_TRUE(process->waitForFinished(60000));
            EXPECT_EQ(process->exitCode(), 0);
        }
        // Every key is read through `ini`, so keys written through another path must have reached
        // the same file.
        for (int w = 0; w < kWriters; ++w) {
            for (int k = 0; k < kKeysEach; ++k) {
                EXPECT_EQ(gfnINIgetNoDefault(QStringLiteral("writer%1").arg(w), QStringLiteral("key%1").arg(k), ini),
                          QString::number(k));
            }
        }
    }

    // The writers' temporary files in the folder.
    QStringList temporaries() const
    {
        // Matches only names with a suffix after "BEATSMITH.INI.", so the INI itself is never
        // counted.
        return QDir(dir.path()).entryList({QStringLiteral("BEATSMITH.INI.*")}, QDir::AllEntries | QDir::Hidden);
    }

    QTemporaryDir dir;
    // This initialiser uses `dir`, so `dir` must stay declared before `ini`.
    QString ini = dir.filePath(QStringLiteral("BEATSMITH.INI"));
};
} // namespace

TEST(IniLookup, NamesMatchWithoutCaseAndTheFirstMatchWins)
{
    // `std::nullopt` means lookup found no key at all, which differs from "" for a key whose value
    // is empty.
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
        // For example, "program"/"midiplayer" hits "  MidiPlayer = fluidsynth -q " and comes back
        // trimmed. "late" sits in the second `[program]` section, which is never searched, and
        // "timesig" in `[midi]` gives its first value, 4/4.
        EXPECT_EQ(initext::lookup(kSample, c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
    // Saved by a Windows editor: a byte-order mark before the first section.
    EXPECT_EQ(initext::lookup("\xEF\xBB\xBF[program]\r\nmidiplayer=x\r\n", "program", "midiplayer"), "x");
}

TEST(IniWithValue, ChangesOnlyWhatItMustByteForByte)
{
    // `after` is compared byte for byte, so any changed ending, spacing or ordering elsewhere
    // fails the case.
    const struct {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    } cases[] = {
        {"replace in place", "[a]\nx = 1 \n; c\n[b]\r\ny=2\r\n", "A", "X", "9", "[a]\nX=9\n; c\n[b]\r\ny=2\r\n"},
        {"add at the end of its section", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a", "z", "3",
         "[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\n"},
        {"add to a last section without line end", "[a]\nx=1", "a", "z", "", "[a]\nx=1\r\nz=\r\n"},
        {"add a section", "[a]\nx=1", "midi", "timesig", "4/4", "[a]\nx=1\r\n[midi]\r\ntimesig=4/4\r\n"},
        {"into an empty file", "", "program", "MaxGridcraftNotes", "32", "[program]\r\nMaxGridcraftNotes=32\r\n"},
        {"an empty value keeps the key", "[a]\nx=1\n", "a", "x", "", "[a]\nx=\n"},
        // A leading byte-order mark is kept, and the section after it found.
        {"replace after a byte-order mark", "\xEF\xBB\xBF[a]\r\nx=1\r\n", "a", "x", "9", "\xEF\xBB\xBF[a]\r\nx=9\r\n"},
        {"add after a byte-order mark", "\xEF\xBB\xBF[a]\r\nx=1\r\n", "a", "z", "3",
         "\xEF\xBB\xBF[a]\r\nx=1\r\nz=3\r\n"},
        {"a byte-order mark alone", "\xEF\xBB\xBF", "a", "x", "1", "\xEF\xBB\xBF[a]\r\nx=1\r\n"},
    };
    for (const auto& c : cases) {
        // A replaced line becomes key=value with the caller's key spelling and keeps its own line
        // ending. Added lines always end in CRLF. A new key goes just before the blank line ending
        // its section, and a new section goes at the end of the file.
        EXPECT_EQ(initext::withValue(c.before, c.section, c.key, c.value), c.after) << c.name;
    }
}

TEST_F(IniFileTest, MissingKeyVersusEmptyValueVersusSentinel)
{
    // Covers three ways to get an empty result: an empty value, a missing key, and a value the
    // reader treats as missing.
    writeBytes(ini, "[program]\r\nempty=\r\nodd=#$%*&$#$%#\r\n");
    const QByteArray before = readBytes(ini);

    EXPECT_EQ(gfnINIgetNoDefault(QStringLiteral("program"), QStringLiteral("empty"), ini), QString());
    EXPECT_EQ(gfnINIgetNoDefault(QStringLiteral("program"), QStringLiteral("missing"), ini), QString());
    EXPECT_EQ(gfnINIgetNoDefault(QStringLiteral("program"), QStringLiteral("odd"), ini), QString());
    // Checks that a read without a default leaves the file's bytes untouched.
    EXPECT_EQ(readBytes(ini), before) << "reading without a default writes nothing";

    // With a default: an empty value stays empty and nothing is written...
    EXPECT_EQ(gfnINIgetBasic(QStringLiteral("program"), QStringLiteral("empty"), QStringLiteral("32"), ini), QString());
    // The key exists with an empty value, so the default "32" is neither returned nor written.
    EXPECT_EQ(readBytes(ini), before);
    // ...a missing key (the sentinel counts as missing) is written back.
    EXPECT_EQ(gfnINIgetBasic(QStringLiteral("PROGRAM"), QStringLiteral("MaxGridcraftNotes"), QStringLiteral("32"), ini),
              QStringLiteral("32"));
    EXPECT_EQ(gfnINIgetBasic(QStringLiteral("program"), QStringLiteral("odd"), QStringLiteral("d"), ini),
              QStringLiteral("d"));
    EXPECT_EQ(readBytes(ini), QByteArray("[program]\r\nempty=\r\nodd=d\r\nMaxGridcraftNotes=32\r\n"));
}

TEST_F(IniFileTest, LongValuesComeBackCutTo1023Characters)
{
    // The whole 1500-character value is written and the put succeeds, but reading returns only its
    // first 1023 characters.
    const QString value(1500, QLatin1Char('v'));
    ASSERT_TRUE(gfnINIputBasic(QStringLiteral("midi"), QStringLiteral("long"), value, ini));
    EXPECT_EQ(gfnINIgetNoDefault(QStringLiteral("midi"), QStringLiteral("long"), ini), value.left(1023));
}

TEST_F(IniFileTest, WritesCreateTheFileAndReportFailure)
{
    // The INI does not exist yet, so this write creates it with its section header and CRLF
    // endings.
    const CompilerPaths paths{dir.path(), ini};
    gfnINIput(paths, QStringLiteral("program"), QStringLiteral("lastfolder"), QStringLiteral("/x y"));
    EXPECT_EQ(readBytes(ini), QByteArray("[program]\r\nlastfolder=/x y\r\n"));

    // The folder "gone" is never made, so the write must fail and create nothing. Reading the
    // missing file gives an empty string.
    const QString nowhere = dir.filePath(QStringLiteral("gone/BEATSMITH.INI"));
    EXPECT_FALSE(gfnINIputBasic(QStringLiteral("program"), QStringLiteral("k"), QStringLiteral("v"), nowhere));
    EXPECT_EQ(gfnINIgetNoDefault(QStringLiteral("program"), QStringLiteral("k"), nowhere), QString());
}

TEST_F(IniFileTest, ConcurrentWritersLoseNoKey)
{
    // The leading comment and section must still begin the file after 240 concurrent puts.
    writeBytes(ini, "; kept\r\n[program]\r\nkeep=me\r\n");
    expectConcurrentWritersLoseNoKey({ini});
    EXPECT_TRUE(readBytes(ini).startsWith("; kept\r\n[program]\r\nkeep=me\r\n"));
}

TEST_F(IniFileTest, AWriteKeepsTheFilesPermissionsAndLeavesNoTemporaryFile)
{
    writeBytes(ini, "[program]\r\n");
    // Owner read/write plus group read is a mode the write must restore on the replaced file.
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_TRUE(gfnINIputBasic(QStringLiteral("program"), QStringLiteral("k"), QStringLiteral("v"), ini));
    const QFileDevice::Permissions modeBits(0x7077); // owner, group and other
    EXPECT_EQ(QFile::permissions(ini) & modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Only the INI may remain, so the write's temporary file has been removed or renamed onto it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("BEATSMITH.INI")});
}

TEST_F(IniFileTest, WritesThroughSymbolicLinksToTheirTarget)
{
    namespace fs = std::filesystem;
    // Each case gets its own folder root/N/compiler, holding "deeper", with a sibling "elsewhere".
    const fs::path root = dir.path().toStdString();
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> links; // link, what it names
        const char* target;
        bool targetExists;
    } cases[] = {
        {"a link beside its target", {{"BEATSMITH.INI", "real.ini"}}, "real.ini", true},
        {"a chain of two links", {{"BEATSMITH.INI", "second"}, {"second", "deeper/real.ini"}}, "deeper/real.ini", true},
        {"a relative link into another folder",
         {{"BEATSMITH.INI", "../elsewhere/real.ini"}},
         "../elsewhere/real.ini",
         true},
        {"an absolute link", {{"BEATSMITH.INI", "{root}/3/elsewhere/real.ini"}}, "../elsewhere/real.ini", true},
        {"a dangling link: its target is created", {{"BEATSMITH.INI", "new.ini"}}, "new.ini", false},
    };
    const auto modeBits = QFileDevice::Permissions(0x7077);
    const auto kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    int index = 0;
    for (const auto& c : cases) {
        const fs::path folder = root / std::to_string(index++) / "compiler";
        fs::create_directories(folder / "deeper");
        fs::create_directories(folder / "../elsewhere");
        // The same substituted text is used to create each link and to compare it afterwards.
        const auto linkText = [&](const char* named) {
            return QString::fromUtf8(named).replace(QStringLiteral("{root}"), dir.path()).toStdString();
        };
        for (const auto& [link, named] : c.links)
            fs::create_symlink(linkText(named), folder / link);
        const QString target = QString::fromStdString((folder / c.target).string());
        // In the dangling case nothing is written, so the put itself must create the named target.
        if (c.targetExists) {
            writeBytes(target, "; mine\r\n[program]\r\nkeep=me\r\n");
            QFile::setPermissions(target, kept);
        }
        const QString link = QString::fromStdString((folder / "BEATSMITH.INI").string());

        ASSERT_TRUE(gfnINIputBasic(QStringLiteral("program"), QStringLiteral("k"), QStringLiteral("v"), link))
            << c.name;
        // Each link must still be a link with unchanged text, so the write went to the target
        // rather than replacing the link with a regular file.
        for (const auto& [name, named] : c.links) {
            EXPECT_TRUE(fs::is_symlink(folder / name)) << c.name;
            EXPECT_EQ(fs::read_symlink(folder / name), fs::path(linkText(named))) << c.name;
        }
        EXPECT_EQ(readBytes(target), c.targetExists ? QByteArray("; mine\r\n[program]\r\nkeep=me\r\nk=v\r\n")
                                                    : QByteArray("[program]\r\nk=v\r\n"))
            << c.name;
        if (c.targetExists) {
            EXPECT_EQ(QFile::permissions(target) & modeBits, kept) << c.name;
        }
        // Any name containing ".tmp-" left in the folders a link can lead to counts as a leftover
        // temporary.
        for (const fs::path& place : {folder, folder / "deeper", folder / "../elsewhere"}) {
            for (const fs::directory_entry& entry : fs::directory_iterator(place))
                EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << c.name;
        }
    }
}

TEST_F(IniFileTest, ALoopOfLinksFailsAndCreatesNothing)
{
    namespace fs = std::filesystem;
    const fs::path folder = dir.path().toStdString();
    // The two links name each other, so resolving either never ends. The put must fail and leave
    // only these two entries.
    fs::create_symlink("other", folder / "BEATSMITH.INI");
    fs::create_symlink("BEATSMITH.INI", folder / "other");
    EXPECT_FALSE(gfnINIputBasic(QStringLiteral("program"), QStringLiteral("k"), QStringLiteral("v"), ini));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("BEATSMITH.INI"), QStringLiteral("other")}));
}

TEST_F(IniFileTest, WritersNamingTheLinkOrItsTargetLoseNoKey)
{
    // The lock is on the file both names lead to.
    const QString target = dir.filePath(QStringLiteral("real.ini"));
    writeBytes(target, "[program]\r\nkeep=me\r\n");
    // `ini` becomes a link to real.ini, so half the writers lock and write through the link and
    // half through the target.
    std::filesystem::create_symlink("real.ini", ini.toStdString());
    expectConcurrentWritersLoseNoKey({ini, target});
    EXPECT_TRUE(QFileInfo(ini).isSymLink());
    EXPECT_TRUE(readBytes(target).startsWith("[program]\r\nkeep=me\r\n"));
}

TEST_F(IniFileTest, TheNextWriteRemovesWhatAKilledWriterLeft)
{
    // A large file keeps each write's temporary file there long enough to be
    // seen, so the writer dies with one half written.
    QByteArray original = "[program]\r\nkeep=me\r\n";
    // 800000 lines of 11 bytes add 8,800,000 bytes, making each write slow enough that its
    // temporary file can be caught.
    original += QByteArray("; padding\r\n").repeated(800000);
    writeBytes(ini, original);
    int left = 0;
    // Up to 20 attempts, stopping after the first one that leaves a temporary file behind.
    for (int round = 0; round < 20 && left == 0; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(INI_WRITER_PATH), {ini, QStringLiteral("killed"), QStringLiteral("1000")});
        ASSERT_TRUE(writer.waitForStarted());
        QDeadlineTimer deadline(30000);
        // Polls every millisecond until a temporary appears, the writer ends, or 30 seconds pass,
        // then kills the writer either way.
        while (temporaries().isEmpty() && writer.state() == QProcess::Running && !deadline.hasExpired())
            writer.waitForFinished(1); // notices the end
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished());
        left = static_cast<int>(temporaries().size());
    }
    ASSERT_GT(left, 0) << "no writer was killed inside a write";

    // This next ordinary put must remove every leftover temporary. Because the file must still
    // start with `original`, the new key has to land after those bytes.
    ASSERT_TRUE(gfnINIputBasic(QStringLiteral("program"), QStringLiteral("after"), QStringLiteral("1"), ini));
    EXPECT_EQ(temporaries(), QStringList());
    const QByteArray content = readBytes(ini);
    EXPECT_TRUE(content.startsWith(original));
    EXPECT_EQ(gfnINIgetNoDefault(QStringLiteral("program"), QStringLiteral("after"), ini), QStringLiteral("1"));
}
