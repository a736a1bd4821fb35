// The drum file list's entries: format, which files are listed, and the
// way back from an entry to its file.
#include "DrumFileList.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QDateTime kWhen(QDate(2001, 9, 30), QTime(14, 5, 7));

// Writes a file of `size` bytes last written at `when`.
void makeFile(const QString& path, int size, const QDateTime& when = kWhen)
{
    writeBytes(path, QByteArray(size, 'x'));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

class DrumFileList : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = dir.filePath("My Drums");
        QDir().mkpath(folder);
        makeFile(folder + "/Groove.drum", 1234);
        makeFile(folder + "/LOUD.DRUM", 0, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
        makeFile(folder + "/.hidden.drum", 5);
        makeFile(folder + "/notes.txt", 5);
        makeFile(folder + "/old.drum.bak", 5);
        makeFile(folder + "/tab\tname.drum", 5);
        QDir().mkpath(folder + "/folder.drum");
    }

    QTemporaryDir dir;
    QString folder;
    const QStringList expected{"Groove.drum\t1234 Bytes\t  2001.09.30 14:05:07",
                               "LOUD.DRUM\t0 Bytes\t  2024.01.02 03:04:05"};
};
} // namespace

TEST(DrumFileEntry, NameSizeAndDateSeparatedByTabs)
{
    EXPECT_EQ(drumFileEntry("Groove.drum", 1234, kWhen), "Groove.drum\t1234 Bytes\t  2001.09.30 14:05:07");
    EXPECT_EQ(drumFileEntry("a b.Drum", 0, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))),
              "a b.Drum\t0 Bytes\t  1999.12.31 23:59:59");
    EXPECT_EQ(drumFileEntry("big.drum", 10'000'000'000LL, QDateTime(QDate(2030, 1, 1), QTime(0, 0))),
              "big.drum\t10000000000 Bytes\t  2030.01.01 00:00:00");
}

TEST(DrumFileEntry, FileNameIsTheTextBeforeTheFirstTab)
{
    EXPECT_EQ(entryFileName("Groove.drum\t1234 Bytes\t  2001.09.30 14:05:07"), "Groove.drum");
    EXPECT_EQ(entryFileName("My Song.drum"), "My Song.drum");
    EXPECT_EQ(entryFileName(""), "");
}

TEST_F(DrumFileList, ListsVisiblePlainDrumFilesInAnyCase)
{
    EXPECT_EQ(sorted(listDrumFileEntries(folder)), expected);
}

TEST_F(DrumFileList, TrailingSeparatorListsTheSame)
{
    EXPECT_EQ(sorted(listDrumFileEntries(folder + "/")), expected);
}

TEST_F(DrumFileList, MissingFolderGivesNoEntries)
{
    EXPECT_TRUE(listDrumFileEntries(dir.filePath("gone")).isEmpty());
}

TEST_F(DrumFileList, EmptyFolderTextListsTheCurrentFolder)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    const QStringList entries = listDrumFileEntries("");
    QDir::setCurrent(before);
    EXPECT_EQ(sorted(entries), expected);
}

TEST_F(DrumFileList, VanishedFileHasNoEntry)
{
    EXPECT_EQ(drumFileEntryIn(folder, "Groove.drum"), std::optional<QString>(expected[0]));
    QFile::remove(folder + "/Groove.drum");
    EXPECT_EQ(drumFileEntryIn(folder, "Groove.drum"), std::nullopt);
    EXPECT_EQ(drumFileEntryIn(folder, "folder.drum"), std::nullopt);
}
