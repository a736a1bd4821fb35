// A RAW definition of a user's .drum file opened, edited and saved back
// through the real window: only the definition's notes change, every other
// byte stays; Save As, names, a file changed on disk, unsaved changes.
#include "gridcraft/tests/CommandWindowFixture.h"
#include "gridcraft/core/FileCommands.h"
#include "support/NativePath.h"
#include "gridcraft/core/NoteColumn.h"
#include "gridcraft/core/RawLine.h"
#include "gridcraft/core/RestartState.h"
#include "support/testkit/TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

namespace {

// Tests compare whole files with this text byte for byte. Its CR LF endings, the comment and tempo
// lines, the trailing "; [intro]" on groove and the play line must all survive a save. The
// lowercase token in groove is read back as 48X.
const QByteArray kThreeDefinitions = "' my grooves\r\n"
                                     "SET TEMPO=90\r\n"
                                     "RAW [intro]=48X,45\r\n"
                                     "RAW [groove]=48x,45,45,48X ; [intro]\r\n"
                                     "RAW [fill]=C7>B+D\r\n"
                                     "[intro][groove][fill]\r\n";

// SetUp points the ini's lastfolder at the drums folder before open(), so the first file dialog
// starts there.
class OpenSave : public CommandWindow {
protected:
    void SetUp() override
    {
        writeBytes(folder.filePath(QStringLiteral("BEATSMITH.INI")),
                   "[program]\r\nlastfolder=" + drums.path().toUtf8() + "\r\n");
        open();
    }
    // Writes a drum file into the drums folder and returns its path.
    QString drumFile(const char* name, const QByteArray& bytes)
    {
        const QString path = drums.filePath(QLatin1String(name));
        writeBytes(path, bytes);
        return path;
    }
    // Ctrl+O answered with the file and the entry of the list.
    void openThrough(const QString& path, int entry)
    {
        // Answers are queued before the trigger because the scripted desktop hands them out as the
        // questions come: first the file, then the list entry. An entry of -1 answers the list as
        // cancelled.
        desktop.fileAnswers.push_back(path);
        desktop.listAnswers.push_back(entry);
        menu("mnuOpen")->trigger();
    }
    void saveAs(const QString& path, const QStringList& names)
    {
        // One name answer is queued per name question; several are needed when the first names are
        // refused.
        desktop.saveFileAnswers.push_back(path);
        for (const QString& name : names)
            desktop.inputAnswers.push_back(name);
        menu("mnuSaveAs")->trigger();
    }
    QString caption() const { return window->windowTitle(); }

    QTemporaryDir drums;
};

TEST_F(OpenSave, OpensTheChosenDefinitionOfAFileWithThree)
{
    const QString path = drumFile("three.drum", kThreeDefinitions);
    // Entry 1 is the second definition, groove.
    openThrough(path, 1);

    ASSERT_EQ(desktop.fileDialogs.size(), 1u);
    EXPECT_EQ(desktop.fileDialogs[0].initialFolder, drums.path()); // the runner's listed folder
    EXPECT_EQ(desktop.fileDialogs[0].title, QStringLiteral("Open RAW from a .drum File"));
    EXPECT_EQ(desktop.fileDialogs[0].filter, QStringLiteral("Drum Files|*.drum|All Files|*"));
    ASSERT_EQ(desktop.listChoices.size(), 1u);
    // Each entry shows the name, its note count with "note" singular for one, and the definition's
    // line in the file counting from 1.
    EXPECT_EQ(desktop.listChoices[0].entries,
              (QStringList{QStringLiteral("intro  (2 notes, line 3)"), QStringLiteral("groove  (4 notes, line 4)"),
                           QStringLiteral("fill  (1 note, line 5)")}));
    // Loaded as a paste loads: the count follows, the tokens rebuilt.
    EXPECT_EQ(rawLine(), QStringLiteral("48X,45,45,48X"));
    EXPECT_EQ(w().noteCount(), 4);
    EXPECT_EQ(enabledColumns(), 4);
    EXPECT_EQ(caption(), QStringLiteral("Build RAW Patterns / Rudiments - groove (three.drum)"));
    // Though its tokens were rewritten into their usual form, a freshly opened definition has no
    // unsaved changes.
    EXPECT_FALSE(w().hasUnsavedChanges());
    EXPECT_TRUE(desktop.boxes.empty());

    // The next open starts in the opened file's folder; a cancelled list
    // changes nothing.
    openThrough(path, -1);
    // After an open, the next file dialog starts in that file's folder.
    EXPECT_EQ(desktop.fileDialogs[1].initialFolder, QFileInfo(path).absolutePath());
    EXPECT_EQ(rawLine(), QStringLiteral("48X,45,45,48X"));
}

TEST_F(OpenSave, SaveReplacesOnlyThatDefinitionInCrLfAndLfFiles)
{
    QByteArray lf = kThreeDefinitions;
    lf.replace("\r\n", "\n");
    // The same steps run on a CR LF and an LF copy, and each save must keep the copy's own line
    // endings.
    for (const QByteArray& original : {kThreeDefinitions, lf}) {
        SCOPED_TRACE(original.contains('\r') ? "CR LF" : "LF");
        const QString path = drumFile("three.drum", original);
        // The 0604 mode is set before the save and checked after it, so the write must keep the
        // file's permissions.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);
        openThrough(path, 1);
        // The single edit is voice C of column 2; while it is unsaved, the title shows a star
        // before the name.
        QTest::mouseClick(chkVoice('C', 2), Qt::LeftButton);
        EXPECT_EQ(caption(), QStringLiteral("Build RAW Patterns / Rudiments - *groove (three.drum)"));
        EXPECT_TRUE(w().hasUnsavedChanges());

        menu("mnuSave")->trigger();
        QByteArray expected = original;
        // Only groove's notes are replaced, in their usual form; its trailing comment and every
        // other line stay.
        expected.replace("48x,45,45,48X ;", "48X,45,45>A+C,48X ;");
        EXPECT_EQ(readBytes(path), expected);
        EXPECT_EQ(caption(), QStringLiteral("Build RAW Patterns / Rudiments - groove (three.drum)"));
        EXPECT_FALSE(w().hasUnsavedChanges());
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        // The mode and the folder listing both show the save left the file as it was found, with
        // nothing beside it.
        EXPECT_EQ(info.st_mode & 0777, 0604u);
        // Nothing else is left in the folder.
        EXPECT_EQ(QDir(drums.path()).entryList(QDir::Files), QStringList{QStringLiteral("three.drum")});
    }
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(OpenSave, SaveAsAddsANewNameOrMakesANewFile)
{
    const QString path = drumFile("three.drum", kThreeDefinitions);
    // A line set directly, with no definition opened, so Save behaves as Save As.
    w().ReadRawText(QStringLiteral("11,45"));
    w().SetNumberOfNotes(2);

    // Without an opened definition Save is Save As; it offers the test
    // file's name and starts in the listed folder.
    desktop.saveFileAnswers.push_back(path);
    desktop.inputAnswers.push_back(QStringLiteral("break"));
    menu("mnuSave")->trigger();
    ASSERT_EQ(desktop.saveDialogs.size(), 1u);
    EXPECT_EQ(desktop.saveDialogs[0].initialFolder, drums.path());
    // With nothing opened, the name question offers "new-rud".
    EXPECT_EQ(desktop.inputs.back().defaultText, QStringLiteral("new-rud"));
    QByteArray expected = kThreeDefinitions;
    // A new name becomes a RAW line right after the last definition, before the play line.
    expected.replace("RAW [fill]=C7>B+D\r\n", "RAW [fill]=C7>B+D\r\nRAW [break]=11,45\r\n");
    EXPECT_EQ(readBytes(path), expected);
    EXPECT_EQ(caption(), QStringLiteral("Build RAW Patterns / Rudiments - break (three.drum)"));

    // A new file: the test header, the definition, the line that plays it.
    const QString fresh = drums.filePath(QStringLiteral("fresh.drum"));
    saveAs(fresh, {QStringLiteral("mine")});
    // The next Save As offers the name just saved.
    EXPECT_EQ(desktop.inputs.back().defaultText, QStringLiteral("break"));
    // A new file is the test header, the definition and a line that plays it, each ended by CR LF.
    EXPECT_EQ(readBytes(fresh), globals.gsTestHeader.toUtf8() + "\r\nRAW [mine]=11,45\r\n[mine]\r\n");
    EXPECT_EQ(caption(), QStringLiteral("Build RAW Patterns / Rudiments - mine (fresh.drum)"));
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(OpenSave, NamesTheCompilerCouldNotReadAreRefusedAndAskedAgain)
{
    const QString path = drumFile("three.drum", kThreeDefinitions);
    // A name with "]", one with ";" and one of blanks each bring an error box and the question
    // again. The fourth, empty answer ends the command with nothing written and no definition
    // opened.
    saveAs(path, {QStringLiteral("a]b"), QStringLiteral("x;y"), QStringLiteral("  "), QString()});
    ASSERT_EQ(desktop.boxes.size(), 3u);
    EXPECT_EQ(desktop.boxes[0],
              (MessageBoxRequest{QStringLiteral("The name of a RAW definition cannot hold \"]\": it ends the name."),
                                 QStringLiteral("Invalid RAW Name"), BoxIcon::Critical, BoxButtons::Ok}));
    // Each question again offers what was typed.
    EXPECT_EQ(desktop.inputs[1].defaultText, QStringLiteral("a]b"));
    EXPECT_EQ(readBytes(path), kThreeDefinitions);
    EXPECT_EQ(w().openedDefinition(), nullptr);
}

TEST_F(OpenSave, SaveAsAnExistingNameAsksBeforeReplacingIt)
{
    const QString path = drumFile("three.drum", kThreeDefinitions);
    w().ReadRawText(QStringLiteral("11"));
    w().SetNumberOfNotes(1);
    // Names match without regard to case: FILL finds [fill], and the question names it as the file
    // writes it.
    desktop.boxAnswers = {BoxAnswer::No};
    saveAs(path, {QStringLiteral("FILL")});
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].text, QStringLiteral("three.drum already holds RAW [fill].\n\n"
                                                    "Replace its notes with this RAW line?"));
    // After No the file is unchanged.
    EXPECT_EQ(readBytes(path), kThreeDefinitions);

    desktop.boxAnswers = {BoxAnswer::Yes};
    saveAs(path, {QStringLiteral("FILL")});
    QByteArray expected = kThreeDefinitions;
    // After Yes only fill's notes change.
    expected.replace("[fill]=C7>B+D", "[fill]=11");
    EXPECT_EQ(readBytes(path), expected);
    // The name as the file writes it.
    EXPECT_EQ(caption(), QStringLiteral("Build RAW Patterns / Rudiments - fill (three.drum)"));
}

TEST_F(OpenSave, AFileChangedOnDiskIsOnlyWrittenWhenTheUserSaysSo)
{
    const QString path = drumFile("three.drum", kThreeDefinitions);
    openThrough(path, 2);
    // Column 0 of fill is edited, then the file is rewritten on disk, so it no longer matches what
    // was opened.
    VertVolume(0)->setValue(0);
    QByteArray changed = kThreeDefinitions;
    changed.replace("SET TEMPO=90", "SET TEMPO=120");
    writeBytes(path, changed);

    desktop.boxAnswers = {BoxAnswer::No};
    menu("mnuSave")->trigger();
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0],
              (MessageBoxRequest{QStringLiteral("three.drum has changed on disk since it was opened.\n\n"
                                                "Save the RAW line into it all the same? The rest of the file stays "
                                                "as it is now."),
                                 QStringLiteral("File Changed on Disk"), BoxIcon::Warning, BoxButtons::YesNo}));
    // After No neither the file nor the unsaved state changes.
    EXPECT_EQ(readBytes(path), changed);
    EXPECT_TRUE(w().hasUnsavedChanges());

    // Yes: the other change stays, the definition gets the line.
    desktop.boxAnswers = {BoxAnswer::Yes};
    menu("mnuSave")->trigger();
    QByteArray expected = changed;
    // After Yes the line goes into the file as it is now, so the tempo change stays and only
    // fill's notes differ.
    expected.replace("[fill]=C7>B+D", "[fill]=C9>B+D");
    EXPECT_EQ(readBytes(path), expected);
    EXPECT_FALSE(w().hasUnsavedChanges());

    // Saved again without a change on disk: no question.
    desktop.boxes.clear();
    // After a save the file on disk is the reference again, so another save asks nothing.
    VertVolume(0)->setValue(1);
    menu("mnuSave")->trigger();
    EXPECT_TRUE(desktop.boxes.empty());
    expected.replace("[fill]=C9>B+D", "[fill]=C8>B+D");
    EXPECT_EQ(readBytes(path), expected);
}

// The question is open for as long as the user likes: what changes in the
// file meanwhile stays, as the question says.
TEST_F(OpenSave, AChangeMadeWhileTheQuestionIsOpenIsKept)
{
    QByteArray changed = kThreeDefinitions;
    changed.replace("SET TEMPO=90", "SET TEMPO=120");
    // `changed` is written before the save to bring the question; `meanwhile` is written while the
    // question is open.
    QByteArray meanwhile = kThreeDefinitions;
    meanwhile.replace("SET TEMPO=90", "SET TEMPO=140");
    struct Case {
        const char* what;
        std::function<void(const QString& path)> save;
        QByteArray from, to; // the definition's notes in the file before and after
    };
    const Case cases[] = {
        {"Save into a file changed on disk",
         [this, &changed](const QString& path) {
             openThrough(path, 1);
             VertVolume(0)->setValue(0);
             writeBytes(path, changed); // asks
             menu("mnuSave")->trigger();
         },
         "[groove]=48x,45,45,48X ;", "[groove]=49X,45,45,48X ;"},
        {"Save As over a name the file holds",
         [this](const QString& path) {
             w().ReadRawText(QStringLiteral("11"));
             w().SetNumberOfNotes(1);
             saveAs(path, {QStringLiteral("fill")}); // asks
         },
         "[fill]=C7>B+D", "[fill]=11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        desktop.boxes.clear();
        const QString path = drumFile("three.drum", kThreeDefinitions);
        desktop.boxAnswers = {BoxAnswer::Yes};
        // The box callback rewrites the file while the question is open. The save after Yes must
        // build on that newest content, so the expected bytes start from `meanwhile`.
        desktop.onMessageBox = [&](const MessageBoxRequest&) { writeBytes(path, meanwhile); };
        c.save(path);
        // Cleared because the callback captures this round's locals by reference.
        desktop.onMessageBox = nullptr;
        ASSERT_EQ(desktop.boxes.size(), 1u);
        QByteArray expected = meanwhile;
        expected.replace(c.from, c.to);
        EXPECT_EQ(readBytes(path), expected);
        EXPECT_FALSE(w().hasUnsavedChanges());
    }
}

TEST_F(OpenSave, AReadOnlyFileIsOnlyReplacedWhenTheUserSaysSo)
{
    const QString path = drumFile("three.drum", kThreeDefinitions);
    // Mode 0444 makes the file read-only, which brings its own question before any write.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    openThrough(path, 2);
    VertVolume(0)->setValue(0);
    const MessageBoxRequest question{
        QStringLiteral("three.drum is read-only.\n\nSave the RAW line into it all the same? The file keeps its "
                       "permissions."),
        QStringLiteral("Read-Only File"), BoxIcon::Warning, BoxButtons::YesNo};

    desktop.boxAnswers = {BoxAnswer::No};
    menu("mnuSave")->trigger();
    EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{question});
    EXPECT_EQ(readBytes(path), kThreeDefinitions);
    EXPECT_TRUE(w().hasUnsavedChanges());

    desktop.boxAnswers = {BoxAnswer::Yes};
    menu("mnuSave")->trigger();
    // The No round's box is still in the list, so Yes brings the count to two.
    EXPECT_EQ(desktop.boxes.size(), 2u);
    QByteArray expected = kThreeDefinitions;
    expected.replace("[fill]=C7>B+D", "[fill]=C9>B+D");
    EXPECT_EQ(readBytes(path), expected);
    EXPECT_FALSE(w().hasUnsavedChanges());
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The write keeps mode 0444.
    EXPECT_EQ(info.st_mode & 0777, 0444u);
}

TEST_F(OpenSave, ClosingWithUnsavedChangesAsksSaveDiscardOrCancel)
{
    const QString path = drumFile("three.drum", kThreeDefinitions);
    const MessageBoxRequest question{
        QStringLiteral("The RAW line of [intro] in three.drum has changes that are not saved.\n\nSave them?"),
        QStringLiteral("Unsaved Changes"), BoxIcon::Warning, BoxButtons::SaveDiscardCancel};
    struct Case {
        BoxAnswer answer;
        bool closes;
        bool saved;
    };
    // Cancel keeps the window open and the file as it was. Discard closes without writing. Save
    // closes after writing column 1's flam edit into [intro].
    for (const Case c : {Case{BoxAnswer::Cancel, false, false}, Case{BoxAnswer::Discard, true, false},
                         Case{BoxAnswer::Save, true, true}}) {
        SCOPED_TRACE(int(c.answer));
        // The file is rewritten at the start of each round, since the Save round changes it.
        writeBytes(path, kThreeDefinitions);
        open();
        openThrough(path, 0);
        w().show();
        QTest::mouseClick(chkFlammed(1), Qt::LeftButton);
        desktop.boxes.clear();
        desktop.boxAnswers = {c.answer};
        EXPECT_EQ(w().close(), c.closes);
        EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{question});
        EXPECT_EQ(w().isVisible(), !c.closes);
        EXPECT_EQ(readBytes(path).contains("[intro]=48X,45X\r\n"), c.saved);
    }

    // Without an opened definition, or with nothing changed, closing asks nothing.
    open();
    w().show();
    QTest::mouseClick(chkFlammed(1), Qt::LeftButton);
    desktop.boxes.clear();
    // An edit with no opened definition: closing asks nothing.
    EXPECT_TRUE(w().close());
    open();
    openThrough(path, 2);
    w().show();
    // An opened but unchanged definition: closing asks nothing.
    EXPECT_TRUE(w().close());
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(OpenSave, OpeningANewDefinitionOverUnsavedChangesAsksFirst)
{
    const QString path = drumFile("three.drum", kThreeDefinitions);
    openThrough(path, 0);
    QTest::mouseClick(chkFlammed(1), Qt::LeftButton);
    desktop.boxAnswers = {BoxAnswer::Cancel};
    menu("mnuOpen")->trigger();
    // Cancel at the unsaved-changes question stops the open before its file dialog, so only the
    // first dialog is recorded and the edit stays.
    EXPECT_EQ(desktop.fileDialogs.size(), 1u); // no second dialog
    EXPECT_EQ(rawLine(), QStringLiteral("48X,45X"));

    desktop.boxAnswers = {BoxAnswer::Discard};
    // Discard lets the open go on, and the file keeps its old content.
    openThrough(path, 2);
    EXPECT_EQ(rawLine(), QStringLiteral("C7>B+D"));
    EXPECT_EQ(readBytes(path), kThreeDefinitions);
}

TEST_F(OpenSave, WhatCannotBeOpenedSaysWhyAndChangesNothing)
{
    // 33 tokens, one past the 32 columns open() sets by default.
    QStringList tooLong;
    for (int i = 0; i < 33; ++i)
        tooLong << QStringLiteral("45");
    struct Case {
        const char* what;
        QString path;
        QString text;
    };
    // drumFile runs while the array is built, so each file exists before the loop.
    const Case cases[] = {
        {"no definition", drumFile("none.drum", "' nothing\r\n[x]\r\n"),
         QStringLiteral("none.drum holds no RAW definition (a line RAW [name]=notes).")},
        {"more notes than columns", drumFile("long.drum", "RAW [long]=" + tooLong.join(',').toLatin1() + "\r\n"),
         QStringLiteral("Too many notes in that string.\n\nThis can only handle 32 notes at a time")},
        {"no notes", drumFile("empty.drum", "RAW [empty]=\r\n"), QStringLiteral("There are no notes in that string.")},
        {"missing", drums.filePath(QStringLiteral("gone.drum")),
         QStringLiteral("Could not read %1:\nNo such file or directory")
             .arg(drums.filePath(QStringLiteral("gone.drum")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desktop.boxes.clear();
        openThrough(c.path, 0);
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_EQ(desktop.boxes[0].text, c.text);
        // After any failure the default line stays, no definition is opened and the title carries
        // no name.
        EXPECT_EQ(rawLine(), kDefaultRawLine);
        EXPECT_EQ(w().openedDefinition(), nullptr);
        EXPECT_EQ(caption(), QStringLiteral("Build RAW Patterns / Rudiments"));
    }
}

TEST_F(OpenSave, OpenedByNameAsTheCommandLineDoes)
{
    const QString path = drumFile("three.drum", kThreeDefinitions);
    // Opening by name shows no list, and the name matches regardless of case. A name the file
    // lacks brings a box and leaves the line as it was.
    EXPECT_TRUE(w().openRawDefinition(path, QStringLiteral("FILL")));
    EXPECT_TRUE(desktop.listChoices.empty());
    EXPECT_EQ(rawLine(), QStringLiteral("C7>B+D"));
    EXPECT_FALSE(w().openRawDefinition(path, QStringLiteral("outro")));
    EXPECT_EQ(desktop.boxes.back().text, QStringLiteral("three.drum holds no RAW definition named [outro]."));
    EXPECT_EQ(rawLine(), QStringLiteral("C7>B+D"));
}

// A larger count after a line came in: an opened or handed-over definition
// grows by new columns; a paste (and a shrink) keeps the notes the columns
// held, which come back.
TEST_F(OpenSave, ColumnsPastAnOpenedDefinitionStartAsNewOnes)
{
    const QString path = drumFile("short.drum", "RAW [short]=48X,45,C7>B\r\n");
    // The token of a column in its default state written at kMaxResValue, which is what each new
    // column is expected to hold.
    const QString fresh = columnText(0, NoteColumnState(), kMaxResValue).token;
    // The default line's tokens, which a pasted line's columns past its end keep.
    const QStringList demo = kDefaultRawLine.split(QLatin1Char(','));
    struct Case {
        const char* how;
        std::function<void()> load;
        bool newColumns;
    };
    const Case cases[] = {
        {"opened", [&] { ASSERT_TRUE(w().openRawDefinition(path, QStringLiteral("short"))); }, true},
        {"handed over",
         [&] {
             // The handover writes a restart file with the line and the test header, then restores
             // the window from it.
             const QString state = writeRestartFile(
                 RestartState{QStringLiteral("48X,45,C7>B"), globals.gsTestHeader, std::nullopt}, restartFolder());
             ASSERT_TRUE(w().restoreHandedOver(state));
         },
         true},
        {"pasted",
         [&] {
             desktop.inputAnswers.push_back(QStringLiteral("48X,45,C7>B"));
             menu("mnuPaste")->trigger();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        open();
        c.load();
        ASSERT_EQ(w().noteCount(), 3);
        desktop.inputAnswers.push_back(QStringLiteral("16"));
        menu("mnuSetNumber")->trigger();
        const QStringList tokens = rawLine().split(QLatin1Char(','));
        ASSERT_EQ(tokens.size(), 16);
        EXPECT_EQ(tokens.mid(0, 3).join(QLatin1Char(',')), QStringLiteral("48X,45,C7>B"));
        // Columns 3 to 15 are new columns after an open or a handover, but after a paste they hold
        // the default line's tokens.
        for (int i = 3; i < 16; ++i)
            EXPECT_EQ(tokens[i], c.newColumns ? fresh : demo[i]) << "column " << i + 1;
    }

    // A shrink and a grow of an opened definition brings its notes back.
    open();
    ASSERT_TRUE(w().openRawDefinition(path, QStringLiteral("short")));
    // Shrinking to one column and growing back to three returns the opened notes.
    w().SetNumberOfNotes(1);
    w().SetNumberOfNotes(3);
    EXPECT_EQ(rawLine(), QStringLiteral("48X,45,C7>B"));
    EXPECT_TRUE(desktop.boxes.empty());
}

// A name the file writes in Windows-1252 (an old file): found by its bytes
// from the command line and by the name as typed, and Save As under that
// name replaces it instead of adding one in UTF-8.
TEST_F(OpenSave, ALatin1NameIsOpenedAndReplacedByName)
{
    // The name holds the single byte \xE9, and the file must keep that byte through every step
    // below.
    const QByteArray original = "RAW [caf\xE9]=48X,45\r\n[caf\xE9]\r\n";
    const QString path = drumFile("old.drum", original);
    // Three spellings: the raw bytes decoded as a native path, the same name typed, and its upper
    // case.
    for (const QString& name :
         {decodeNativePath("caf\xE9"), QStringLiteral("caf\u00e9"), QStringLiteral("CAF\u00c9")}) {
        SCOPED_TRACE(name.toStdString());
        open();
        EXPECT_TRUE(w().openRawDefinition(path, name));
        EXPECT_EQ(rawLine(), QStringLiteral("48X,45"));
    }
    EXPECT_TRUE(desktop.boxes.empty());

    chkFlammed(1)->click();
    saveAs(path, {QStringLiteral("caf\u00e9")});
    EXPECT_EQ(desktop.inputs.back().defaultText, QStringLiteral("caf\u00e9"));
    // Save As under the typed name rewrites the existing line in place, keeping the name's single
    // byte, and adds no second definition.
    EXPECT_EQ(readBytes(path), "RAW [caf\xE9]=48X,45X\r\n[caf\xE9]\r\n");

    // Not opened, the typed name asks before replacing it, and then does.
    open();
    w().ReadRawText(QStringLiteral("11"));
    w().SetNumberOfNotes(1);
    desktop.boxAnswers = {BoxAnswer::Yes};
    saveAs(path, {QStringLiteral("CAF\u00c9")});
    ASSERT_EQ(desktop.boxes.size(), 1u);
    // The question and the title show the name as the file writes it, in lower case, though the
    // upper case was typed.
    EXPECT_EQ(desktop.boxes[0].text,
              QStringLiteral("old.drum already holds RAW [caf\u00e9].\n\nReplace its notes with this RAW line?"));
    EXPECT_EQ(readBytes(path), "RAW [caf\xE9]=11\r\n[caf\xE9]\r\n");
    EXPECT_EQ(w().windowTitle(), QStringLiteral("Build RAW Patterns / Rudiments - caf\u00e9 (old.drum)"));
}

} // namespace
