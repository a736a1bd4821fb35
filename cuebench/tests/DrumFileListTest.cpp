// The drum file list's entries: format, which files are listed, and the
// way back from an entry to its file.
#include "cuebench/core/DrumFileList.h"
#include "support/NativePath.h"
#include "support/testkit/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
const QDateTime kWhen(QDate(2001, 9, 30), QTime(14, 5, 7));

// Writes a file of `size` bytes last written at `when`.
void makeFile(const QString& path, int size, const QDateTime& when = kWhen)
{
    writeBytes(path, QByteArray(size, 'x'));
    // Both the access and the modification time are set to whole seconds of `when`. The path goes
    // through encodeNativePath so that a name that is not UTF-8 reaches the file system with its
    // bytes. A failed ASSERT here ends only this helper, not the test.
    const timespec times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, encodeNativePath(path).constData(), times, 0), 0);
}

// The entries of the files, sorted.
QStringList entries(const QList<DrumFile>& files)
{
    // The names are sorted so that a comparison with `expected` does not depend on the order in
    // which the folder is read.
    QStringList list;
    for (const DrumFile& file : files)
        list << file.entry;
    list.sort();
    return list;
}

class DrumFileList : public ::testing::Test {
protected:
    // Each file besides Groove.drum and LOUD.DRUM is one that must stay out of the list: a hidden
    // name, another extension, a .drum.bak, a name holding a tab, and a folder named like a drum
    // file.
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
    // Each entry is the name, a tab, the size with " Bytes", a tab, two spaces and the
    // last-written time; the upper-case LOUD.DRUM counts as a drum file.
    const QStringList expected{"Groove.drum\t1234 Bytes\t  2001.09.30 14:05:07",
                               "LOUD.DRUM\t0 Bytes\t  2024.01.02 03:04:05"};
};
} // namespace

TEST(DrumFileEntry, NameSizeAndDateSeparatedByTabs)
{
    EXPECT_EQ(drumFileEntry("Groove.drum", 1234, kWhen), "Groove.drum\t1234 Bytes\t  2001.09.30 14:05:07");
    EXPECT_EQ(drumFileEntry("a b.Drum", 0, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))),
              "a b.Drum\t0 Bytes\t  1999.12.31 23:59:59");
    // Ten billion bytes is more than a 32-bit int holds, so the size must be carried as a 64-bit
    // value to print in full.
    EXPECT_EQ(drumFileEntry("big.drum", 10'000'000'000LL, QDateTime(QDate(2030, 1, 1), QTime(0, 0))),
              "big.drum\t10000000000 Bytes\t  2030.01.01 00:00:00");
}

TEST_F(DrumFileList, ListsVisiblePlainDrumFilesInAnyCase)
{
    EXPECT_EQ(entries(listDrumFiles(folder)), expected);
}

TEST_F(DrumFileList, TrailingSeparatorListsTheSame)
{
    EXPECT_EQ(entries(listDrumFiles(folder + "/")), expected);
}

TEST_F(DrumFileList, MissingFolderGivesNoEntries)
{
    EXPECT_TRUE(listDrumFiles(dir.filePath("gone")).isEmpty());
}

TEST_F(DrumFileList, EmptyFolderTextListsTheCurrentFolder)
{
    const QString before = QDir::currentPath();
    // The current folder is put back before the entries are checked, so the tests that follow are
    // not run from inside the fixture folder.
    ASSERT_TRUE(QDir::setCurrent(folder));
    const QList<DrumFile> files = listDrumFiles("");
    QDir::setCurrent(before);
    EXPECT_EQ(entries(files), expected);
}

TEST_F(DrumFileList, VanishedFileHasNoEntry)
{
    // drumFileIn gives the entry together with the native name, and nullopt once the file is gone
    // or when the name is a folder.
    EXPECT_EQ(drumFileIn(folder, "Groove.drum"), (DrumFile{expected[0], "Groove.drum"}));
    QFile::remove(folder + "/Groove.drum");
    EXPECT_EQ(drumFileIn(folder, "Groove.drum"), std::nullopt);
    EXPECT_EQ(drumFileIn(folder, "folder.drum"), std::nullopt);
}

TEST_F(DrumFileList, LinksToPlainFilesAreListedBrokenOnesAreNot)
{
    // The link is listed with its target's size and time, 1234 bytes at kWhen; the link whose
    // target is missing gets no entry.
    ASSERT_TRUE(QFile::link(folder + "/Groove.drum", folder + "/Link.drum"));
    ASSERT_TRUE(QFile::link(folder + "/gone", folder + "/Broken.drum"));
    QStringList withLink = expected;
    withLink << "Link.drum\t1234 Bytes\t  2001.09.30 14:05:07";
    withLink.sort();
    EXPECT_EQ(entries(listDrumFiles(folder)), withLink);
}

TEST_F(DrumFileList, NameThatIsNotUtf8KeepsItsBytes)
{
    const QByteArray name = "latin1-\xe9.drum";
    // The path is put together from bytes, so the file really has the single byte 0xE9 in its name
    // and not its UTF-8 form.
    makeFile(decodeNativePath(encodeNativePath(folder) + "/" + name), 5);
    const QList<DrumFile> files = listDrumFiles(folder);
    const auto found =
        std::find_if(files.begin(), files.end(), [&](const DrumFile& f) { return f.nativeName == name; });
    ASSERT_NE(found, files.end()) << "listed";
    // The entry shows U+FFFD for the undecodable byte, while nativeName keeps the byte, so
    // drumFilePath and drumFileIn still reach the file.
    EXPECT_EQ(found->entry, QString("latin1-") + QChar(0xFFFD) + ".drum\t5 Bytes\t  2001.09.30 14:05:07");
    EXPECT_EQ(encodeNativePath(drumFilePath(folder, name)), encodeNativePath(folder) + "/" + name);
    EXPECT_EQ(drumFileIn(folder, name), std::optional<DrumFile>(*found));
}

TEST(DrumFilePath, JoinsTheFolderWithOrWithoutSeparator)
{
    EXPECT_EQ(drumFilePath("/My Drums", "a.drum"), "/My Drums/a.drum");
    EXPECT_EQ(drumFilePath("/My Drums/", "a.drum"), "/My Drums/a.drum");
    // With an empty folder the path is the bare name, without a leading separator.
    EXPECT_EQ(drumFilePath("", "a.drum"), "a.drum");
}
