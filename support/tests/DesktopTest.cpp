/*
 * Checks the desktop layer the tools talk to: parsing of '|'-separated file filters, the box title
 * default, what ScriptedDesktop answers when a test queued no answer, and the real QtDesktop
 * dialogs. Each real-dialog test calls whenShown first, which arms a timer. The dialog's own modal
 * event loop then runs that timer, which answers the dialog as a user would while the Desktop call
 * waits. The call's return value is then checked.
 */
#include "support/ui/FileDialogFilter.h"
#include "support/ui/QtDesktop.h"
#include "support/testkit/ScriptedDesktop.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

TEST(FileDialogFilter, ProgramFilesShowExecutablesAndStarDotStarShowsAll)
{
    // Text and pattern alternate between the '|' marks. Here both "*.exe" and "*.*" map to the
    // pattern "*"; only the third field tells them apart, true for the first and false for the
    // second.
    const QList<FileDialogFilter> filters =
        parseFileDialogFilter(QStringLiteral("Program Files (*.exe)|*.exe|All Files (*.*)|*.*"));
    const QList<FileDialogFilter> expected = {
        {QStringLiteral("Program Files (*.exe)"), {QStringLiteral("*")}, true},
        {QStringLiteral("All Files (*.*)"), {QStringLiteral("*")}, false},
    };
    EXPECT_EQ(filters, expected);
    // Two patterns joined by ';' give one filter, and the trailing '|' with nothing after it adds
    // none.
    EXPECT_EQ(parseFileDialogFilter(QStringLiteral("Drums|*.drum;*.DRUM|")).size(), 1);
}

TEST(Desktop, BoxWithoutTitleCarriesTheProgramName)
{
    QCoreApplication::setApplicationName(QStringLiteral("Cuebench"));
    ScriptedDesktop desktop;
    // One queued answer: the first box takes Yes, and the second finds the queue empty and gets
    // No.
    desktop.boxAnswers = {BoxAnswer::Yes};
    EXPECT_EQ(desktop.messageBox(nullptr, QStringLiteral("Sure?"), QString(), BoxIcon::Question, BoxButtons::YesNo),
              BoxAnswer::Yes);
    EXPECT_EQ(desktop.messageBox(nullptr, QStringLiteral("Again?"), QStringLiteral("T"), BoxIcon::Question,
                                 BoxButtons::YesNo),
              BoxAnswer::No);
    ASSERT_EQ(desktop.boxes.size(), 2u);
    // The empty title was replaced by the application name set above; a given title is kept.
    EXPECT_EQ(desktop.boxes[0].title, QStringLiteral("Cuebench"));
    EXPECT_EQ(desktop.boxes[1].title, QStringLiteral("T"));
}

TEST(Desktop, ScriptedDesktopCancelsWhatItHasNoAnswerFor)
{
    ScriptedDesktop desktop;
    // With nothing queued, Save/Discard/Cancel gives Cancel, the list -1 and the save dialog an
    // empty name, yet each request is still recorded.
    EXPECT_EQ(desktop.messageBox(nullptr, QStringLiteral("Save?"), QStringLiteral("T"), BoxIcon::Warning,
                                 BoxButtons::SaveDiscardCancel),
              BoxAnswer::Cancel);
    EXPECT_EQ(desktop.chooseFromList(nullptr, QStringLiteral("T"), QStringLiteral("P"), {QStringLiteral("a")}, 0), -1);
    EXPECT_EQ(desktop.saveFileDialog(nullptr, QStringLiteral("F|*.f"), QStringLiteral("T"), QStringLiteral("/x")),
              QString());
    ASSERT_EQ(desktop.listChoices.size(), 1u);
    EXPECT_EQ(desktop.listChoices[0].entries, QStringList{QStringLiteral("a")});
    ASSERT_EQ(desktop.saveDialogs.size(), 1u);
    EXPECT_EQ(desktop.saveDialogs[0].initialFolder, QStringLiteral("/x"));
}

// The real dialogs, answered as a user would once they show.
class RealDesktop : public ::testing::Test {
protected:
    // Runs `answer` on the modal dialog once it is shown.
    static void whenShown(std::function<void(QWidget*)> answer)
    {
        // The timer has no parent; it removes itself with deleteLater once it has acted.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, answer] {
            // Polls each millisecond until a modal widget is active and visible, then stops first
            // so that answer runs only once.
            if (QWidget* dialog = QApplication::activeModalWidget(); dialog && dialog->isVisible()) {
                poll->stop();
                poll->deleteLater();
                answer(dialog);
            }
        });
        // The timer fires from the event loop the modal dialog runs, so whenShown must be called
        // before the blocking call.
        poll->start(1);
    }

    QtDesktop desktop;
};

TEST_F(RealDesktop, SaveDiscardCancelAnswersEachWay)
{
    struct Case {
        QMessageBox::StandardButton button; // NoButton: Escape
        BoxAnswer answer;
    };
    const Case cases[] = {
        {QMessageBox::Save, BoxAnswer::Save},
        {QMessageBox::Discard, BoxAnswer::Discard},
        {QMessageBox::Cancel, BoxAnswer::Cancel},
        {QMessageBox::NoButton, BoxAnswer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.button));
        // c is captured by reference; the lambda runs during the messageBox call below, while c is
        // still alive.
        whenShown([&c](QWidget* shown) {
            auto* box = qobject_cast<QMessageBox*>(shown);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), QStringLiteral("Keep it?"));
            EXPECT_EQ(box->standardButtons(), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            // Escape on this box answers Cancel, as its Cancel button does.
            if (c.button == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(c.button)->click();
        });
        EXPECT_EQ(desktop.messageBox(nullptr, QStringLiteral("Keep it?"), QStringLiteral("T"), BoxIcon::Warning,
                                     BoxButtons::SaveDiscardCancel),
                  c.answer);
    }
}

// A box with a button of its own: that button answers Action; OK, Escape
// and the close box answer as the box's own buttons do.
TEST_F(RealDesktop, ABoxsOwnButtonAnswersAction)
{
    const struct {
        const char* what;
        int press; // 0: the box's own button, 1: OK, 2: Escape
        BoxAnswer answer;
    } cases[] = {
        {"its own button", 0, BoxAnswer::Action},
        {"OK", 1, BoxAnswer::Ok},
        {"Escape", 2, BoxAnswer::Ok},
    };
    // Escape answers Ok, just as the OK button does.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        whenShown([&c](QWidget* shown) {
            auto* box = qobject_cast<QMessageBox*>(shown);
            ASSERT_NE(box, nullptr);
            QAbstractButton* own = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                // The extra button is found by its text, mnemonic included.
                if (button->text() == QStringLiteral("&Choose Sound Font..."))
                    own = button;
            }
            ASSERT_NE(own, nullptr);
            // Just two buttons: the box's own and OK.
            EXPECT_EQ(box->buttons().size(), 2);
            if (c.press == 0)
                own->click();
            else if (c.press == 1)
                box->button(QMessageBox::Ok)->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        MessageBoxRequest request{QStringLiteral("No sound font."), QStringLiteral("T"), BoxIcon::Warning};
        // Setting action adds the button; the fields before it are text, title and icon.
        request.action = QStringLiteral("&Choose Sound Font...");
        EXPECT_EQ(desktop.messageBox(nullptr, request), c.answer);
    }
}

TEST_F(RealDesktop, ChooseFromListGivesTheIndexOrMinusOne)
{
    const QStringList entries{QStringLiteral("one  (2 notes)"), QStringLiteral("two  (5 notes)"),
                              QStringLiteral("three  (1 note)")};
    whenShown([](QWidget* dialog) {
        auto* list = dialog->findChild<QComboBox*>();
        ASSERT_NE(list, nullptr);
        // The dialog opens on the index passed in, 1 here; choosing index 2 and accepting returns
        // 2.
        EXPECT_EQ(list->currentIndex(), 1);
        list->setCurrentIndex(2);
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(desktop.chooseFromList(nullptr, QStringLiteral("T"), QStringLiteral("Choose:"), entries, 1), 2);
    // Rejecting the dialog returns -1.
    whenShown([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(desktop.chooseFromList(nullptr, QStringLiteral("T"), QStringLiteral("Choose:"), entries, 0), -1);
}

TEST_F(RealDesktop, SaveFileDialogTakesANewNameAndAddsTheFiltersSuffix)
{
    QTemporaryDir folder;
    whenShown([](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
        // A name without a suffix: the returned path gets ".drum" from the first filter, giving
        // grooves.drum in the folder.
        files->selectFile(QStringLiteral("grooves"));
        static_cast<QDialog*>(files)->accept();
    });
    EXPECT_EQ(desktop.saveFileDialog(nullptr, QStringLiteral("Drum Files|*.drum|All Files|*"), QStringLiteral("T"),
                                     folder.path()),
              folder.filePath(QStringLiteral("grooves.drum")));
    // Rejecting returns an empty name.
    whenShown([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(desktop.saveFileDialog(nullptr, QStringLiteral("Drum Files|*.drum"), QStringLiteral("T"), folder.path()),
              QString());
}
