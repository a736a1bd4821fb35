// The builder's side of a .drum file without a window: the list entries,
// the file's new bytes, the caption, reading and writing the file, and the
// state handed to the next start.
#include "gridcraft/core/RawDefinitionFile.h"
#include "gridcraft/core/RestartState.h"
#include "support/NativePath.h"
#include "support/testkit/TestFiles.h"
#include "support/TextUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the builder's handling of a .drum file with no window involved: reading its RAW
// definitions into list entries and notes, the bytes a save produces, the window caption, and
// reading and writing the file itself. It also checks the restart state handed to the next start:
// its byte form, the private file it travels in, and which handed-over paths are refused. The file
// helpers and restart helpers are tested on their own. Files come from QTemporaryDir, so each test
// starts from an empty folder.
TEST(RawDefinitionFile, ListEntriesNameEachDefinitionWithItsNotes)
{
    const QByteArray file = "RAW [groove]=48X,45,45\r\n' c\r\nRAW [one]=11\r\nRAW [caf\xE9]=\r\n";
    const std::vector<RawDefinition> definitions = findRawDefinitions(byteView(file));
    EXPECT_EQ(definitionEntries(definitions),
              (QStringList{QStringLiteral("groove  (3 notes, line 1)"), QStringLiteral("one  (1 note, line 3)"),
                           QStringLiteral("caf\u00e9  (0 notes, line 4)")}));
    EXPECT_EQ(definitionNotes(file, definitions[0]), QStringLiteral("48X,45,45"));
    // An empty definition gives a null QString, not the text of the next line.
    EXPECT_EQ(definitionNotes(file, definitions[2]), QString());
}

TEST(RawDefinitionFile, NewBytesReplaceAddOrMakeTheFile)
{
    const QString header = QStringLiteral("' h\r\nSET TEMPO=90");
    const QByteArray file = "RAW [a]=1\nRAW [B]=2\n[a]\n";
    // The name "b" finds "[B]": the name is matched regardless of case, and the file keeps its own
    // spelling and its LF line ends.
    EXPECT_EQ(bytesWithDefinition(file, "b", QStringLiteral("48X,45"), header), "RAW [a]=1\nRAW [B]=48X,45\n[a]\n");
    // A new name is added after the last RAW line and before the "[a]" line that calls it, again
    // with LF.
    EXPECT_EQ(bytesWithDefinition(file, "c", QStringLiteral("48X"), header),
              "RAW [a]=1\nRAW [B]=2\nRAW [c]=48X\n[a]\n");
    // With no file, the header, the definition and a line calling it are joined with CRLF.
    EXPECT_EQ(bytesWithDefinition(std::nullopt, "c", QStringLiteral("48X"), header),
              "' h\r\nSET TEMPO=90\r\nRAW [c]=48X\r\n[c]\r\n");
}

TEST(RawDefinitionFile, CaptionShowsTheNameTheFileAndAChange)
{
    const QString caption = QStringLiteral("Build RAW Patterns / Rudiments");
    // With nothing opened, the caption stays as it is.
    EXPECT_EQ(editorCaption(caption, nullptr, QStringLiteral("48X")), caption);
    const OpenedDefinition opened{QStringLiteral("/home/me/Rock Beat.drum"), "groove", fileDigest(""),
                                  QStringLiteral("48X")};
    // Only the file's name is shown, not its folder.
    EXPECT_EQ(editorCaption(caption, &opened, QStringLiteral("48X")), caption + " - groove (Rock Beat.drum)");
    // Notes that differ from those stored when the file was opened ("48X") mark the name with an
    // asterisk.
    EXPECT_EQ(editorCaption(caption, &opened, QStringLiteral("48")), caption + " - *groove (Rock Beat.drum)");
}

TEST(RawDefinitionFile, WritesAreWholeAndKeepThePermissions)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mine.drum"));
    writeBytes(path, "old");
    // The mode is set before writing so the test can see that the rewrite keeps it.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    QString error;
    ASSERT_TRUE(writeDrumFile(path, "new\r\n", error)) << error.toStdString();
    EXPECT_EQ(readBytes(path), "new\r\n");
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Only the one file is left in the folder, so a write leaves nothing else behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("mine.drum")});

    bool missing = false;
    EXPECT_EQ(readDrumFile(path, error, &missing), QByteArray("new\r\n"));
    // A missing file sets the flag. A folder also fails to read, but clears the flag, so callers
    // can tell the two apart.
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
                                    fileDigest(QByteArray("RAW [x]=1\r\n\0\xff", 14)), QStringLiteral("48X")};
    EXPECT_EQ(restartStateFromBytes(restartStateBytes(state)), state);
    // A state with an empty header and nothing opened must come back the same.
    RestartState bare;
    bare.rawLine = QStringLiteral("11");
    EXPECT_EQ(restartStateFromBytes(restartStateBytes(bare)), bare);

    const QString file = writeRestartFile(state, folder.path());
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(file.startsWith(folder.path()));
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    // The written file is readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(takeRestartFile(file, folder.path()), state);
    // Taking the state removes the file it came from.
    EXPECT_FALSE(QFile::exists(file));

    // A file that holds no state is left alone.
    const QString other = folder.filePath(QStringLiteral("notes.txt"));
    // Each is refused: bytes that are not JSON, JSON with no format field, and an opened path of
    // "!!". In every case the file is kept.
    for (const QByteArray& bytes : {QByteArray("not json"), QByteArray("{\"line\":\"1\",\"header\":\"\"}"),
                                    QByteArray("{\"format\":\"gridcraft-restart-2\",\"line\":\"1\",\"header\":\"\","
                                               "\"opened\":{\"path\":\"!!\"}}")}) {
        writeBytes(other, bytes);
        EXPECT_EQ(takeRestartFile(other, folder.path()), std::nullopt);
        EXPECT_TRUE(QFile::exists(other));
    }

    // The next start is called with --restore and the state file; the other two fields stay empty
    // and false.
    EXPECT_EQ(restartCall(QStringLiteral("/opt/gridcraft"), file),
              (ProgramCall{QStringLiteral("/opt/gridcraft"), {QStringLiteral("--restore"), file}, QString(), false}));
}

// The command line is anyone's to write: only a plain file of a sensible
// size in the user's private folder is taken as a handed-over state, and
// nothing else is read or removed.
TEST(RestartState, OnlyAFileInThePrivateFolderIsTaken)
{
    QTemporaryDir home;
    const QString privateFolder = home.filePath(QStringLiteral("gridcraft-0"));
    ASSERT_TRUE(makePrivateFolder(privateFolder));
    // A state with no header and nothing opened, written in full further down.
    const RestartState state{QStringLiteral("48X"), QString(), std::nullopt};
    const QByteArray bytes = restartStateBytes(state);
    const auto native = [](const QString& path) { return QFile::encodeName(path).toStdString(); };

    struct Case {
        const char* what;
        std::function<QString()> make; // the path handed over
    };
    const Case cases[] = {
        {"outside the folder",
         [&] {
             writeBytes(home.filePath(QStringLiteral("state.json")), bytes);
             return home.filePath(QStringLiteral("state.json"));
         }},
        {"a link in the folder to a state outside it",
         [&] {
             writeBytes(home.filePath(QStringLiteral("elsewhere.json")), bytes);
             const QString link = QDir(privateFolder).filePath(QStringLiteral("link.json"));
             EXPECT_EQ(::symlink(native(home.filePath(QStringLiteral("elsewhere.json"))).c_str(), native(link).c_str()),
                       0);
             return link;
         }},
        {"larger than any state",
         [&] {
             const QString big = QDir(privateFolder).filePath(QStringLiteral("big.json"));
             // Padding by the full limit puts the file over it, however long the state's own bytes
             // are.
             writeBytes(big, bytes + QByteArray(kMaxRestartStateBytes, ' '));
             return big;
         }},
        {"a FIFO (reading it would wait for ever)",
         [&] {
             const QString fifo = QDir(privateFolder).filePath(QStringLiteral("fifo.json"));
             EXPECT_EQ(::mkfifo(native(fifo).c_str(), 0600), 0);
             return fifo;
         }},
        {"a folder",
         [&] {
             QDir(privateFolder).mkdir(QStringLiteral("dir.json"));
             return QDir(privateFolder).filePath(QStringLiteral("dir.json"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.make();
        EXPECT_EQ(takeRestartFile(path, privateFolder), std::nullopt);
        // A link is checked with isSymLink as well, so every case must leave its path in place.
        EXPECT_TRUE(QFileInfo(path).exists() || QFileInfo(path).isSymLink());
    }

    // A folder others may enter is no private folder: not used, not taken from.
    const QString open = home.filePath(QStringLiteral("open"));
    ASSERT_TRUE(makePrivateFolder(open));
    const QString inOpen = writeRestartFile(state, open);
    ASSERT_FALSE(inOpen.isEmpty());
    // The folder is opened up only after the state is written, so refusing it rests on the mode
    // alone.
    ASSERT_EQ(::chmod(native(open).c_str(), 0755), 0);
    EXPECT_EQ(takeRestartFile(inOpen, open), std::nullopt);
    // Once open, the folder is not written to either.
    EXPECT_TRUE(writeRestartFile(state, open).isEmpty());
    // A link to a private folder is not one either.
    const QString linked = home.filePath(QStringLiteral("linked"));
    ASSERT_EQ(::symlink(native(privateFolder).c_str(), native(linked).c_str()), 0);
    // A link is refused even though the folder it points to is private.
    EXPECT_FALSE(makePrivateFolder(linked));

    // The one that is taken.
    const QString good = writeRestartFile(state, privateFolder);
    EXPECT_EQ(takeRestartFile(good, privateFolder), state);
}

TEST(RestartState, ARestoredDefinitionMustBeARegularDrumFile)
{
    QTemporaryDir folder;
    writeBytes(folder.filePath(QStringLiteral("a.drum")), "RAW [a]=1\r\n");
    writeBytes(folder.filePath(QStringLiteral("notes.txt")), "RAW [a]=1\r\n");
    QDir(folder.path()).mkdir(QStringLiteral("folder.drum"));
    // The link's target is relative, so it resolves inside the temporary folder.
    ASSERT_EQ(::symlink("a.drum", QFile::encodeName(folder.filePath(QStringLiteral("link.DRUM"))).constData()), 0);
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"a.drum", true}, {"link.DRUM", true}, {"notes.txt", false}, {"folder.drum", false}, {"missing.drum", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isRegularDrumFile(folder.filePath(QLatin1String(c.name))), c.accepted) << c.name;
    // A device file is refused, even though it exists and can be read.
    EXPECT_FALSE(isRegularDrumFile(QStringLiteral("/dev/null")));
}

} // namespace
