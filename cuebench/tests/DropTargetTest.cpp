// What a drop on the window lists: a folder, or a .drum file's folder with
// the file selected; by the bytes the file system uses.
#include "cuebench/core/DropTarget.h"
#include "support/NativePath.h"
#include "support/testkit/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DropTarget, FolderOrListedFileElseNothing)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("My Drums");
    QDir().mkpath(folder);
    writeBytes(folder + "/Groove.drum", "x");
    writeBytes(folder + "/notes.txt", "x");
    writeBytes(folder + "/.hidden.drum", "x");
    const QByteArray latin1 = encodeNativePath(folder) + "/latin1-\xe9.drum";
    writeBytes(decodeNativePath(latin1), "x");
    const auto local = [](const QString& path) { return QUrl::fromLocalFile(path); };

    EXPECT_EQ(dropTarget({local(folder)}), (DropTarget{folder, {}}));
    EXPECT_EQ(dropTarget({local(folder + "/")}), (DropTarget{folder, {}}));
    EXPECT_EQ(dropTarget({local(folder + "/Groove.drum")}), (DropTarget{folder, "Groove.drum"}));
    // A file manager sends a name that is not UTF-8 percent-encoded, byte by byte.
    QUrl encoded;
    encoded.setScheme("file");
    encoded.setPath(QString::fromLatin1(latin1.toPercentEncoding("/")), QUrl::TolerantMode);
    EXPECT_EQ(dropTarget({encoded}), (DropTarget{folder, "latin1-\xe9.drum"}));
    // The first that will do.
    EXPECT_EQ(dropTarget({local(folder + "/notes.txt"), local(folder + "/Groove.drum")}),
              (DropTarget{folder, "Groove.drum"}));
    for (const QUrl& url : {local(folder + "/notes.txt"), local(folder + "/.hidden.drum"),
                            local(folder + "/missing.drum"), QUrl("https://example.com/Groove.drum")})
        EXPECT_EQ(dropTarget({url}), std::nullopt) << url.toString().toStdString();
    EXPECT_EQ(dropTarget({}), std::nullopt);
}

} // namespace
