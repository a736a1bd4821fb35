// Live without a window: the followed file saved as editors save it, broken
// and fixed, deleted and made again, and the other files of its folder.
#include "cuebench/core/ErrorLine.h"
#include "cuebench/core/LiveSession.h"

#include "beatsmith/core/BeatsmithRun.h"
#include "support/NativePath.h"
#include "support/testkit/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A song of one bar played `repeats` times, without INTRO (no patterns.lst needed).
QByteArray songText(int repeats, const QByteArray& lastNote = "25>C")
{
    return "SET REPEATS=" + QByteArray::number(repeats)
           + ";SET TIMESIG=4/4\r\n"
             "RAW [rock]=27>B+C,25>C,28>A+C,25>C,27>B+C,27>B+C,28>A+C,"
           + lastNote + "\r\n[rock]\r\n";
}
// Line 2, column 24: a voice letter the compiler refuses.
const QByteArray kBrokenText = "SET REPEATS=2\r\nRAW [rock]=27>B+C,25>C,28>A+Q\r\n[rock]\r\n";

// How editors save: in place; a new file renamed over the old one (gedit,
// kate, vim with backupcopy=no writing beside); the old one moved away and a
// new one written (vim's backup by renaming).
using Save = std::function<void(const QString& path, const QByteArray& text)>;

// By the path's bytes (NativePath.h), so that names that are not UTF-8 work.
void saveInPlace(const QString& path, const QByteArray& text)
{
    const int fd = ::open(encodeNativePath(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // In pieces, as an editor writing its buffer: each piece is a change.
    for (qsizetype at = 0; at < text.size(); at += 16) {
        const QByteArray piece = text.mid(at, 16);
        ASSERT_EQ(::write(fd, piece.constData(), std::size_t(piece.size())), piece.size());
    }
    ::close(fd);
}

void renameNative(const QString& from, const QString& to)
{
    ASSERT_EQ(std::rename(encodeNativePath(from).constData(), encodeNativePath(to).constData()), 0);
}

void saveByRenamingOver(const QString& path, const QByteArray& text)
{
    const QString temporary = QFileInfo(path).dir().filePath(".goutputstream-7QX2K1");
    writeBytes(temporary, text);
    renameNative(temporary, path);
}

void saveAfterMovingAway(const QString& path, const QByteArray& text)
{
    renameNative(path, path + "~");
    writeBytes(path, text);
}

class LiveSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = dir.filePath("Drums");
        compilerFolder = dir.filePath("Compiler");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir().mkpath(compilerFolder));
        file = folder + "/Groove.drum";
        writeBytes(file, songText(2));
        writeBytes(folder + "/Other.drum", songText(3));
    }

    // Starts following the file and waits for its first song.
    void start()
    {
        live.start(file, compilerFolder);
        ASSERT_TRUE(QTest::qWaitFor([&] { return songs.count() == 1; }, 30000));
        ASSERT_TRUE(idle());
        songs.clear();
    }

    bool idle()
    {
        return QTest::qWaitFor([&] { return !live.isBusy(); }, 30000);
    }

    // The song the compiler makes of `text` saved as the followed file.
    QByteArray songOf(const QByteArray& text) const
    {
        const CompiledText compiled = compileDrumText(text.toStdString(), encodeNativePath(file).toStdString(),
                                                      encodeNativePath(compilerFolder).toStdString(), false);
        EXPECT_TRUE(compiled.succeeded) << compiled.messages;
        return QByteArray(reinterpret_cast<const char*>(compiled.midi.data()), qsizetype(compiled.midi.size()));
    }

    QTemporaryDir dir;
    QString folder;
    QString compilerFolder;
    QString file;
    LiveSession live;
    QSignalSpy songs{&live, &LiveSession::songReady};
    QSignalSpy failures{&live, &LiveSession::compileFailed};
    QSignalSpy missing{&live, &LiveSession::missingChanged};
};

TEST_F(LiveSessionTest, StartCompilesTheFileAtOnce)
{
    live.start(folder + "/../Drums/Groove.drum", compilerFolder);
    EXPECT_EQ(live.file().toStdString(), file.toStdString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return songs.count() == 1; }, 30000));
    EXPECT_EQ(songs.first().at(0).toByteArray(), songOf(songText(2)));
    EXPECT_EQ(songs.first().at(1).toString().toStdString(), "");
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_TRUE(missing.isEmpty());
}

// Each way editors save makes one new song, and the file is still followed
// after it (a rename leaves a watch on the old file with nothing to watch).
TEST_F(LiveSessionTest, EverySaveOfEachEditorKindCompilesOnce)
{
    const std::vector<std::pair<const char*, Save>> saves{
        {"in place", saveInPlace}, {"renamed over", saveByRenamingOver}, {"moved away", saveAfterMovingAway}};
    start();
    int repeats = 3;
    for (const auto& [name, save] : saves) {
        for (int time = 0; time < 2; ++time) {
            SCOPED_TRACE(std::string(name) + ", save " + std::to_string(time + 1));
            ++repeats;
            save(file, songText(repeats));
            ASSERT_TRUE(QTest::qWaitFor([&] { return songs.count() == 1; }, 30000));
            ASSERT_TRUE(idle());
            EXPECT_EQ(songs.count(), 1);
            EXPECT_EQ(songs.first().at(0).toByteArray(), songOf(songText(repeats)));
            songs.clear();
        }
    }
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_TRUE(missing.isEmpty()) << "a rename-save is no deletion";
}

TEST_F(LiveSessionTest, ABurstOfSavesCompilesTheLastTextOnce)
{
    start();
    for (int repeats = 3; repeats <= 12; ++repeats)
        saveInPlace(file, songText(repeats));
    ASSERT_TRUE(QTest::qWaitFor([&] { return songs.count() == 1; }, 30000));
    ASSERT_TRUE(idle());
    EXPECT_EQ(songs.count(), 1);
    EXPECT_EQ(songs.first().at(0).toByteArray(), songOf(songText(12)));
}

TEST_F(LiveSessionTest, ASaveOfTheSameTextCompilesNothing)
{
    start();
    saveInPlace(file, songText(2));
    saveInPlace(file, songText(5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return songs.count() == 1; }, 30000));
    EXPECT_EQ(songs.first().at(0).toByteArray(), songOf(songText(5)));
}

// Other files of the folder, whatever happens to them, leave the session
// idle: not even a look at the followed file.
TEST_F(LiveSessionTest, OtherFilesOfTheFolderTriggerNothing)
{
    start();
    auto* watch = live.findChild<FolderWatch*>();
    ASSERT_TRUE(watch);
    QSignalSpy reports(watch, &FolderWatch::changed);
    const std::vector<std::function<void()>> changes{
        [&] { saveInPlace(folder + "/Other.drum", kBrokenText); },
        [&] { saveByRenamingOver(folder + "/Other.drum", songText(4)); },
        [&] { writeBytes(folder + "/New.drum", songText(2)); },
        [&] { QFile::remove(folder + "/New.drum"); },
    };
    for (std::size_t at = 0; at < changes.size(); ++at) {
        SCOPED_TRACE("change " + std::to_string(at));
        changes[at]();
        ASSERT_TRUE(QTest::qWaitFor([&] { return reports.count() == int(at) + 1; }, 30000));
        EXPECT_FALSE(live.isBusy());
    }
    // The .mid beside it, as Make & Play's compiler writes it, is not listed at all.
    writeBytes(folder + "/Groove.mid", "MThd");
    saveInPlace(file, songText(7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return songs.count() == 1; }, 30000));
    ASSERT_TRUE(idle());
    EXPECT_EQ(songs.count(), 1);
    EXPECT_TRUE(failures.isEmpty());
}

// A broken save gives the compiler's lines, which lead to the file's line
// as Make & Play's do; no song comes, and a fixed save brings one again.
TEST_F(LiveSessionTest, ABrokenSaveGivesJumpableLinesAndAFixedOneASong)
{
    start();
    saveInPlace(file, kBrokenText);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures.count() == 1; }, 30000));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(songs.isEmpty());
    const QString output = failures.first().first().toString();
    const QString firstLine = output.section('\n', 0, 0);
    EXPECT_EQ(messageKind(firstLine), MessageKind::Error) << output.toStdString();
    const std::optional<ErrorPlace> place =
        errorPlace(firstLine, [](const QString& path) { return QFile::exists(path); });
    ASSERT_TRUE(place) << output.toStdString();
    EXPECT_EQ(*place, (ErrorPlace{file, 2, 24}));
    EXPECT_EQ(messageFilePath(place->file, live.file(), compilerFolder), file);

    saveInPlace(file, songText(6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return songs.count() == 1; }, 30000));
    EXPECT_EQ(songs.first().at(0).toByteArray(), songOf(songText(6)));
    EXPECT_EQ(failures.count(), 1);
}

TEST_F(LiveSessionTest, AFileItCannotCompileHereSaysWhyOnAJumpableLine)
{
    const struct {
        const char* name;
        std::function<void()> make;
        QString says;
        bool asRoot; // root reads any file
    } cases[] = {
        {"too large", [&] { writeBytes(file, songText(2) + QByteArray(LiveSession::kMaxFileBytes, '\'')); },
         "Live compiles files of up to 4 MB and this one is larger: use Make & Play for it", true},
        {"unreadable", [&] { QFile::setPermissions(file, QFile::WriteOwner); }, "cannot read the file: ", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        if (!each.asRoot && ::geteuid() == 0)
            continue;
        writeBytes(file, songText(2));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        live.start(file, compilerFolder);
        ASSERT_TRUE(QTest::qWaitFor([&] { return songs.count() == 1; }, 30000));
        each.make();
        ASSERT_TRUE(QTest::qWaitFor([&] { return failures.count() == 1; }, 30000));
        const QString line = failures.first().first().toString();
        EXPECT_TRUE(line.startsWith(file + ": error: ")) << line.toStdString();
        EXPECT_TRUE(line.contains(each.says)) << line.toStdString();
        EXPECT_EQ(errorPlace(line.trimmed()), (ErrorPlace{file, 0, 0}));
        songs.clear();
        failures.clear();
    }
}

TEST_F(LiveSessionTest, ADeletedFileIsMissingUntilItComesBack)
{
    start();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QTest::qWaitFor([&] { return missing.count() == 1; }, 30000));
    EXPECT_TRUE(missing.first().first().toBool());
    EXPECT_TRUE(live.isMissing());
    ASSERT_TRUE(idle());
    EXPECT_TRUE(failures.isEmpty());

    // Back as it was: nothing to compile. Then changed: compiled.
    writeBytes(file, songText(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return missing.count() == 2; }, 30000));
    EXPECT_FALSE(missing.last().first().toBool());
    ASSERT_TRUE(idle());
    EXPECT_TRUE(songs.isEmpty());
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QTest::qWaitFor([&] { return missing.count() == 3; }, 30000));
    writeBytes(file, songText(9));
    ASSERT_TRUE(QTest::qWaitFor([&] { return songs.count() == 1; }, 30000));
    EXPECT_FALSE(live.isMissing());
    EXPECT_EQ(songs.first().at(0).toByteArray(), songOf(songText(9)));
}

TEST_F(LiveSessionTest, AFileMissingAtStartIsCompiledWhenItComes)
{
    ASSERT_TRUE(QFile::remove(file));
    live.start(file, compilerFolder);
    EXPECT_TRUE(live.isMissing());
    ASSERT_EQ(missing.count(), 1);
    saveByRenamingOver(file, songText(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return songs.count() == 1; }, 30000));
    EXPECT_EQ(songs.first().at(0).toByteArray(), songOf(songText(3)));
}

TEST_F(LiveSessionTest, StopAndAnotherFileFollowOnlyThatOne)
{
    start();
    live.start(folder + "/Other.drum", compilerFolder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return songs.count() == 1; }, 30000));
    songs.clear();
    ASSERT_TRUE(idle());
    saveInPlace(file, songText(5)); // no longer followed: compiles nothing
    saveInPlace(folder + "/Other.drum", songText(8));
    ASSERT_TRUE(QTest::qWaitFor([&] { return songs.count() == 1; }, 30000));
    ASSERT_TRUE(idle());
    EXPECT_EQ(songs.count(), 1);

    live.stop();
    EXPECT_FALSE(live.isActive());
    QSignalSpy reports(live.findChild<FolderWatch*>(), &FolderWatch::changed);
    saveInPlace(folder + "/Other.drum", songText(2));
    saveInPlace(file, songText(2));
    // Stopped, the folder is not watched: the only way to see nothing came is
    // that a new session on the same folder hears the next save.
    LiveSession other;
    QSignalSpy otherSongs(&other, &LiveSession::songReady);
    other.start(file, compilerFolder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return otherSongs.count() == 1; }, 30000));
    saveInPlace(file, songText(4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return otherSongs.count() == 2; }, 30000));
    EXPECT_EQ(songs.count(), 1);
    EXPECT_EQ(reports.count(), 0);
}

// A name that is not UTF-8 is followed by its bytes, and the messages lead
// back to it.
TEST_F(LiveSessionTest, ANameThatIsNotUtf8IsFollowed)
{
    file = decodeNativePath(encodeNativePath(folder) + "/latin1-\xe9.drum");
    writeBytes(file, songText(2));
    start();
    saveByRenamingOver(file, kBrokenText);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures.count() == 1; }, 30000));
    const std::optional<ErrorPlace> place = errorPlace(failures.first().first().toString().section('\n', 0, 0));
    ASSERT_TRUE(place);
    EXPECT_EQ(messageFilePath(place->file, live.file(), compilerFolder), file);
    saveInPlace(file, songText(4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return songs.count() == 1; }, 30000));
    EXPECT_EQ(songs.first().at(0).toByteArray(), songOf(songText(4)));
    live.stop();
    ::unlink(encodeNativePath(file).constData()); // QTemporaryDir removes only names Qt can encode
}

// Where the system has no inotify left, the folder watch falls back on Qt's
// watcher, which names no file: saves still compile once, the rest nothing.
TEST(LiveSessionWithoutInotify, SavesStillCompileOnce)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Groove.drum");
    writeBytes(file, songText(2));
    LiveSession live(nullptr, {[](int) {
                                   errno = EMFILE;
                                   return -1;
                               },
                               systemInotifyCalls().addWatch});
    QSignalSpy songs(&live, &LiveSession::songReady);
    live.start(file, dir.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return songs.count() == 1; }, 30000));
    writeBytes(dir.filePath("Other.drum"), songText(5));
    saveByRenamingOver(file, songText(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return songs.count() == 2; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !live.isBusy(); }, 30000));
    writeBytes(dir.filePath("Other.drum"), songText(6));
    saveInPlace(file, songText(4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return songs.count() == 3; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !live.isBusy(); }, 30000));
    EXPECT_EQ(songs.count(), 3);
}

// The song is the one Make & Play's compiler writes for the file: the same
// compiler folder's BEATSMITH.INI fills what the file does not set.
TEST_F(LiveSessionTest, TheSongIsTheOneTheCompilerWritesWithTheFoldersSettings)
{
    const QString compiler = compilerFolder + "/BEATSMITH.EXE";
    ASSERT_TRUE(QFile::copy(readyCompilerFolder() + "/BEATSMITH.EXE", compiler));
    writeBytes(compilerFolder + "/BEATSMITH.INI", "[midi]\r\nstarttempo=143\r\nrepeatpattern=3\r\n");
    const QByteArray text = "RAW [rock]=27>B+C,25>C,28>A+C,25>C\r\n[rock]\r\n";
    writeBytes(file, text);
    live.start(file, compilerFolder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return songs.count() == 1; }, 30000));

    QProcess process;
    process.setWorkingDirectory(compilerFolder);
    process.start(compiler, {"-nowait", "-noplay", file});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
    const QByteArray written = readBytes(folder + "/Groove.mid");
    EXPECT_EQ(songs.first().at(0).toByteArray(), written);
    writeBytes(compilerFolder + "/BEATSMITH.INI", "");
    EXPECT_NE(songOf(text), written) << "the settings must change the song for this test to prove anything";
}

} // namespace
