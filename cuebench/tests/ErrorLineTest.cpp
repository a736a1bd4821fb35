// The compiler's messages in the results box: which lines they are, the
// place each names, and the editor call that opens that place.
#include "cuebench/core/ErrorLine.h"
#include "support/NativePath.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(ErrorLine, MessageKindOfALine)
{
    const std::pair<const char*, std::optional<MessageKind>> cases[] = {
        {"/d/Groove.drum:12: error: unknown rudiment [x]", MessageKind::Error},
        {"/d/Groove.drum:12:7: error: unknown rudiment [x]", MessageKind::Error},
        {"/d/Groove.drum:4:1: warning: REPEATS set twice", MessageKind::Warning},
        {"/d/Groove.drum: error: 3 more errors not shown", MessageKind::Error},
        {"/d/Groove.drum:4: warning: REPEATS set twice", MessageKind::Warning},
        {"/d/a: warning: b: error: c", MessageKind::Warning}, // the first mark counts
        {": error: no file named", std::nullopt},
        {"Compiling /d/Groove.drum", std::nullopt},
        {"***   File Successfully created   ***", std::nullopt},
        {"/d/Groove.drum:12:error: no blank", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [line, kind] : cases)
        EXPECT_EQ(messageKind(QString::fromUtf8(line)), kind) << line;
}

TEST(ErrorLine, PlaceTheMessageNames)
{
    struct Case {
        const char* line;
        std::optional<ErrorPlace> place;
    };
    const Case cases[] = {
        {"/d/Groove.drum:12: error: unknown rudiment [x]", ErrorPlace{"/d/Groove.drum", 12}},
        {"/d/Groove.drum: error: 3 more errors not shown", ErrorPlace{"/d/Groove.drum", 0}},
        {"/d/Groove.drum:7: warning: x", ErrorPlace{"/d/Groove.drum", 7}},
        // With the column where the compiler knows it.
        {"/d/Groove.drum:12:7: error: unknown rudiment [x]", ErrorPlace{"/d/Groove.drum", 12, 7}},
        {"/d/Groove.drum:7:1: warning: x", ErrorPlace{"/d/Groove.drum", 7, 1}},
        {"/My Drums/set 2: live.drum:3:14: error: bad token [48Q]", ErrorPlace{"/My Drums/set 2: live.drum", 3, 14}},
        {"/d/x.drum:9:12: error: unknown statement \"a:1:2: error: b\"", ErrorPlace{"/d/x.drum", 9, 12}},
        {"/d/x.drum:3:99999999999: error: x", ErrorPlace{"/d/x.drum:3:99999999999", 0}},
        // Blanks and colons in the path.
        {"/My Drums/set 2: live.drum:3: error: bad token [48Q]", ErrorPlace{"/My Drums/set 2: live.drum", 3}},
        {"/My Drums/a:b.drum: error: cannot read", ErrorPlace{"/My Drums/a:b.drum", 0}},
        // The message text may quote the mark; the first one ends the path.
        {"/d/x.drum:9: error: unknown statement \"a: error: b\"", ErrorPlace{"/d/x.drum", 9}},
        {"relative.drum:2: error: x", ErrorPlace{"relative.drum", 2}},
        {"/d/x.drum:99999999999: error: x", ErrorPlace{"/d/x.drum:99999999999", 0}},
        {"Compiling /d/x.drum", std::nullopt},
        {": error: x", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorPlace(QString::fromUtf8(c.line)), c.place) << c.line;
}

TEST(ErrorLine, ExistingFileDecidesBetweenReadings)
{
    const QSet<QString> files = {"/d/odd: error: name.drum", "/d/x.drum:12", "/d/y.drum:4"};
    const auto exists = [&](const QString& path) { return files.contains(path); };
    // A path holding the mark itself.
    EXPECT_EQ(errorPlace(u"/d/odd: error: name.drum:4: error: bad", exists),
              (ErrorPlace{"/d/odd: error: name.drum", 4}));
    // A file whose name ends in ":12", named without a line.
    EXPECT_EQ(errorPlace(u"/d/x.drum:12: error: cannot read", exists), (ErrorPlace{"/d/x.drum:12", 0}));
    // A file whose name ends in ":4", named with a line and no column; and with both.
    EXPECT_EQ(errorPlace(u"/d/y.drum:4:9: error: x", exists), (ErrorPlace{"/d/y.drum:4", 9}));
    EXPECT_EQ(errorPlace(u"/d/y.drum:4:9:2: error: x", exists), (ErrorPlace{"/d/y.drum:4", 9, 2}));
    // No reading names a file: the first one.
    EXPECT_EQ(errorPlace(u"/gone/y.drum:5: error: x", exists), (ErrorPlace{"/gone/y.drum", 5}));
    EXPECT_EQ(errorPlace(u"/gone/y.drum:5:3: error: x", exists), (ErrorPlace{"/gone/y.drum", 5, 3}));
}

TEST(ErrorLine, OnlyFilesTheCompileCouldNameAreOpened)
{
    const QString compiled = decodeNativePath(QByteArray("/d/latin1-\xe9.drum"));
    const QString shown = QString::fromUtf8(QByteArray("/d/latin1-\xe9.drum")); // as the output decodes it
    const struct {
        QString named;
        QString folder;
        std::optional<QString> opened;
    } cases[] = {
        {shown, "/bs", compiled},
        {compiled, "/bs", compiled},
        {"patterns.lst", "/bs", "/bs/patterns.lst"},
        {"/bs/patterns.lst", "/bs/", "/bs/patterns.lst"},
        {"BEATSMITH.INI", "/bs/", "/bs/BEATSMITH.INI"},
        {"/bs/./BEATSMITH.INI", "/bs", "/bs/BEATSMITH.INI"},
        // Any other path can come from the .drum file's own text.
        {"/e/other.drum", "/bs", std::nullopt},
        {"/home/u/notes.txt", "/bs", std::nullopt},
        {"MyMidi/x.drum", "/bs", std::nullopt},
        {"../bs/patterns.lst.txt", "/bs", std::nullopt},
        {"/other/patterns.lst", "/bs", std::nullopt},
        {"beatsmith.ini", "/bs", std::nullopt},
        {"", "/bs", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageFilePath(c.named, compiled, c.folder), c.opened) << c.named.toStdString();
}

TEST(ErrorLine, EditorCallWithTheLineInTheEditorsForm)
{
    struct Case {
        const char* editor;
        int line;
        QStringList call; // program, then arguments
    };
    const QString file = "/My Drums/a:b.drum";
    const Case cases[] = {
        {"vim", 12, {"vim", "+12", file}},
        {"/usr/bin/nvim", 12, {"/usr/bin/nvim", "+12", file}},
        {"nano", 3, {"nano", "+3", file}},
        {"emacs -nw", 12, {"emacs", "-nw", "+12", file}},
        {"gedit --new-window", 12, {"gedit", "--new-window", "+12", file}},
        {"mousepad", 12, {"mousepad", "+12", file}},
        {"kate", 12, {"kate", "-l", "12", file}},
        {"\"/opt/KDE apps/kate\" -n", 12, {"/opt/KDE apps/kate", "-n", "-l", "12", file}},
        {"code --reuse-window", 12, {"code", "--reuse-window", "-g", file + ":12"}},
        // Unknown editors, and no line, get the file alone.
        {"leafpad", 12, {"leafpad", file}},
        {"\"/opt/My Editor/edit\"", 12, {"/opt/My Editor/edit", file}},
        {"vimish", 12, {"vimish", file}},
        {"vim", 0, {"vim", file}},
        {"kate", 0, {"kate", file}},
        {"", 12, {"", file}},
    };
    for (const Case& c : cases) {
        const ProgramCall call = editorCallAt(c.editor, file, c.line);
        EXPECT_EQ(QStringList{call.program} + call.arguments, c.call) << c.editor << " " << c.line;
    }
}

TEST(ErrorLine, EditorCallWithTheColumnWhereTheEditorTakesOne)
{
    struct Case {
        const char* editor;
        int line;
        int column;
        QStringList call; // program, then arguments
    };
    const QString file = "/My Drums/a:b.drum";
    const Case cases[] = {
        {"vim", 12, 7, {"vim", "+call cursor(12,7)", file}},
        {"/usr/bin/nvim -p", 12, 7, {"/usr/bin/nvim", "-p", "+call cursor(12,7)", file}},
        {"gvim", 3, 1, {"gvim", "+call cursor(3,1)", file}},
        {"nano", 3, 15, {"nano", "+3,15", file}},
        {"emacs -nw", 12, 7, {"emacs", "-nw", "+12:7", file}},
        {"emacsclient -c", 12, 7, {"emacsclient", "-c", "+12:7", file}},
        {"gedit --new-window", 12, 7, {"gedit", "--new-window", "+12:7", file}},
        {"\"/opt/KDE apps/kate\" -n", 12, 7, {"/opt/KDE apps/kate", "-n", "-l", "12", "-c", "7", file}},
        {"kwrite", 12, 7, {"kwrite", "-l", "12", "-c", "7", file}},
        {"code --reuse-window", 12, 7, {"code", "--reuse-window", "-g", file + ":12:7"}},
        // Through a terminal, the editor it runs counts.
        {"xterm -e vim", 12, 7, {"xterm", "-e", "vim", "+call cursor(12,7)", file}},
        {"gnome-terminal -- nano", 12, 7, {"gnome-terminal", "--", "nano", "+12,7", file}},
        {"/usr/bin/xfce4-terminal -x emacs -nw", 12, 0, {"/usr/bin/xfce4-terminal", "-x", "emacs", "-nw", "+12", file}},
        {"xterm -e", 12, 7, {"xterm", "-e", file}},
        // Editors that may lack a way to take a column get the line in their form.
        {"vi", 12, 7, {"vi", "+12", file}},
        {"vim.tiny", 12, 7, {"vim.tiny", "+12", file}},
        {"mousepad", 12, 7, {"mousepad", "+12", file}},
        {"geany", 12, 7, {"geany", "-l", "12", file}},
        {"joe", 12, 7, {"joe", "+12", file}},
        // Unknown editors, and no line, get the file alone.
        {"leafpad", 12, 7, {"leafpad", file}},
        {"vim", 0, 7, {"vim", file}},
        {"code", 0, 7, {"code", file}},
    };
    for (const Case& c : cases) {
        const ProgramCall call = editorCallAt(c.editor, file, c.line, c.column);
        EXPECT_EQ(QStringList{call.program} + call.arguments, c.call) << c.editor << " " << c.line << ":" << c.column;
    }
}

} // namespace
