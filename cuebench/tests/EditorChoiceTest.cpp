// Which editor Edit File and the error jump start: the setting, the
// desktop's default for plain text, a known editor on PATH, and a terminal
// around the editors that need one.
#include "cuebench/core/EditorChoice.h"

#include "support/testkit/TestFiles.h"

#include <QDir>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

const QString kFile = QStringLiteral("/d/Groove.drum");

// Builds desktop entry text whose main group has the given Exec and Terminal keys, followed by an
// action group with an Exec of its own. A reader that took the last Exec in the file instead of
// the main group's would get "other --new-window" and fail every case that uses it. For example,
// entry("gedit %U") yields Exec=gedit %U and Terminal=false in the main group.
QString entry(const QString& exec, bool terminal = false)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Editor\nExec=%1\nTerminal=%2\n"
                          "[Desktop Action new-window]\nExec=other --new-window\n")
        .arg(exec, terminal ? QStringLiteral("true") : QStringLiteral("false"));
}

struct Case {
    const char* what;
    QString setting;
    QStringList onPath; // found as /usr/bin/NAME
    QString entryId;
    QString entryText;
    QString terminalVariable;
    // 0 means no column. The rows with 5 expect it in the editor's own form, such as "+12:5" for
    // gedit and emacs, "+12,5" for nano and "+call cursor(12,5)" for vim.
    int column = 0;
    // Rows expect a bare program name when the editor comes from the setting or the entry, and a
    // /usr/bin path when it comes from the PATH search.
    struct {
        QString program;
        QStringList arguments;
    } expected; // line 12 throughout
};

// Builds a lookup that never touches the real system. findOnPath answers only from the row's list:
// "nano" becomes "/usr/bin/nano" and an unlisted name such as "kitty" comes back empty, which the
// choice treats as not installed.
EditorLookup lookupOf(const Case& c)
{
    EditorLookup lookup;
    lookup.setting = c.setting;
    lookup.terminalVariable = c.terminalVariable;
    // The set is captured by value, so findOnPath still works after this function returns.
    const QSet<QString> path(c.onPath.begin(), c.onPath.end());
    lookup.findOnPath = [path](const QString& name) {
        return path.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    };
    lookup.defaultEntryId = c.entryId;
    lookup.defaultEntryText = c.entryText;
    return lookup;
}

// Covers the order the choice keeps: first the setting, then the desktop's default entry, then
// known editors found on PATH. It also covers wrapping a terminal editor in a terminal. Field
// codes such as %U are dropped from the entry's command. A setting that already names the terminal
// is run as written.
TEST(EditorChoice, EditorAndTerminalFromSettingDesktopAndPath)
{
    const QString gedit = QStringLiteral("org.gnome.gedit.desktop");
    // Rows expect a default entry with this id to be passed over, so the search moves on to the
    // PATH.
    const QString ours = QStringLiteral("io.github.stickwerks.Cuebench.desktop");
    // clang-format off
    const Case cases[] = {
        {"the setting wins over the desktop", "mousepad", {"gedit"}, gedit, entry("gedit %U"), {}, 0,
         {"mousepad", {"+12", kFile}}},
        {"a setting with options keeps them", "\"/opt/my kate\" -n", {}, gedit, entry("gedit %U"), {}, 0,
         {"/opt/my kate", {"-n", kFile}}},
        {"empty setting: the desktop's default, field codes gone", "", {"kate"}, gedit,
         entry("gedit --new-window %U"), {}, 5, {"gedit", {"--new-window", "+12:5", kFile}}},
        {"the opener counts as no setting", "xdg-open", {}, gedit, entry("gedit %F"), {}, 0,
         {"gedit", {"+12", kFile}}},
        {"a default of ours is skipped for PATH", "", {"kate", "gedit"}, ours, entry("cuebench %f"), {}, 0,
         {"gedit", {"+12", kFile}}},
        {"cuebench under another entry name is skipped", "", {"kwrite"}, "drums.desktop",
         entry("/usr/bin/cuebench %f"), {}, 0, {"kwrite", {"-l", "12", kFile}}},
        {"an entry without Exec is skipped", "", {"geany"}, gedit, "[Desktop Entry]\nName=x\n", {}, 0,
         {"geany", {"-l", "12", kFile}}},
        {"desktop editors before terminal editors", "", {"vim", "nano", "code", "mousepad"}, {}, {}, {}, 0,
         {"mousepad", {"+12", kFile}}},
        {"vim from PATH in the first known terminal", "", {"vim", "xterm", "konsole"}, {}, {}, {}, 5,
         {"/usr/bin/konsole", {"-e", "/usr/bin/vim", "+call cursor(12,5)", kFile}}},
        {"gnome-terminal takes --", "", {"nano", "gnome-terminal", "xterm"}, {}, {}, {}, 5,
         {"/usr/bin/gnome-terminal", {"--", "/usr/bin/nano", "+12,5", kFile}}},
        {"xfce4-terminal takes -x", "", {"nano", "xfce4-terminal"}, {}, {}, {}, 0,
         {"/usr/bin/xfce4-terminal", {"-x", "/usr/bin/nano", "+12", kFile}}},
        {"$TERMINAL first, with its options", "", {"nano", "kitty", "x-terminal-emulator"}, {}, {}, "kitty --single",
         0, {"/usr/bin/kitty", {"--single", "-e", "/usr/bin/nano", "+12", kFile}}},
        {"$TERMINAL not installed: the next", "", {"nano", "x-terminal-emulator"}, {}, {}, "kitty", 0,
         {"/usr/bin/x-terminal-emulator", {"-e", "/usr/bin/nano", "+12", kFile}}},
        {"an entry with Terminal=true", "", {"vi", "xterm"}, "vi.desktop", entry("vi %F", true), {}, 0,
         {"/usr/bin/xterm", {"-e", "/usr/bin/vi", "+12", kFile}}},
        {"emacs -nw needs a terminal", "", {"emacs", "xterm"}, "emacs.desktop", entry("emacs -nw %F"), {}, 0,
         {"/usr/bin/xterm", {"-e", "/usr/bin/emacs", "-nw", "+12", kFile}}},
        {"a terminal editor as the setting runs in the terminal", "vim", {"vim", "xterm"}, gedit, entry("gedit %U"),
         {}, 5, {"/usr/bin/xterm", {"-e", "/usr/bin/vim", "+call cursor(12,5)", kFile}}},
        {"so does one with options", "emacs -nw", {"emacs", "gnome-terminal"}, {}, {}, {}, 5,
         {"/usr/bin/gnome-terminal", {"--", "/usr/bin/emacs", "-nw", "+12:5", kFile}}},
        {"a setting that names the terminal runs as written", "xterm -e nano", {"nano", "konsole"}, {}, {}, {}, 0,
         {"xterm", {"-e", "nano", "+12", kFile}}},
        {"emacs alone opens its window", "", {"emacs", "xterm"}, {}, {}, {}, 0, {"emacs", {"+12", kFile}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const EditorChoice choice = chooseEditorCall(lookupOf(c), kFile, 12, c.column);
        // An empty failure text means a call was chosen.
        EXPECT_EQ(choice.failure, QString()) << c.what;
        // The whole call is compared, and its last two fields are expected to be empty and false
        // for every row. On a mismatch the message prints the chosen command line, so the log
        // shows what was picked instead.
        EXPECT_EQ(choice.call, (ProgramCall{c.expected.program, c.expected.arguments, QString(), false}))
            << c.what << ": " << choice.call.program.toStdString() << ' '
            << choice.call.arguments.join(' ').toStdString();
    }
}

// When nothing can be started, the call stays default-built and the failure text must contain
// every listed part. In the first row, nano is on PATH but $TERMINAL names kitty, which is not
// found, and no known terminal is listed. So the message must name nano, the terminal, the
// TERMINAL variable, xterm and Setup.
TEST(EditorChoice, NothingToStartSaysWhy)
{
    const struct {
        const char* what;
        Case lookup;
        QStringList said;
    } cases[] = {
        {"a terminal editor without a terminal",
         {"", "", {"nano"}, {}, {}, "kitty", 0, {}},
         {"nano", "terminal", "TERMINAL", "xterm", "Setup"}},
        {"a terminal editor not installed",
         {"", "micro", {"xterm"}, {}, {}, {}, 0, {}},
         {"micro", "not found", "Setup"}},
        {"no editor at all",
         {"", "xdg-open", {"xterm"}, "io.github.stickwerks.Cuebench.desktop", entry("cuebench %f"), {}, 0, {}},
         {"No text editor", "Setup"}},
    };
    for (const auto& c : cases) {
        // No column is passed here, so the default is used.
        const EditorChoice choice = chooseEditorCall(lookupOf(c.lookup), kFile, 12);
        EXPECT_EQ(choice.call, ProgramCall{}) << c.what;
        for (const QString& part : c.said)
            EXPECT_TRUE(choice.failure.contains(part)) << c.what << ": " << choice.failure.toStdString();
    }
}

// Checks that desktopEntryCommand reads Exec and Terminal from the [Desktop Entry] group only.
// Field codes such as %U, %F, %i, %c and %k are removed, "%%" becomes a single "%", and quotes
// around a program path are kept. It gives nothing when there is no main group, or when Exec holds
// only a field code.
TEST(EditorChoice, DesktopEntryCommand)
{
    const struct {
        QString text;
        std::optional<DesktopEntryCommand> expected;
    } cases[] = {
        {entry("gedit %U"), DesktopEntryCommand{"gedit", false}},
        {entry("\"/opt/My Editor/ed\" --x %F --y", true), DesktopEntryCommand{"\"/opt/My Editor/ed\" --x --y", true}},
        {entry("ed --mark=100%% %i %c %k"), DesktopEntryCommand{"ed --mark=100%", false}},
        // Only the main group counts.
        {"[Desktop Action x]\nExec=other\n[Desktop Entry]\nExec=ed\n", DesktopEntryCommand{"ed", false}},
        {"[Desktop Action x]\nExec=other\n", std::nullopt},
        {entry("%U"), std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<DesktopEntryCommand> got = desktopEntryCommand(c.text);
        // ASSERT stops this row before c.expected is dereferenced when only one side holds a
        // value.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text.toStdString();
        if (got) {
            EXPECT_EQ(got->command, c.expected->command) << c.text.toStdString();
            EXPECT_EQ(got->terminal, c.expected->terminal) << c.text.toStdString();
        }
    }
}

// The id comes from the first line's text after the colon, whatever the wording or quote
// characters around the MIME type. The result is empty when there is no default, when the default
// is this program's own entry, when the id holds path parts, or when the name lacks ".desktop".
TEST(EditorChoice, GioDefaultEntryId)
{
    const struct {
        QByteArray output;
        QString id;
    } cases[] = {
        {"Default application for \xe2\x80\x9ctext/plain\xe2\x80\x9d: org.gnome.TextEditor.desktop\n"
         "Registered applications:\n\tgvim.desktop\n",
         "org.gnome.TextEditor.desktop"},
        // A translated line, or one whose quotes the locale could not show.
        {"Standardanwendung f\xc3\xbcr \xe2\x80\x9etext/plain\xe2\x80\x9c: kde4-kate.desktop\n", "kde4-kate.desktop"},
        {"Default application for ?text/plain?: mousepad.desktop", "mousepad.desktop"},
        {"No default applications for \xe2\x80\x9ctext/plain\xe2\x80\x9d\nRegistered applications:\n\tgvim.desktop\n",
         ""},
        {"Default application for \xe2\x80\x9ctext/plain\xe2\x80\x9d: io.github.stickwerks.Cuebench.desktop\n", ""},
        {"Default application for \xe2\x80\x9ctext/plain\xe2\x80\x9d: ../../evil.desktop\n", ""},
        {"Default application for \xe2\x80\x9ctext/plain\xe2\x80\x9d: gedit\n", ""},
        {"", ""},
    };
    // The failing output is printed as raw bytes.
    for (const auto& c : cases)
        EXPECT_EQ(gioDefaultEntryId(c.output), c.id) << c.output.toStdString();
}

// Desktop entry ids as the desktop resolves them: the first data folder
// that holds one wins, and dashes may stand for sub-folders.
TEST(EditorChoice, DesktopEntryFileInDataFoldersAndSubFolders)
{
    // Each run gets its own temporary root, so the home, system and missing folders are fresh.
    QTemporaryDir root;
    const QString home = root.filePath("home");
    const QString system = root.filePath("system");
    for (const QString& entry :
         {home + "/applications/gedit.desktop", system + "/applications/gedit.desktop",
          system + "/applications/kde4/kate.desktop", system + "/applications/org-kde/kwrite-new.desktop",
          system + "/applications/x-y.desktop"}) {
        // section('/', 0, -2) drops the last path part. For example,
        // ".../applications/kde4/kate.desktop" gives ".../applications/kde4", which is created
        // before the file is written.
        QDir().mkpath(entry.section('/', 0, -2));
        writeBytes(entry, "[Desktop Entry]\n");
    }
    // A folder whose name looks like an entry must not count, so the row "a-b.desktop" expects no
    // file.
    QDir().mkpath(system + "/applications/a-b.desktop"); // a folder, not an entry
    // Home comes first, so "gedit.desktop" resolves to the home copy. The missing folder in the
    // middle must be skipped without ending the search.
    const QStringList folders{home, root.filePath("missing"), system};
    const struct {
        QString id;
        QString file;
    } cases[] = {
        {"gedit.desktop", home + "/applications/gedit.desktop"},
        {"kde4-kate.desktop", system + "/applications/kde4/kate.desktop"},
        {"org-kde-kwrite-new.desktop", system + "/applications/org-kde/kwrite-new.desktop"},
        {"x-y.desktop", system + "/applications/x-y.desktop"},
        {"kde4-nothing.desktop", ""},
        {"a-b.desktop", ""},
        {"kde4/kate.desktop", ""},
        // Never out of the applications folder.
        {"..-system-applications-gedit.desktop", ""},
        {"kde4-..-..-..-home-applications-gedit.desktop", ""},
        {"gedit", ""},
    };
    // Rows with a slash, with "..", or without ".desktop" expect an empty result.
    for (const auto& c : cases)
        EXPECT_EQ(desktopEntryFile(c.id, folders), c.file) << c.id.toStdString();
}

// The desktop is asked through the programs on the environment's PATH, gio
// before xdg-mime; a default of ours, or one without an entry, is passed over.
TEST(EditorChoice, LookUpEditorAsksGioThenXdgMime)
{
    const struct {
        const char* what;
        // Even with nullptr for gio, xdg-mime is always created, since no row leaves xdgMime out.
        const char* gio;     // what it prints; nullptr: not installed
        const char* xdgMime; // the same
        QString setting;
        QString id; // the entry chosen
        bool xdgMimeAsked;
    } cases[] = {
        {"gio's default", "Default application for 'text/plain': kde4-kate.desktop\n", "gedit.desktop\n", "",
         "kde4-kate.desktop", false},
        {"no gio", nullptr, "gedit.desktop\n", "xdg-open", "gedit.desktop", true},
        {"gio names ours", "Default application for 'text/plain': io.github.stickwerks.Cuebench.desktop\n",
         "gedit.desktop\n", "", "gedit.desktop", true},
        {"gio's entry is nowhere", "Default application for 'text/plain': gone.desktop\n", "gedit.desktop\n", "",
         "gedit.desktop", true},
        {"neither names one", "No default applications for 'text/plain'\n", "\n", "", "", true},
        {"a setting asks neither", "Default application for 'text/plain': gedit.desktop\n", "gedit.desktop\n",
         "mousepad", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh root for each row keeps one row's fake programs and their recorded calls out of
        // the next row.
        QTemporaryDir root;
        const QString bin = root.filePath("bin");
        QDir().mkpath(bin);
        // PATH holds only this folder, so cat and rm are linked into it for whatever runs under
        // that PATH.
        for (const char* tool : {"cat", "rm"})
            QFile::link(QStandardPaths::findExecutable(QString::fromLatin1(tool)), bin + "/" + tool);
        std::optional<FakeProgram> gio;
        std::optional<FakeProgram> xdgMime;
        if (c.gio)
            gio.emplace(bin + "/gio", QByteArray("printf '%s' '") + c.gio + "'");
        xdgMime.emplace(bin + "/xdg-mime", QByteArray("printf '%s' '") + c.xdgMime + "'");
        const QString data = root.filePath("data");
        QDir().mkpath(data + "/applications/kde4");
        writeBytes(data + "/applications/kde4/kate.desktop", "[Desktop Entry]\nExec=kate %U\n");
        writeBytes(data + "/applications/gedit.desktop", "[Desktop Entry]\nExec=gedit %U\n");
        writeBytes(data + "/applications/io.github.stickwerks.Cuebench.desktop", "[Desktop Entry]\nExec=cuebench %f\n");
        // The environment starts empty. XDG_DATA_DIRS points at a folder that does not exist, so
        // the entries under data/applications are the only ones found.
        QProcessEnvironment environment;
        environment.insert("PATH", bin);
        environment.insert("XDG_DATA_HOME", data);
        environment.insert("XDG_DATA_DIRS", root.filePath("none"));

        const EditorLookup lookup = lookUpEditor(c.setting, environment);
        EXPECT_EQ(lookup.defaultEntryId, c.id);
        // Entry text is expected exactly when an id was chosen.
        EXPECT_EQ(lookup.defaultEntryText.isEmpty(), c.id.isEmpty());
        // xdg-mime is asked only when gio yields nothing usable. That covers no gio, this
        // program's own id, or an id whose entry file is nowhere in the data folders.
        EXPECT_EQ(xdgMime->calls().size(), c.xdgMimeAsked ? 1u : 0u);
        if (gio) {
            // gio runs once, with "mime text/plain", when the setting is empty. A setting such as
            // "mousepad" skips it.
            EXPECT_EQ(gio->calls().size(), c.setting.isEmpty() ? 1u : 0u);
            if (!gio->calls().empty()) {
                EXPECT_EQ(gio->calls()[0].arguments, QStringList({"mime", "text/plain"}));
            }
        }
        // PATH is the environment's, not this process's.
        EXPECT_EQ(lookup.findOnPath("gio"), gio ? gio->path() : QString());
        EXPECT_EQ(lookup.findOnPath("sh"), QString());
    }
}

} // namespace
