// The main window by keyboard and screen reader, and a window that
// resizes, remembers its place and fits the screen.
#include "support/testkit/AccessibleNames.h"
#include "cuebench/core/EditAndHelp.h"
#include "support/IniFile.h"
#include "cuebench/tests/RunnerFixture.h"
#include "cuebench/frmConfigure.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Every test starts from an ini written with the drums folder.
class Keyboard : public RunnerWindowTest {
protected:
    Keyboard() { folders.writeIni(folders.drumsFolder, "player"); }

    // Waits until the window is active, because the key clicks below go to the active window.
    frmMain& openActive()
    {
        open();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }
};

TEST_F(Keyboard, EnterOnTheListIsMakeAndPlay)
{
    folders.makeCompiler(kPrintSuccess);
    folders.makeDrumFile("a.drum");
    folders.makeDrumFile("Groove.drum");
    openActive();
    fileList()->setFocus();
    select("Groove.drum");
    QTest::keyClick(fileList(), Qt::Key_Return);
    // The compile must finish before the calls are counted, or the count could still be 0.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->isCompiling(); }, 30000));
    ASSERT_EQ(folders.compiler->calls().size(), 1u);
    EXPECT_EQ(folders.compiler->calls()[0].arguments.last(), folders.drumsFolder + "/Groove.drum");
    QTest::keyClick(fileList(), Qt::Key_Enter); // the keypad's
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return folders.compiler->calls().size() == 2 && !form->isCompiling(); }, 30000));
}

TEST_F(Keyboard, ShortcutsOfTheMenuCommands)
{
    folders.makeDrumFile("a.drum");
    FakeProgram opener(folders.root.filePath("opener"));
    desktop.standIns[kDocumentOpener] = opener.path();
    openActive();

    select("a.drum");
    QTest::keyClick(form.get(), Qt::Key_F5);
    EXPECT_TRUE(fileList()->selectedItems().isEmpty()); // Refresh List clears the selection

    QTest::keyClick(form.get(), Qt::Key_F1);
    // F1 starts the help viewer, and nothing else is started.
    EXPECT_EQ(desktop.started, std::vector<ProgramCall>{helpViewerCall(folders.compilerFolder)});

    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(desktop.folderDialogs.size(), 1u);
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(desktop.inputs.size(), 1u);

    // The ini now lacks "lastfolder", so the value checked after quitting must have been written
    // by Ctrl+Q.
    writeBytes(folders.paths.gsIniFile, "[program]\r\n");
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(iniLookup(readBytes(folders.paths.gsIniFile), "program", "lastfolder"), folders.drumsFolder);
}

TEST_F(Keyboard, CaptionsKeepTheirAccessKeysAndShortcutsAreShownInTheFolderMenu)
{
    open();
    // Object name of each menu command and the shortcut it must carry.
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"mnuMain", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"mnuRefresh", QKeySequence(Qt::Key_F5)},
        {"mnuHelp", QKeySequence(Qt::Key_F1)},
        {"mnuOpenFolder", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"mnuNewFile", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"mnuStop", QKeySequence(Qt::Key_Escape)},
    };
    for (const auto& [name, keys] : shortcuts)
        EXPECT_EQ(menuCommand(name)->shortcut(), keys) << name;
    // The access keys of the Folder menu and Export Audio are ones none of the seven commands has.
    QStringList keys;
    for (QAction* action : form->menuBar()->actions()) {
        const QString text = action->text();
        // The marker is the first "&" followed by a character other than "&". The letter after it,
        // upper-cased, is the access key, so "&Edit" gives "E".
        const qsizetype marker = text.indexOf(QRegularExpression("&[^&]"));
        ASSERT_GE(marker, 0) << text.toStdString();
        keys << text.mid(marker + 1, 1).toUpper();
    }
    // The ten menu bar entries in order, each with a different access key.
    EXPECT_EQ(keys, QStringList({"E", "M", "P", "S", "F", "R", "H", "T", "O", "X"}));
}

TEST_F(Keyboard, EveryFocusableControlHasANameForScreenReaders)
{
    folders.makeDrumFile("a.drum");
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(focusableControlsWithoutName(form.get()), QStringList());
    EXPECT_EQ(accessibleNameOf(fileList()), "Drum files");
    EXPECT_EQ(accessibleNameOf(resultsBox()), "Compiler output");
}

class WindowSize : public Keyboard {
protected:
    // A place in the window's own coordinates.
    QRect inWindow(const QWidget* widget) const
    {
        // The widget's top-left corner is mapped into the form's coordinates, keeping its size.
        return QRect(widget->mapTo(form.get(), QPoint(0, 0)), widget->size());
    }
};

TEST_F(WindowSize, DesignedSizeIsTheDefaultAndTheMinimum)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QWidget* area = form->centralWidget();
    // The central area starts at its designed 591x521, and the window is placed at 55,44.
    EXPECT_EQ(area->size(), QSize(591, 521));
    EXPECT_EQ(form->geometry().topLeft(), QPoint(55, 44));
    EXPECT_EQ(area->minimumSize(), QSize(591, 521));
    // The minimum equals the designed size, so shrinking the window to 300x200 leaves the area at
    // 591x521.
    form->resize(300, 200);
    EXPECT_EQ(area->size(), QSize(591, 521));
}

TEST_F(WindowSize, EnlargingGivesTheRoomToTheListAndTheResults)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QRect menu = inWindow(form->menuBar());
    const QRect label = inWindow(control<QLabel>("Label1"));
    const QRect list = inWindow(fileList());
    const QRect box = inWindow(resultsBox());

    // With 200 more in width and 150 more in height, the menu and label stay where they were. The
    // list only widens by 200; the results box gains 200 in width and 150 in height. The wait is
    // on the box height because the layout follows the resize through the event loop.
    form->resize(form->width() + 200, form->height() + 150);
    ASSERT_TRUE(QTest::qWaitFor([&] { return resultsBox()->height() == box.height() + 150; }, 10000));
    EXPECT_EQ(inWindow(form->menuBar()).topLeft(), menu.topLeft());
    EXPECT_EQ(inWindow(control<QLabel>("Label1")).topLeft(), label.topLeft());
    EXPECT_EQ(inWindow(fileList()), list.adjusted(0, 0, 200, 0));
    EXPECT_EQ(inWindow(resultsBox()), box.adjusted(0, 0, 200, 150));
    EXPECT_EQ(control<QLabel>("Label1")->width(), label.width() + 200);
}

TEST_F(WindowSize, SizeAndPlaceAreKeptBetweenRuns)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->setGeometry(QRect(80, 60, 700, 600));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->geometry() == QRect(80, 60, 700, 600); }, 10000));
    form->close();
    // Destroying the form makes the second open() read the stored size and place, not the live
    // window's.
    form.reset();

    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->geometry(), QRect(80, 60, 700, 600));
}

// Run also on a 1920x1080 screen at a scale factor of 2 (the ctest case
// CuebenchFitsAScaledScreen).
TEST_F(WindowSize, MainWindowAndSetupFitTheScreen)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QRect screen = form->screen()->availableGeometry();
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == "2") {
        // At scale factor 2, a 1920x1080 screen is 960x540 in logical units.
        EXPECT_EQ(form->screen()->geometry().size(), QSize(960, 540));
    }
    EXPECT_TRUE(screen.contains(form->frameGeometry())) << form->frameGeometry().height();
    // Every control can still be reached: the results box keeps some lines.
    EXPECT_GE(resultsBox()->height(), 60);

    bool checked = false;
    // The timer fires only while events are processed. `checked` being true after choose() returns
    // shows it ran while the setup window was open, and reject() closes that window.
    QTimer::singleShot(0, form.get(), [&] {
        auto* setup = form->findChild<frmConfigure*>();
        // No setup window yet: `checked` stays false and the test fails.
        if (!setup)
            return;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(setup));
        EXPECT_TRUE(screen.contains(setup->frameGeometry()));
        checked = true;
        setup->reject();
    });
    choose("mnuSetup");
    EXPECT_TRUE(checked);
}

} // namespace
