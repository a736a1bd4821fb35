// Which editor Edit File and the error jump start: the setting, the
// desktop's default for plain text, a known editor on PATH, and a terminal
// around the editors that need one.
#include "EditorChoice.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString kFile = QStringLiteral("/d/Groove.drum");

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
    int column = 0;
    struct {
        QString program;
        QStringList arguments;
    } expected; // line 12 throughout
};

EditorLookup lookupOf(const Case& c)
{
    EditorLookup lookup;
    lookup.setting = c.setting;
    lookup.terminalVariable = c.terminalVariable;
    const QSet<QString> path(c.onPath.begin(), c.onPath.end());
    lookup.findOnPath = [path](const QString& name) {
        return path.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    };
    lookup.defaultEntryId = c.entryId;
    lookup.defaultEntryText = c.entryText;
    return lookup;
}

TEST(EditorChoice, EditorAndTerminalFromSettingDesktopAndPath)
{
    const QString gedit = QStringLiteral("org.gnome.gedit.desktop");
    const QString ours = QStringLiteral("io.github.stickwerks.Cuebench.desktop");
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
         {"/usr/bin/konsole", {"-e", "vim", "+call cursor(12,5)", kFile}}},
        {"gnome-terminal takes --", "", {"nano", "gnome-terminal", "xterm"}, {}, {}, {}, 5,
         {"/usr/bin/gnome-terminal", {"--", "nano", "+12,5", kFile}}},
        {"xfce4-terminal takes -x", "", {"nano", "xfce4-terminal"}, {}, {}, {}, 0,
         {"/usr/bin/xfce4-terminal", {"-x", "nano", "+12", kFile}}},
        {"$TERMINAL first, with its options", "", {"nano", "kitty", "x-terminal-emulator"}, {}, {}, "kitty --single",
         0, {"/usr/bin/kitty", {"--single", "-e", "nano", "+12", kFile}}},
        {"$TERMINAL not installed: the next", "", {"nano", "x-terminal-emulator"}, {}, {}, "kitty", 0,
         {"/usr/bin/x-terminal-emulator", {"-e", "nano", "+12", kFile}}},
        {"an entry with Terminal=true", "", {"xterm"}, "vi.desktop", entry("vi %F", true), {}, 0,
         {"/usr/bin/xterm", {"-e", "vi", "+12", kFile}}},
        {"emacs -nw needs a terminal", "", {"xterm"}, "emacs.desktop", entry("emacs -nw %F"), {}, 0,
         {"/usr/bin/xterm", {"-e", "emacs", "-nw", "+12", kFile}}},
        {"emacs alone opens its window", "", {"emacs", "xterm"}, {}, {}, {}, 0, {"emacs", {"+12", kFile}}},
    };
    for (const Case& c : cases) {
        const EditorChoice choice = chooseEditorCall(lookupOf(c), kFile, 12, c.column);
        EXPECT_EQ(choice.failure, QString()) << c.what;
        EXPECT_EQ(choice.call, (ProgramCall{c.expected.program, c.expected.arguments, QString(), false}))
            << c.what << ": " << choice.call.program.toStdString() << ' ' << choice.call.arguments.join(' ').toStdString();
    }
}

TEST(EditorChoice, NothingToStartSaysWhy)
{
    const struct {
        const char* what;
        Case lookup;
        QStringList said;
    } cases[] = {
        {"a terminal editor without a terminal", {"", "", {"nano"}, {}, {}, "kitty", 0, {}},
         {"nano", "terminal", "TERMINAL", "xterm", "Setup"}},
        {"no editor at all", {"", "xdg-open", {"xterm"}, "io.github.stickwerks.Cuebench.desktop", entry("cuebench %f"), {}, 0, {}},
         {"No text editor", "Setup"}},
    };
    for (const auto& c : cases) {
        const EditorChoice choice = chooseEditorCall(lookupOf(c.lookup), kFile, 12);
        EXPECT_EQ(choice.call, ProgramCall{}) << c.what;
        for (const QString& part : c.said)
            EXPECT_TRUE(choice.failure.contains(part)) << c.what << ": " << choice.failure.toStdString();
    }
}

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
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text.toStdString();
        if (got) {
            EXPECT_EQ(got->command, c.expected->command) << c.text.toStdString();
            EXPECT_EQ(got->terminal, c.expected->terminal) << c.text.toStdString();
        }
    }
}

} // namespace
