// The builder's side of a .drum file without a window: the list entries,
// the file's new bytes, the caption, reading and writing the file, and the
// state handed to the next start.
#include "RawDefinitionFile.h"
#include "RestartState.h"
#include "NativePath.h"
#include "TestFiles.h"
#include "TextUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(RawDefinitionFile, ListEntriesNameEachDefinitionWithItsNotes)
{
    const QByteArray file = "RAW [groove]=48X,45,45\r\n' c\r\nRAW [one]=11\r\nRAW [caf\xE9]=\r\n";
    const std::vector<RawDefinition> definitions = findRawDefinitions(byteView(file));
    EXPECT_EQ(definitionEntries(definitions),
              (QStringList{QStringLiteral("groove  (3 notes, line 1)"), QStringLiteral("one  (1 note, line 3)"),
                           QStringLiteral("caf\u00e9  (0 notes, line 4)")}));
    EXPECT_EQ(definitionNotes(file, definitions[0]), QStringLiteral("48X,45,45"));
    EXPECT_EQ(definitionNotes(file, definitions[2]), QString());
}

TEST(RawDefinitionFile, NewBytesReplaceAddOrMakeTheFile)
{
    const QString header = QStringLiteral("' h\r\nSET TEMPO=90");
    const QByteArray file = "RAW [a]=1\nRAW [B]=2\n[a]\n";
    EXPECT_EQ(bytesWithDefinition(file, "b", QStringLiteral("48X,45"), header), "RAW [a]=1\nRAW [B]=48X,45\n[a]\n");
    EXPECT_EQ(bytesWithDefinition(file, "c", QStringLiteral("48X"), header), "RAW [a]=1\nRAW [B]=2\nRAW [c]=48X\n[a]\n");
    EXPECT_EQ(bytesWithDefinition(std::nullopt, "c", QStringLiteral("48X"), header),
              "' h\r\nSET TEMPO=90\r\nRAW [c]=48X\r\n[c]\r\n");
}

TEST(RawDefinitionFile, CaptionShowsTheNameTheFileAndAChange)
{
    const QString caption = QStringLiteral("Build RAW Patterns / Rudiments");
    EXPECT_EQ(editorCaption(caption, nullptr, QStringLiteral("48X")), caption);
    const OpenedDefinition opened{QStringLiteral("/home/me/Rock Beat.drum"), "groove", "", QStringLiteral("48X")};
    EXPECT_EQ(editorCaption(caption, &opened, QStringLiteral("48X")), caption + " - groove (Rock Beat.drum)");
    EXPECT_EQ(editorCaption(caption, &opened, QStringLiteral("48")), caption + " - *groove (Rock Beat.drum)");
}

TEST(RawDefinitionFile, WritesAreWholeAndKeepThePermissions)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mine.drum"));
    writeBytes(path, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    QString error;
    ASSERT_TRUE(writeDrumFile(path, "new\r\n", error)) << error.toStdString();
    EXPECT_EQ(readBytes(path), "new\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("mine.drum")});

    bool missing = false;
    EXPECT_EQ(readDrumFile(path, error, &missing), QByteArray("new\r\n"));
    EXPECT_FALSE(readDrumFile(folder.filePath(QStringLiteral("none.drum")), error, &missing));
    EXPECT_TRUE(missing);
    EXPECT_FALSE(readDrumFile(folder.path(), error, &missing));
    EXPECT_FALSE(missing);
    EXPECT_FALSE(writeDrumFile(folder.filePath(QStringLiteral("no/such/folder.drum")), "x", error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(RestartState, TravelsThroughAPrivateFileThatIsThenRemoved)
{
    QTemporaryDir folder;
    RestartState state;
    state.rawLine = QStringLiteral("48X,45,C7>B+D");
    state.testHeader = QStringLiteral("' h\r\nSET TEMPO=90");
    // A file name that is not UTF-8, and bytes of every kind.
    state.opened = OpenedDefinition{decodeNativePath("/tmp/latin1-\xe9.drum"), "caf\xE9",
                                    QByteArray("RAW [x]=1\r\n\0\xff", 14), QStringLiteral("48X")};
    EXPECT_EQ(restartStateFromBytes(restartStateBytes(state)), state);
    RestartState bare;
    bare.rawLine = QStringLiteral("11");
    EXPECT_EQ(restartStateFromBytes(restartStateBytes(bare)), bare);

    const QString file = writeRestartFile(state, folder.path());
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(file.startsWith(folder.path()));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(takeRestartFile(file), state);
    EXPECT_FALSE(QFile::exists(file));

    // A file that holds no state is left alone.
    const QString other = folder.filePath(QStringLiteral("notes.txt"));
    for (const QByteArray& bytes : {QByteArray("not json"), QByteArray("{\"line\":\"1\",\"header\":\"\"}"),
                                    QByteArray("{\"format\":\"gridcraft-restart-1\",\"line\":\"1\",\"header\":\"\","
                                               "\"opened\":{\"path\":\"!!\"}}")}) {
        writeBytes(other, bytes);
        EXPECT_EQ(takeRestartFile(other), std::nullopt);
        EXPECT_TRUE(QFile::exists(other));
    }

    EXPECT_EQ(restartCall(QStringLiteral("/opt/gridcraft"), file),
              (ProgramCall{QStringLiteral("/opt/gridcraft"), {QStringLiteral("--restore"), file}, QString(), false}));
}

} // namespace
