// The Folder menu and the list that follows its folder, in the real window:
// Open Folder, recent folders, drops, files made and removed outside, and
// New Pattern File.
#include "support/IniFile.h"
#include "support/NativePath.h"
#include "cuebench/core/NewPatternFile.h"
#include "cuebench/tests/RunnerFixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class FolderCommands : public RunnerWindowTest {
protected:
    // The INI is written in the constructor, so it already names the drums folder when a test
    // calls open() and the window reads it.
    FolderCommands() { folders.writeIni(folders.drumsFolder, "player"); }

    // Creates the folder under the temporary root and gives each listed file a one-line RAW body;
    // mkpath also succeeds when the folder already exists.
    QString makeFolder(const QString& name, const QStringList& drumFiles = {}) const
    {
        const QString folder = folders.root.filePath(name);
        QDir().mkpath(folder);
        for (const QString& file : drumFiles)
            writeBytes(folder + "/" + file, "RAW [x]=1\r\n");
        return folder;
    }

    // Names in row order, so comparing this list also checks the order the window sorts them in.
    QStringList listed() const
    {
        QStringList names;
        for (int row = 0; row < fileList()->count(); ++row)
            names << shownName(fileList()->item(row));
        return names;
    }

    // An empty string stands for no selection; with several items selected, only the first counts.
    QString selectedName() const
    {
        const QList<QListWidgetItem*> selected = fileList()->selectedItems();
        return selected.isEmpty() ? QString() : shownName(selected.first());
    }

    // Read from the INI on disk rather than asked of the window, so a test can tell whether the
    // folder was written at once or only on close.
    std::optional<QString> storedLastFolder() const
    {
        return iniLookup(readBytes(folders.paths.gsIniFile), "program", "lastfolder");
    }

    // The recent-folder commands of the Folder menu, in menu order.
    QStringList recentCommands() const
    {
        QStringList shown;
        for (QAction* action : control<QMenu>("mnuFolder")->actions()) {
            // Matched by object name, and the folder is taken from the action's data, because the
            // text carries an "&N  " prefix and doubled ampersands.
            if (action->objectName() == "mnuRecentFolder")
                shown << action->data().toString();
        }
        return shown;
    }

    void chooseRecent(const QString& folder) const
    {
        for (QAction* action : control<QMenu>("mnuFolder")->actions()) {
            if (action->objectName() == "mnuRecentFolder" && action->data().toString() == folder) {
                action->trigger();
                return;
            }
        }
        // ADD_FAILURE rather than ASSERT: the test goes on and fails again on its own checks of
        // the list.
        ADD_FAILURE() << "no recent folder " << folder.toStdString();
    }

    // Sends a drag-enter and then a drop at the window's centre; the drop is sent only when the
    // enter was accepted, as a refused drag never drops.
    void drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = form->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        dropAccepted = enter.isAccepted();
        if (!dropAccepted)
            return;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &dropped);
    }

    // Set by each drop() from the drag-enter; tests read it to see whether the window took the
    // URLs.
    bool dropAccepted = false;
};

TEST_F(FolderCommands, OpenFolderListsItAndWritesLastFolderAtOnce)
{
    folders.makeDrumFile("Old.drum");
    const QString mine = makeFolder("My Drums", {"b.drum", "A.drum"});
    open();
    // The scripted dialog answers with this folder once; the answers are used up by the first Open
    // Folder.
    desktop.folderAnswers = {mine};
    choose("mnuOpenFolder");
    ASSERT_EQ(desktop.folderDialogs.size(), 1u);
    EXPECT_EQ(desktop.folderDialogs[0].title, "Open Folder");
    EXPECT_EQ(desktop.folderDialogs[0].initialFolder, folders.drumsFolder);
    // The files were made b.drum then A.drum, so this order is the list's sorting, not creation
    // order.
    EXPECT_EQ(listed(), QStringList({"A.drum", "b.drum"}));
    EXPECT_EQ(storedLastFolder(), mine); // before any close
    select("A.drum");
    EXPECT_EQ(form->selectedFile(), mine + "/A.drum");

    // Cancelled: nothing changes. Closing writes the folder again.
    choose("mnuOpenFolder");
    EXPECT_EQ(listed(), QStringList({"A.drum", "b.drum"}));
    // The stored folder is wiped first, so the check after close proves that closing writes it
    // again.
    writeBytes(folders.paths.gsIniFile, "[program]\r\n");
    form->close();
    EXPECT_EQ(storedLastFolder(), mine);
}

TEST_F(FolderCommands, AnOpenedFolderThatCannotBeSavedIsListedAndReported)
{
    const QString mine = makeFolder("Mine", {"a.drum"});
    open();
    // A folder where BEATSMITH.INI was: no writer can replace it, not even root.
    ASSERT_TRUE(QFile::remove(folders.paths.gsIniFile));
    ASSERT_TRUE(QDir().mkpath(folders.paths.gsIniFile));
    desktop.folderAnswers = {mine};
    choose("mnuOpenFolder");
    EXPECT_EQ(listed(), QStringList({"a.drum"}));
    EXPECT_TRUE(resultsBox()->toPlainText().contains(mine + " is listed but could not be saved as the last folder in "
                                                     + folders.paths.gsIniFile + ": "))
        << resultsBox()->toPlainText().toStdString();
    // The failure goes only to the results box; no message box interrupts the open.
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(FolderCommands, RecentFoldersNewestFirstAtMostEightEachAMenuCommand)
{
    open();
    EXPECT_EQ(recentCommands(), QStringList{folders.drumsFolder}); // the folder listed at start
    QStringList chosen;
    // Nine folders after the starting one; prepend keeps chosen newest first, so chosen[0] is Set
    // 9 and chosen[7] is Set 2.
    for (int i = 1; i <= 9; ++i) {
        chosen.prepend(makeFolder(QString("Set %1 & more").arg(i), {QString("song%1.drum").arg(i)}));
        desktop.folderAnswers = {chosen.first()};
        choose("mnuOpenFolder");
    }
    // With at most eight kept, Set 1 and the starting drums folder both fall off the end.
    EXPECT_EQ(recentCommands(), chosen.mid(0, 8));
    // A path's "&" is shown, not taken for an access key; the number is the key.
    EXPECT_TRUE(control<QMenu>("mnuFolder")->actions().last()->text().startsWith("&8  "));
    EXPECT_TRUE(control<QMenu>("mnuFolder")->actions().last()->text().endsWith("Set 2 && more"));

    // chosen[5] is Set 4 (Set 9 down to Set 4 at index 5), which holds only song4.drum.
    chooseRecent(chosen[5]);
    EXPECT_EQ(listed(), QStringList{"song4.drum"});
    EXPECT_EQ(storedLastFolder(), chosen[5]);
    EXPECT_EQ(recentCommands().first(), chosen[5]);

    // Kept for the next run, which lists the folder last chosen.
    const QStringList recent = recentCommands();
    // Destroying the window and opening a new one shows the list is read back from what was
    // stored, not kept in memory.
    form.reset();
    open();
    EXPECT_EQ(recentCommands(), recent);
}

TEST_F(FolderCommands, RecentFolderThatIsGoneIsSaidAndDropped)
{
    const QString gone = makeFolder("Gone", {"x.drum"});
    open();
    desktop.folderAnswers = {gone};
    choose("mnuOpenFolder");
    desktop.folderAnswers = {folders.drumsFolder};
    choose("mnuOpenFolder");
    // The folder is removed while it sits second in the recent list but is not the one listed.
    ASSERT_TRUE(QDir(gone).removeRecursively());
    chooseRecent(gone);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, "The folder " + gone + " is not there any more.");
    EXPECT_EQ(recentCommands(), QStringList{folders.drumsFolder});
    // Choosing a gone folder leaves the stored last folder as it was.
    EXPECT_EQ(storedLastFolder(), folders.drumsFolder);
}

TEST_F(FolderCommands, DroppedFolderIsListedAndADroppedFileSelected)
{
    const QString mine = makeFolder("Dropped", {"a.drum", "Groove.drum", "notes.txt"});
    // A name with a byte that is not UTF-8 on its own, written through decodeNativePath so the
    // selection can be compared byte for byte later.
    const QByteArray latin1 = encodeNativePath(mine) + "/latin1-\xe9.drum";
    writeBytes(decodeNativePath(latin1), "x");
    open();

    drop({QUrl::fromLocalFile(mine)});
    EXPECT_TRUE(dropAccepted);
    // Three of the four files: the two drum files and the Latin-1 one; notes.txt is not listed.
    EXPECT_EQ(listed().size(), 3);
    EXPECT_EQ(storedLastFolder(), mine);
    // Dropping a folder lists it but selects nothing.
    EXPECT_EQ(selectedName(), "");

    drop({QUrl::fromLocalFile(mine + "/Groove.drum")});
    EXPECT_EQ(selectedName(), "Groove.drum");
    // The URL carries the raw bytes percent-encoded, "/" left as is, so the drop names the file by
    // its bytes rather than a UTF-8 form.
    QUrl encoded("file://" + QString::fromLatin1(latin1.toPercentEncoding("/")), QUrl::TolerantMode);
    drop({encoded});
    EXPECT_EQ(encodeNativePath(form->selectedFile()), latin1);

    // Anything else is not taken.
    drop({QUrl::fromLocalFile(mine + "/notes.txt")});
    // The text file is refused at drag-enter, so no drop is sent and the last folder stays.
    EXPECT_FALSE(dropAccepted);
    EXPECT_EQ(storedLastFolder(), mine);
}

TEST_F(FolderCommands, ListFollowsFilesMadeAndRemovedOutsideKeepingSelectionAndView)
{
    // Sixty files, song 10 to song 69, enough to scroll the list.
    for (int i = 10; i < 70; ++i)
        folders.makeDrumFile(QString("song %1.drum").arg(i));
    open();
    select("song 50.drum");
    fileList()->scrollToItem(fileList()->item(40), QAbstractItemView::PositionAtTop);
    const int scrolled = fileList()->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    // The item at (1, 1) of the viewport is the top row in view, here row 40.
    const QString top = shownName(fileList()->itemAt(1, 1));

    // Sorted before everything in view.
    folders.makeDrumFile("a new one.drum");
    // The folder watch reports asynchronously, so each change is waited for, up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed().contains("a new one.drum"); }, 10000));
    // "a new one.drum" sorts before every "song" file, so it lands above the view, yet the top row
    // in view must stay the same.
    EXPECT_EQ(listed().indexOf("a new one.drum"), 0);
    EXPECT_EQ(selectedName(), "song 50.drum");
    EXPECT_EQ(shownName(fileList()->itemAt(1, 1)), top);

    // Removing song 10, also above the view, must likewise leave the selection and the top row in
    // place.
    ASSERT_TRUE(QFile::remove(folders.drumsFolder + "/song 10.drum"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listed().contains("song 10.drum"); }, 10000));
    EXPECT_EQ(selectedName(), "song 50.drum");
    EXPECT_EQ(shownName(fileList()->itemAt(1, 1)), top);

    // A file written anew shows its new size; others are not touched.
    writeBytes(folders.drumsFolder + "/song 50.drum", QByteArray(1234, 'x'));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return fileList()->selectedItems().first()->text().contains("\t1234 Bytes\t"); }, 10000));
    // Sixty again: one file added, one removed, and the rewrite changed an entry rather than
    // adding one.
    EXPECT_EQ(listed().size(), 60);
}

TEST_F(FolderCommands, NewPatternFileWritesTheStarterSelectsItAndEditsIt)
{
    FakeProgram editor(folders.root.filePath("editor"));
    writeBytes(folders.paths.gsIniFile, "[program]\r\ntexteditor=\"" + editor.path().toUtf8()
                                            + "\"\r\nlastfolder=" + folders.drumsFolder.toUtf8() + "\r\n");
    folders.makeDrumFile("Old.drum");
    open();
    // With reallyStart the desktop actually runs the fake editor, so its calls can be counted.
    desktop.reallyStart = true;
    // The blanks around the typed name are dropped, giving "My Groove.drum".
    desktop.inputAnswers = {"  My Groove "};
    choose("mnuNewFile");
    ASSERT_EQ(desktop.inputs.size(), 1u);
    EXPECT_EQ(desktop.inputs[0].title, "New Pattern File");
    EXPECT_EQ(desktop.inputs[0].prompt, kNewPatternPrompt);
    EXPECT_EQ(desktop.inputs[0].defaultText, "");
    const QString made = folders.drumsFolder + "/My Groove.drum";
    EXPECT_EQ(readBytes(made), starterPatternBytes());
    EXPECT_EQ(selectedName(), "My Groove.drum");
    ASSERT_TRUE(editor.waitForCalls(1));
    // The editor gets the new file's full path as its only argument.
    EXPECT_EQ(editor.calls()[0].arguments, QStringList{made});
    EXPECT_TRUE(desktop.boxes.empty());
    // The folder watch reports it too, and it stays one entry: once a file
    // made after it is listed, its report has come.
    folders.makeDrumFile("zz marker.drum");
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed().contains("zz marker.drum"); }, 10000));
    EXPECT_EQ(listed(), QStringList({"My Groove.drum", "Old.drum", "zz marker.drum"}));
}

TEST_F(FolderCommands, NewPatternFileRefusesNamesThatExistOrCannotBeFilesAndAsksAgain)
{
    writeBytes(folders.paths.gsIniFile,
               "[program]\r\ntexteditor=true\r\nlastfolder=" + folders.drumsFolder.toUtf8() + "\r\n");
    folders.makeDrumFile("Old.drum");
    open();
    const QByteArray before = readBytes(folders.drumsFolder + "/Old.drum");
    // The first three names are refused in turn and the fourth is made.
    desktop.inputAnswers = {"Old", "a/b", ".hidden", "Fine"};
    choose("mnuNewFile");
    ASSERT_EQ(desktop.boxes.size(), 3u);
    EXPECT_EQ(desktop.boxes[0],
              (MessageBoxRequest{folders.drumsFolder + "/Old.drum already exists. Choose another name.",
                                 "New Pattern File", BoxIcon::Warning, BoxButtons::Ok}));
    EXPECT_TRUE(desktop.boxes[1].text.startsWith("A file name cannot hold \"/\""));
    EXPECT_TRUE(desktop.boxes[2].text.startsWith("A name starting with \".\""));
    // Each time asked again with what was typed.
    ASSERT_EQ(desktop.inputs.size(), 4u);
    EXPECT_EQ(desktop.inputs[1].defaultText, "Old");
    EXPECT_EQ(desktop.inputs[3].defaultText, ".hidden");
    EXPECT_EQ(readBytes(folders.drumsFolder + "/Old.drum"), before);
    EXPECT_EQ(readBytes(folders.drumsFolder + "/Fine.drum"), starterPatternBytes());
    // The refused "a/b" must not have made a folder "a" on the way.
    EXPECT_FALSE(QFile::exists(folders.drumsFolder + "/a"));
    EXPECT_EQ(selectedName(), "Fine.drum");
}

} // namespace
