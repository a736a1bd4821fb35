// The box both tools show when Play finds no sound font: OK, or "Choose
// Sound Font...", a file dialog for .sf2 and .sf3 files, the chosen font kept
// as the user's setting; a file that is no sound font is said, and the
// choice offered again.
#include "support/ui/SoundFontChooser.h"

#include "playback/SoundFont.h"
#include "support/testkit/ScriptedDesktop.h"
#include "support/testkit/TestFiles.h"
#include "support/ui/FileDialogFilter.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// SetUp writes one RIFF file with the "sfbk" form, one RIFF file without it, and a folder named
// like a font. TearDown clears the setting so no test leaves a font chosen for the next.
class SoundFontChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeBytes(font, QByteArray("RIFF\x10\0\0\0sfbkLIST", 16));
        writeBytes(notes, "RIFF notes, no sound font");
        QDir(folder.path()).mkdir(QStringLiteral("folder.sf2"));
    }
    void TearDown() override { setSoundFontSetting(QString()); }

    QTemporaryDir folder;
    // Members are built in declaration order, so `folder` exists before these paths are taken from
    // it.
    const QString font = folder.filePath(QStringLiteral("My Kit.sf2"));
    const QString notes = folder.filePath(QStringLiteral("notes.sf2"));
};

TEST_F(SoundFontChoice, AChosenFontIsKeptAndReturnedElseNothingChanges)
{
    // `answers` are given to the boxes in turn and `files` to the file dialogs in turn. `boxes` is
    // how many boxes should appear.
    const struct {
        const char* what;
        std::vector<BoxAnswer> answers;
        QStringList files;
        QString chosen;
        std::size_t boxes;
    } cases[] = {
        {"OK", {BoxAnswer::Ok}, {}, "", 1},
        {"the dialog cancelled", {BoxAnswer::Action}, {""}, "", 1},
        {"a font", {BoxAnswer::Action}, {"My Kit.sf2"}, "My Kit.sf2", 1},
        {"no font, then OK", {BoxAnswer::Action, BoxAnswer::Ok}, {"notes.sf2"}, "", 2},
        {"no font, then a font", {BoxAnswer::Action, BoxAnswer::Action}, {"notes.sf2", "My Kit.sf2"}, "My Kit.sf2", 2},
        {"a folder", {BoxAnswer::Action, BoxAnswer::Ok}, {"folder.sf2"}, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so an earlier case's chosen font cannot be mistaken for this
        // one's.
        setSoundFontSetting(QString());
        ScriptedDesktop desktop;
        desktop.boxAnswers.assign(c.answers.begin(), c.answers.end());
        for (const QString& file : c.files)
            desktop.fileAnswers.push_back(file.isEmpty() ? QString() : folder.filePath(file));
        const QString chosen =
            offerSoundFontChoice(desktop, nullptr, QStringLiteral("No sound font."), QStringLiteral("Play"));
        // When nothing is chosen, both the return value and the setting must be a null QString.
        const QString expected = c.chosen.isEmpty() ? QString() : folder.filePath(c.chosen);
        EXPECT_EQ(chosen, expected);
        EXPECT_EQ(soundFontSetting(), expected);
        ASSERT_EQ(desktop.boxes.size(), c.boxes);
        // Every case's first box is this warning, with OK and the action to choose a font.
        const MessageBoxRequest first{QStringLiteral("No sound font."), QStringLiteral("Play"), BoxIcon::Warning,
                                      BoxButtons::Ok, QStringLiteral("&Choose Sound Font...")};
        EXPECT_EQ(desktop.boxes[0], first);
        if (c.boxes > 1) {
            // What is wrong with the file, and the same offer.
            EXPECT_TRUE(desktop.boxes[1].text.contains(folder.filePath(c.files[0])))
                << desktop.boxes[1].text.toStdString();
            EXPECT_EQ(desktop.boxes[1].action, first.action);
        }
        // The first filter of every dialog opened must offer exactly .sf2 and .sf3.
        for (const ScriptedDesktop::FileDialog& dialog : desktop.fileDialogs) {
            const QList<FileDialogFilter> filters = parseFileDialogFilter(dialog.filter);
            ASSERT_FALSE(filters.isEmpty());
            EXPECT_EQ(filters[0], (FileDialogFilter{QStringLiteral("Sound fonts"), {"*.sf2", "*.sf3"}}));
            EXPECT_EQ(dialog.title, QStringLiteral("Choose Sound Font"));
        }
    }
}

TEST_F(SoundFontChoice, TheDialogOpensBesideTheFontChosenBefore)
{
    setSoundFontSetting(font);
    ScriptedDesktop desktop;
    // There is no file answer, so the dialog gives nothing back and the earlier setting must stay.
    desktop.boxAnswers = {BoxAnswer::Action};
    offerSoundFontChoice(desktop, nullptr, QStringLiteral("The sound font could not be loaded."),
                         QStringLiteral("Play"));
    ASSERT_EQ(desktop.fileDialogs.size(), 1u);
    // The dialog starts in the folder of the font set before.
    EXPECT_EQ(desktop.fileDialogs[0].initialFolder, folder.path());
    EXPECT_EQ(soundFontSetting(), font); // cancelled: kept
}

} // namespace
