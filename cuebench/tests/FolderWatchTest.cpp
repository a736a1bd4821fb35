// The folder watch without a window: files coming, going, changing and
// renamed, named one by one; the whole listing where no names can be had.
#include "cuebench/core/FolderWatch.h"
#include "support/NativePath.h"
#include "support/testkit/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

namespace {

// Each test starts with a temporary folder "Drums" that holds one file, Old.drum, and is already
// watched. The handler mirrors every report into `present` and `gone`, so tests can wait on plain
// containers instead of on signals.
class FolderWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = dir.filePath("Drums");
        ASSERT_TRUE(QDir().mkpath(folder));
        // Old.drum exists before the watch starts, so tests have a file whose removal can be
        // reported as gone.
        writeBytes(folder + "/Old.drum", "RAW [x]=1\r\n");
        // The handler is connected before watch() is called, so every report sent from then on
        // reaches it.
        connect();
        ASSERT_TRUE(watch.watch(folder));
    }

    void connect()
    {
        // A whole report replaces the map: it is cleared, then filled from `present`, and
        // `wholeReports` counts it. A named report adds or overwrites entries by native name. Each
        // gone name leaves the map and is appended to `gone`, duplicates kept.
        QObject::connect(&watch, &FolderWatch::changed, &watch, [this](const DrumFileChanges& changes) {
            if (changes.whole) {
                ++wholeReports;
                present.clear();
            }
            for (const DrumFile& file : changes.present)
                present[file.nativeName] = file.entry;
            for (const QByteArray& name : changes.gone) {
                present.remove(name);
                gone << name;
            }
        });
    }

    // The folder is turned into bytes, the name is appended as raw bytes and the result decoded
    // back, so a name that is not UTF-8 keeps its exact bytes.
    QString path(const QByteArray& name) const { return decodeNativePath(encodeNativePath(folder) + "/" + name); }

    // Waits until `name` is reported present (and its entry holds `size` bytes).
    bool reported(const QByteArray& name, qint64 size = -1)
    {
        // Polls the event loop for up to 10 s. The size check reads the entry's second
        // tab-separated field: "RAW [x]=1\r\n" is 11 bytes, so it must read "11 Bytes".
        return QTest::qWaitFor(
            [&] {
                return present.contains(name)
                       && (size < 0 || present[name].section('\t', 1, 1) == QString::number(size) + " Bytes");
            },
            10000);
    }
    bool reportedGone(const QByteArray& name)
    {
        // Only the `gone` list is checked, so this stays true even if the name is reported present
        // again later.
        return QTest::qWaitFor([&] { return gone.contains(name); }, 10000);
    }

    QTemporaryDir dir;
    QString folder;
    FolderWatch watch;
    // Native name bytes to entry text, as the last report left them.
    QHash<QByteArray, QString> present;
    QList<QByteArray> gone;
    // Counts whole listings; tests that expect only named reports check it stays 0.
    int wholeReports = 0;
};

TEST_F(FolderWatchTest, NamesFilesThatComeChangeAndGo)
{
    writeBytes(path("New.drum"), "RAW [x]=1\r\n");
    ASSERT_TRUE(reported("New.drum", 11));
    EXPECT_EQ(present["New.drum"], drumFileIn(folder, "New.drum")->entry);

    writeBytes(path("New.drum"), "RAW [x]=1,2,3\r\n");
    ASSERT_TRUE(reported("New.drum", 15));

    ASSERT_TRUE(QFile::remove(path("Old.drum")));
    ASSERT_TRUE(reportedGone("Old.drum"));

    // A rename is the old name gone and the new one present.
    ASSERT_EQ(std::rename(encodeNativePath(path("New.drum")).constData(),
                          encodeNativePath(path("Renamed.DRUM")).constData()),
              0);
    ASSERT_TRUE(reported("Renamed.DRUM"));
    ASSERT_TRUE(reportedGone("New.drum"));
    // Every change above, the rename included, arrived as named reports and never as a whole
    // listing.
    EXPECT_EQ(wholeReports, 0);
}

TEST_F(FolderWatchTest, NameThatIsNotUtf8KeepsItsBytes)
{
    writeBytes(path("latin1-\xe9.drum"), "x");
    ASSERT_TRUE(reported("latin1-\xe9.drum", 1));
}

TEST_F(FolderWatchTest, OnlyListedNamesAreReported)
{
    for (const QByteArray& name : {QByteArray(".hidden.drum"), QByteArray("notes.txt"), QByteArray("Old.mid"),
                                   QByteArray("Old.drum.tmp-Ab12Cd"), QByteArray("tab\tname.drum")})
        writeBytes(path(name), "x");
    // A marker written last: once it is reported, everything before it was read.
    writeBytes(path("zz marker.drum"), "x");
    ASSERT_TRUE(reported("zz marker.drum"));
    // Only the marker is present, and Old.drum was never reported: starting the watch did not list
    // the files already there.
    EXPECT_EQ(present.keys(), QList<QByteArray>{"zz marker.drum"});
    EXPECT_TRUE(gone.isEmpty());
}

TEST_F(FolderWatchTest, FolderMadeInTheListIsGoneAgain)
{
    // A folder with a listed name is no file: reported gone, never present.
    ASSERT_TRUE(QDir(folder).mkdir("Folder.drum"));
    ASSERT_TRUE(reportedGone("Folder.drum"));
    // The folder is reported gone but never present.
    EXPECT_FALSE(present.contains("Folder.drum"));
}

TEST_F(FolderWatchTest, FolderRemovedGivesTheWholeListingEmpty)
{
    // Removing the folder brings a whole listing; the handler clears the map for it, and nothing
    // refills it.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QTest::qWaitFor([this] { return wholeReports > 0; }, 10000));
    EXPECT_TRUE(present.isEmpty());
}

TEST_F(FolderWatchTest, FolderThatIsNotThereCannotBeWatched)
{
    // A missing folder returns false, and the same watch can still be pointed at the real folder.
    EXPECT_FALSE(watch.watch(dir.filePath("missing")));
    EXPECT_TRUE(watch.watch(folder));
}

} // namespace

namespace {

TEST_F(FolderWatchTest, FolderMovedAwayAndMadeAgainIsWatchedAgain)
{
    ASSERT_EQ(std::rename(encodeNativePath(folder).constData(), encodeNativePath(folder + ".old").constData()), 0);
    // Both conditions are needed: a whole listing arrived, and it left nothing present.
    ASSERT_TRUE(QTest::qWaitFor([this] { return wholeReports > 0 && present.isEmpty(); }, 10000));
    ASSERT_TRUE(QDir().mkpath(folder));
    writeBytes(path("Back.drum"), "x");
    // The new folder at the same path is followed: the watch goes by the path, not by the folder
    // moved away.
    ASSERT_TRUE(reported("Back.drum", 1));
    // And followed from then on.
    writeBytes(path("Later.drum"), "xy");
    ASSERT_TRUE(reported("Later.drum", 2));
}

// Each case replaces one inotify call with one that fails: adding a watch fails with ENOSPC, or
// creating an instance fails with EMFILE. The other call is the system's own. A new file must
// still be reported present.
TEST(FolderWatchExhausted, WithoutInotifyWatchesOrInstancesNewFilesStillShow)
{
    const struct {
        const char* name;
        InotifyCalls calls;
    } cases[] = {
        {"no watches left",
         {systemInotifyCalls().init,
          [](int, const char*, std::uint32_t) {
              errno = ENOSPC;
              return -1;
          }}},
        {"no instances left",
         {[](int) {
              errno = EMFILE;
              return -1;
          },
          systemInotifyCalls().addWatch}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // No parent, and the case's calls in place of the system's.
        FolderWatch watch(nullptr, c.calls);
        QList<QByteArray> listed;
        QObject::connect(&watch, &FolderWatch::changed, &watch, [&](const DrumFileChanges& changes) {
            for (const DrumFile& file : changes.present)
                listed << file.nativeName;
        });
        ASSERT_TRUE(watch.watch(dir.path()));
        writeBytes(dir.filePath("New.drum"), "x");
        EXPECT_TRUE(QTest::qWaitFor([&] { return listed.contains("New.drum"); }, 10000));
    }
}

} // namespace
