// The open, save and Save As policy of a RAW definition without a window:
// a line held in a string, the questions answered by a scripted desktop,
// real files. What each question decides, and that a failure leaves the
// file and the opened definition as they were.
#include "gridcraft/DesktopQuestions.h"
#include "gridcraft/core/RawDocument.h"
#include "support/testkit/ScriptedDesktop.h"
#include "support/testkit/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

const QByteArray kTwoDefinitions = "' grooves\r\n"
                                   "RAW [intro]=48X,45\r\n"
                                   "RAW [fill]=C7>B+D\r\n"
                                   "[intro][fill]\r\n";
const QString kHeader = QStringLiteral("' header");

class Document : public ::testing::Test {
protected:
    Document()
    {
        // Every path the fixture hands the document lies in the temporary folder, so each test
        // starts from files it wrote itself.
        globals.paths.gsIniFile = dir.filePath(QStringLiteral("BEATSMITH.INI"));
        globals.gsTestHeader = kHeader;
        // Keeps each `written` signal's flag in order. The tests compare the whole vector, so a
        // write that emits nothing, or emits twice, shows up.
        QObject::connect(&document, &RawDocument::written, [this](bool another) { written.push_back(another); });
    }
    // Gives back the full path so that `open`, `saveAs` and `readBytes` can use it.
    QString file(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QLatin1String(name));
        writeBytes(path, bytes);
        return path;
    }
    // The line as a paste loads it: a text the builder refuses is not taken.
    bool load(const QString& notes)
    {
        // Only a text equal to `refused` fails. `refused` is set only for the failing open cases,
        // and a refused load leaves `line` as it was.
        if (notes == refused)
            return false;
        line = notes;
        return true;
    }
    // "path:name" of the opened definition; "" for none.
    QString opened() const
    {
        // A null pointer means no definition is opened, which gives the empty string.
        const OpenedDefinition* definition = document.opened();
        return definition ? definition->path + ":" + QString::fromStdString(definition->name) : QString();
    }
    // Queues the answers before the call: one answer for the save-file dialog, then one input
    // answer for each name. The desktop hands these out in turn, so each name answers the next
    // name prompt.
    void saveAs(const QString& path, const QStringList& names)
    {
        desktop.saveFileAnswers.push_back(path);
        for (const QString& name : names)
            desktop.inputAnswers.push_back(name);
        document.saveAs();
    }

    QTemporaryDir dir;
    GridcraftGlobals globals;
    ScriptedDesktop desktop;
    // Every question the document asks goes through this wrapper to the scripted desktop.
    DesktopQuestions questions{desktop, nullptr};
    // Save As in a fresh fixture writes this line, as in `RAW [break]=11` below.
    QString line = QStringLiteral("11");
    QString refused;
    // Members are built in declaration order, so `line`, `refused` and `questions` already exist
    // before the document's lambdas can refer to them. The constructor body connects to the
    // document only after every member is built.
    RawDocument document{globals, questions,
                         RawDocument::Line{[this] { return line; },
                                           [this](const QString& notes) { return load(notes); }}};
    std::vector<bool> written; // the `another` of each write
};

TEST_F(Document, OpensTheChosenOrNamedDefinitionAndFailuresKeepTheOpenedOne)
{
    const QString path = file("two.drum", kTwoDefinitions);
    // Answer 1 picks the second definition in the file, so `fill` is opened, not `intro`.
    desktop.listAnswers = {1};
    ASSERT_TRUE(document.open(path));
    EXPECT_EQ(line, QStringLiteral("C7>B+D"));
    EXPECT_EQ(opened(), path + ":fill");
    // Just after opening, the line equals the notes read from the file, so nothing counts as
    // changed.
    EXPECT_FALSE(document.hasUnsavedChanges());
    ASSERT_EQ(desktop.listChoices.size(), 1u);
    EXPECT_EQ(desktop.listChoices[0].title, QStringLiteral("Open RAW Definition"));

    // A folder that carries a drum-file name: it exists, but it cannot be read as a file.
    QDir(dir.path()).mkdir(QStringLiteral("folder.drum"));
    struct Case {
        const char* what;
        QString path;
        QString name;
        std::optional<MessageBoxRequest> box; // nothing: no box
    };
    // Never created, so reading it fails.
    const QString missing = dir.filePath(QStringLiteral("gone.drum"));
    const QString folder = dir.filePath(QStringLiteral("folder.drum"));
    // The `refused.drum` file is written while this array is built, before the loop runs.
    const Case cases[] = {
        {"missing", missing, QString(),
         MessageBoxRequest{QStringLiteral("Could not read %1:\nNo such file or directory").arg(missing),
                           QStringLiteral("Open RAW from a .drum File"), BoxIcon::Critical, BoxButtons::Ok}},
        {"a folder", folder, QString(), std::nullopt}, // a box whose reason the reader gives
        {"no definitions", file("none.drum", "[x]\r\n"), QString(),
         MessageBoxRequest{QStringLiteral("none.drum holds no RAW definition (a line RAW [name]=notes)."),
                           QStringLiteral("Open RAW from a .drum File"), BoxIcon::Information, BoxButtons::Ok}},
        {"no such name", path, QStringLiteral("outro"),
         MessageBoxRequest{QStringLiteral("two.drum holds no RAW definition named [outro]."),
                           QStringLiteral("Open RAW from a .drum File"), BoxIcon::Information, BoxButtons::Ok}},
        {"list cancelled", path, QString(), std::nullopt},
        {"line refused", file("refused.drum", "RAW [bad]=48>Q\r\n"), QString(), std::nullopt},
    };
    refused = QStringLiteral("48>Q");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desktop.boxes.clear();
        // -1 answers the list with Cancel. Every other case answers 0. Cases that fail before any
        // list is shown leave that answer unused, and it is set anew each round.
        desktop.listAnswers = {c.what == std::string("list cancelled") ? -1 : 0};
        EXPECT_FALSE(document.open(c.path, c.name));
        if (c.box)
            EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{*c.box});
        else if (c.path == folder)
            EXPECT_TRUE(desktop.boxes.size() == 1 && desktop.boxes[0].text.startsWith("Could not read " + folder));
        else
            EXPECT_TRUE(desktop.boxes.empty());
        // Each failure keeps the line and the opened definition from the first, successful open.
        EXPECT_EQ(line, QStringLiteral("C7>B+D"));
        EXPECT_EQ(opened(), path + ":fill");
    }
    // Opening never emits `written`; only saves do.
    EXPECT_TRUE(written.empty());
}

TEST_F(Document, AFileChangedOrRemovedOnDiskIsOnlyWrittenWhenTheUserSaysSo)
{
    const QString path = file("two.drum", kTwoDefinitions);
    ASSERT_TRUE(document.open(path, QStringLiteral("intro")));
    line = QStringLiteral("48X,45X");
    // The file is rewritten behind the document's back, so its bytes no longer match those it
    // opened.
    QByteArray changed = kTwoDefinitions;
    changed.replace("' grooves", "' my grooves");
    writeBytes(path, changed);
    const MessageBoxRequest question{QStringLiteral("two.drum has changed on disk since it was opened.\n\n"
                                                    "Save the RAW line into it all the same? The rest of the file "
                                                    "stays as it is now."),
                                     QStringLiteral("File Changed on Disk"), BoxIcon::Warning, BoxButtons::YesNo};

    desktop.boxAnswers = {BoxAnswer::No};
    // With No the save fails, the outside edit stays, and the change is still unsaved.
    EXPECT_FALSE(document.save());
    EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{question});
    EXPECT_EQ(readBytes(path), changed);
    EXPECT_TRUE(document.hasUnsavedChanges());

    desktop.boxAnswers = {BoxAnswer::Yes};
    EXPECT_TRUE(document.save());
    QByteArray expected = changed;
    // Only the definition's notes are replaced; the edited comment line from disk is kept.
    expected.replace("[intro]=48X,45", "[intro]=48X,45X");
    EXPECT_EQ(readBytes(path), expected);
    EXPECT_FALSE(document.hasUnsavedChanges());

    // Removed since: the same question, and Yes makes the file anew.
    desktop.boxes.clear();
    ASSERT_TRUE(QFile::remove(path));
    desktop.boxAnswers = {BoxAnswer::Yes};
    EXPECT_TRUE(document.save());
    EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{question});
    // The new file holds the header, the definition and a line that uses it. `fill` and the old
    // comment are not there.
    EXPECT_EQ(readBytes(path), kHeader.toUtf8() + "\r\nRAW [intro]=48X,45X\r\n[intro]\r\n");
    // Both saves went into the opened definition, so each emits `false`.
    EXPECT_EQ(written, (std::vector<bool>{false, false}));
}

TEST_F(Document, SaveAsAsksForANameUntilTheCompilerCouldReadIt)
{
    const QString path = file("two.drum", kTwoDefinitions);
    // Nothing is opened yet. The first two names are refused, each with a box, and `break` is
    // taken.
    saveAs(path, {QStringLiteral("a]b"), QStringLiteral("  "), QStringLiteral("break")});
    EXPECT_EQ(desktop.boxes.size(), 2u);
    for (const MessageBoxRequest& box : desktop.boxes) {
        EXPECT_EQ(box.title, QStringLiteral("Invalid RAW Name"));
        EXPECT_EQ(box.icon, BoxIcon::Critical);
    }
    // The test file's name first, then each time what was typed.
    ASSERT_EQ(desktop.inputs.size(), 3u);
    EXPECT_EQ(desktop.inputs[0].defaultText, QStringLiteral("new-rud"));
    EXPECT_EQ(desktop.inputs[0].prompt, QStringLiteral("Save the RAW line in two.drum as RAW [name]= with the name:"));
    EXPECT_EQ(desktop.inputs[1].defaultText, QStringLiteral("a]b"));
    EXPECT_EQ(desktop.inputs[2].defaultText, QStringLiteral("  "));
    QByteArray expected = kTwoDefinitions;
    // The new definition goes right after the last RAW line. The line that uses the definitions is
    // left as it was.
    expected.replace("RAW [fill]=C7>B+D\r\n", "RAW [fill]=C7>B+D\r\nRAW [break]=11\r\n");
    EXPECT_EQ(readBytes(path), expected);
    EXPECT_EQ(opened(), path + ":break");
    // `true`: the line went into a definition other than the opened one.
    EXPECT_EQ(written, std::vector<bool>{true});

    // Cancelled at the name, or at the file: nothing is written.
    desktop.boxes.clear();
    // `x;y` is refused with one box, then the empty name ends the prompts.
    saveAs(path, {QStringLiteral("x;y"), QString()});
    // An empty answer to the file dialog ends Save As before any name is asked.
    saveAs(QString(), {});
    EXPECT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(readBytes(path), expected);
    EXPECT_EQ(opened(), path + ":break");
    EXPECT_EQ(written.size(), 1u);
}

TEST_F(Document, SaveAsOverAnotherDefinitionAsksButNotOverTheOpenedOne)
{
    const QString path = file("two.drum", kTwoDefinitions);
    const QString other = file("other.drum", "RAW [intro]=65\r\n");
    ASSERT_TRUE(document.open(path, QStringLiteral("intro")));
    line = QStringLiteral("48X");
    struct Case {
        const char* what;
        QString path;
        QString name;
        bool asks;
        BoxAnswer answer;
        QByteArray from, to; // in the file, the notes before and after
        bool another;
    };
    const Case cases[] = {
        {"the opened one, typed in capitals", path, QStringLiteral("INTRO"), false, BoxAnswer::No, "[intro]=48X,45",
         "[intro]=48X", false},
        {"another in the same file, No", path, QStringLiteral("fill"), true, BoxAnswer::No, "", "", false},
        {"the same name in another file, Yes", other, QStringLiteral("intro"), true, BoxAnswer::Yes, "[intro]=65",
         "[intro]=48X", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desktop.boxes.clear();
        written.clear();
        // Read before each case, because the earlier cases change the files.
        const QByteArray before = readBytes(c.path);
        desktop.boxAnswers = {c.answer};
        saveAs(c.path, {c.name});
        if (c.asks) {
            ASSERT_EQ(desktop.boxes.size(), 1u);
            EXPECT_EQ(desktop.boxes[0].icon, BoxIcon::Question);
            EXPECT_EQ(desktop.boxes[0].buttons, BoxButtons::YesNo);
            EXPECT_EQ(desktop.boxes[0].title, QStringLiteral("Save RAW As"));
        } else {
            EXPECT_TRUE(desktop.boxes.empty());
        }
        QByteArray expected = before;
        expected.replace(c.from, c.to);
        EXPECT_EQ(readBytes(c.path), expected);
        // An empty `from` marks the case that writes nothing.
        if (c.from.isEmpty())
            EXPECT_TRUE(written.empty());
        else
            EXPECT_EQ(written, std::vector<bool>{c.another});
    }
    // The last case moved the opened definition to the file it saved into. The No case had left it
    // where it was.
    EXPECT_EQ(opened(), other + ":intro");
}

TEST_F(Document, WhatCannotBeReadOrWrittenIsReportedAndChangesNothing)
{
    const QString path = file("two.drum", kTwoDefinitions);
    ASSERT_TRUE(document.open(path, QStringLiteral("intro")));
    QDir(dir.path()).mkdir(QStringLiteral("folder.drum"));
    const QString folder = dir.filePath(QStringLiteral("folder.drum"));
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder.drum"));

    // A target that is there but no file: refused before any question.
    saveAs(folder, {QStringLiteral("x")});
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_TRUE(desktop.boxes[0].text.startsWith(QStringLiteral("Could not read ") + folder));
    EXPECT_EQ(desktop.boxes[0].icon, BoxIcon::Critical);
    EXPECT_TRUE(desktop.inputs.empty());

    // A file that cannot be made.
    desktop.boxes.clear();
    // The parent folders do not exist, so the name is taken but the write fails.
    saveAs(nowhere, {QStringLiteral("x")});
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_TRUE(desktop.boxes[0].text.startsWith(QStringLiteral("Could not save ") + nowhere));
    EXPECT_TRUE(desktop.boxes[0].text.endsWith(QStringLiteral("\n\nThe file is as it was.")));
    EXPECT_EQ(desktop.boxes[0].title, QStringLiteral("Save RAW"));
    EXPECT_FALSE(QFile::exists(nowhere));

    EXPECT_EQ(opened(), path + ":intro");
    EXPECT_EQ(readBytes(path), kTwoDefinitions);
    EXPECT_TRUE(written.empty());
}

TEST_F(Document, UnsavedChangesAreSavedDiscardedOrKeptAsTheUserAnswers)
{
    const QString path = file("two.drum", kTwoDefinitions);
    // Nothing opened, or nothing changed: no question.
    EXPECT_TRUE(document.settleUnsavedChanges());
    ASSERT_TRUE(document.open(path, QStringLiteral("fill")));
    EXPECT_TRUE(document.settleUnsavedChanges());
    EXPECT_TRUE(desktop.boxes.empty());

    line = QStringLiteral("C9");
    const MessageBoxRequest question{
        QStringLiteral("The RAW line of [fill] in two.drum has changes that are not saved.\n\nSave them?"),
        QStringLiteral("Unsaved Changes"), BoxIcon::Warning, BoxButtons::SaveDiscardCancel};
    struct Case {
        BoxAnswer answer;
        bool settled;
        bool saved;
    };
    // The order matters. Discard settles without saving and keeps the changed line, so the next
    // round asks again, and Save comes last so the file check can see it.
    for (const Case c : {Case{BoxAnswer::Cancel, false, false}, Case{BoxAnswer::Discard, true, false},
                         Case{BoxAnswer::Save, true, true}}) {
        SCOPED_TRACE(int(c.answer));
        desktop.boxes.clear();
        desktop.boxAnswers = {c.answer};
        EXPECT_EQ(document.settleUnsavedChanges(), c.settled);
        EXPECT_EQ(desktop.boxes, std::vector<MessageBoxRequest>{question});
        EXPECT_EQ(readBytes(path).contains("[fill]=C9\r\n"), c.saved);
    }
    EXPECT_FALSE(document.hasUnsavedChanges());

    // Ctrl+O over unsaved changes: Cancel asks for no file.
    line = QStringLiteral("11");
    desktop.boxAnswers = {BoxAnswer::Cancel};
    EXPECT_FALSE(document.openChosen());
    // Cancel stops `openChosen` before the file dialog.
    EXPECT_TRUE(desktop.fileDialogs.empty());
    desktop.boxAnswers = {BoxAnswer::Discard};
    desktop.fileAnswers = {path};
    // Answer 0 picks `intro`, the first definition, whose notes are `48X,45`.
    desktop.listAnswers = {0};
    EXPECT_TRUE(document.openChosen());
    ASSERT_EQ(desktop.fileDialogs.size(), 1u);
    EXPECT_EQ(desktop.fileDialogs[0].initialFolder, dir.path()); // the opened file's folder
    EXPECT_EQ(line, QStringLiteral("48X,45"));
}

TEST_F(Document, AHandedOverDefinitionIsKeptOnlyWhileItsFileIsADrumFile)
{
    const QString path = file("two.drum", kTwoDefinitions);
    const QString text = file("notes.txt", kTwoDefinitions);
    // A `.drum` path whose bytes match the digest is kept with no box.
    document.adopt(OpenedDefinition{path, "intro", fileDigest(kTwoDefinitions), QStringLiteral("11")});
    EXPECT_EQ(opened(), path + ":intro");
    EXPECT_TRUE(desktop.boxes.empty());

    // A path that is not a drum file drops this definition and the one adopted before it.
    document.adopt(OpenedDefinition{text, "intro", fileDigest(kTwoDefinitions), QStringLiteral("11")});
    EXPECT_EQ(opened(), QString());
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].icon, BoxIcon::Warning);
    // Save is then Save As.
    desktop.boxes.clear();
    // No answer is queued for the dialog, so the return value is not checked.
    document.save();
    EXPECT_EQ(desktop.saveDialogs.size(), 1u);
}

} // namespace
