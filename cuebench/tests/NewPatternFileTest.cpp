// New Pattern File without a window: which names make a file, what the
// starter holds, and that nothing that has the name is ever written over.
#include "support/NativePath.h"
#include "cuebench/core/NewPatternFile.h"
#include "support/testkit/TestFiles.h"
#include "support/TestHeader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

TEST(NewPatternFile, TypedNamesAndWhatBecomesOfThem)
{
    // A row gives either the resulting name, or an empty name and how the refusal starts; only
    // that prefix is checked.
    struct Case {
        QString typed;
        QString name; // "" when refused
        const char* refusalStart = "";
    };
    // The limit counts UTF-8 bytes with ".drum" added: 239 'a' plus 5 is 244 and passes, 240 plus
    // 5 is 245 and is refused, and 120 'é' is 240 bytes plus 5.
    const Case cases[] = {
        {"Groove", "Groove.drum"},
        {"  Groove 2  ", "Groove 2.drum"},
        {"Loud.DRUM", "Loud.DRUM"},
        {"song.mid", "song.mid.drum"},
        {"caf\u00e9 & \"quotes\" $x", "caf\u00e9 & \"quotes\" $x.drum"},
        // The writer's temporary name adds 11 bytes to the 255 a name may have.
        {QString(239, 'a'), QString(239, 'a') + ".drum"}, // 244 bytes
        {QString(240, 'a'), "", "The name is too long"},
        {QString(250, 'a'), "", "The name is too long"},       // 255 bytes
        {QString(120, u'\u00e9'), "", "The name is too long"}, // 125 characters, 245 bytes
        {"   ", "", "Please type a name"},
        {"a/b", "", "A file name cannot hold \"/\""},
        {"/abs/path.drum", "", "A file name cannot hold \"/\""},
        {".", "", "A name starting with \".\""},
        {"..", "", "A name starting with \".\""},
        {".drum", "", "A name starting with \".\""},
        {".hidden", "", "A name starting with \".\""},
        {"tab\there", "", "A file name here cannot hold tabs"},
        {"line\nbreak", "", "A file name here cannot hold tabs"},
        {QString("nul") + QChar(0) + "x", "", "A file name here cannot hold tabs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const NewFileName result = newPatternFileName(c.typed);
        EXPECT_EQ(result.name, c.name);
        // The default "" reads as false, so rows without a refusal must give an empty one.
        if (*c.refusalStart)
            EXPECT_TRUE(result.refusal.startsWith(c.refusalStart)) << result.refusal.toStdString();
        else
            EXPECT_EQ(result.refusal, "");
    }
}

TEST(NewPatternFile, StarterIsTheHeaderARawLineAndItsPlayLineInCrLf)
{
    // The header text as UTF-8, then the RAW line and its play line, each ended by CRLF.
    const QByteArray expected = defaultTestHeader().toUtf8()
                                + "\r\nRAW [groove]=28>B+C,25>C,28>A+C,25>C,28>B+C,28>B+C,28>A+C,25>C\r\n[groove]\r\n";
    EXPECT_EQ(starterPatternBytes(), expected);
    EXPECT_EQ(starterPatternBytes().count("\r\n"), 12);
    // Equal counts show there is no bare line feed anywhere, the header's lines included.
    EXPECT_EQ(starterPatternBytes().count('\n'), 12);
}

class NewPatternFileWrite : public ::testing::Test {
protected:
    // The path is joined as bytes and then decoded, so a name that is not UTF-8 keeps its bytes.
    QString path(const QByteArray& name) const { return decodeNativePath(encodeNativePath(dir.path()) + "/" + name); }
    // By bytes: Qt's listing loses names that are not UTF-8.
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        // The folder is listed through its encoded bytes.
        for (const auto& entry : std::filesystem::directory_iterator(encodeNativePath(dir.path()).toStdString()))
            found.insert(entry.path().filename().string());
        return found;
    }
    // Removed with everything in it when each test ends.
    QTemporaryDir dir;
};

TEST_F(NewPatternFileWrite, WritesTheStarterUnderAnyName)
{
    // A name exactly at the longest allowed length.
    const QByteArray longest = QByteArray(kMaxNewFileNameBytes - 5, 'a') + ".drum";
    for (const QByteArray& name : {QByteArray("Groove.drum"), QByteArray("latin1-\xe9.drum"), longest}) {
        // An empty result means the file was written.
        EXPECT_EQ(writeStarterPatternFile(path(name)), "");
        EXPECT_EQ(readBytes(path(name)), starterPatternBytes());
    }
    // Exactly three entries, so no temporary file was left behind.
    EXPECT_EQ(names().size(), 3); // no temporary file left
}

TEST_F(NewPatternFileWrite, LeavesAloneWhatHasTheName)
{
    writeBytes(path("Old.drum"), "mine");
    QDir(dir.path()).mkdir("Folder.drum");
    // Link.drum points at nowhere.drum, which does not exist: a link that leads nowhere must still
    // count as taken.
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere.drum"), path("Link.drum")));
    const std::set<std::string> before = names();
    for (const char* name : {"Old.drum", "Folder.drum", "Link.drum"}) {
        const QString refusal = writeStarterPatternFile(path(name));
        // The refusal names the full path.
        EXPECT_EQ(refusal, path(name) + " already exists. Choose another name.");
    }
    EXPECT_EQ(readBytes(path("Old.drum")), "mine");
    // The set of names is unchanged, so nothing was made beside the taken names or through the
    // link.
    EXPECT_EQ(names(), before);
}

TEST_F(NewPatternFileWrite, SaysWhyAFileCannotBeWritten)
{
    // The parent folder does not exist.
    const QString missing = dir.filePath("no such folder/New.drum");
    // The system's reason follows a colon after the path.
    EXPECT_EQ(writeStarterPatternFile(missing), missing + " could not be written: No such file or directory");
}

} // namespace
