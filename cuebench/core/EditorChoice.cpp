#include "EditorChoice.h"

#include "DocumentOpener.h"
#include "ErrorLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
// Our own applications: the default for text must never hand the file back.
const QString kOwnEntryPrefix = QStringLiteral("io.github.stickwerks.");

// Tried in this order when the desktop names no editor: the desktop
// editors first (GNOME, KDE, Xfce, MATE, Cinnamon, then the general
// ones), then the editors that run in a terminal. Emacs opens its own
// window on a desktop, so it counts as a desktop editor here.
const QStringList kKnownEditors = {
    QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kate"), QStringLiteral("kwrite"),
    QStringLiteral("mousepad"),          QStringLiteral("pluma"), QStringLiteral("xed"),  QStringLiteral("geany"),
    QStringLiteral("code"),              QStringLiteral("nano"),  QStringLiteral("vim"),  QStringLiteral("nvim"),
    QStringLiteral("micro"),             QStringLiteral("emacs"),
};

// Tried after $TERMINAL, in this order.
const QStringList kKnownTerminals = {
    QStringLiteral("x-terminal-emulator"), QStringLiteral("gnome-terminal"), QStringLiteral("konsole"),
    QStringLiteral("xfce4-terminal"), QStringLiteral("xterm"),
};

QString baseName(const QString& program)
{
    return program.section(QLatin1Char('/'), -1);
}

// Whether the editor call needs a terminal to show anything.
bool runsInTerminal(const ProgramCall& call)
{
    static const QStringList terminalOnly = {
        QStringLiteral("vi"),    QStringLiteral("vim"),   QStringLiteral("vim.tiny"), QStringLiteral("vim.basic"),
        QStringLiteral("vim.nox"), QStringLiteral("view"), QStringLiteral("nvim"),    QStringLiteral("nano"),
        QStringLiteral("rnano"), QStringLiteral("micro"), QStringLiteral("joe"),      QStringLiteral("mcedit"),
        QStringLiteral("ne"),    QStringLiteral("hx"),    QStringLiteral("kak"),
    };
    const QString name = baseName(call.program);
    if (terminalOnly.contains(name))
        return true;
    if (name == QStringLiteral("emacs") || name == QStringLiteral("emacsclient")) {
        for (const QString& argument : call.arguments) {
            if (argument == QStringLiteral("-nw") || argument == QStringLiteral("-t")
                || argument == QStringLiteral("--no-window-system") || argument == QStringLiteral("--tty"))
                return true;
        }
    }
    return false;
}

// The editor call started inside a terminal emulator: "TERMINAL -e EDITOR
// ARGS...", with the form each terminal takes for a command of several words.
std::optional<ProgramCall> insideTerminal(const ProgramCall& editor, const EditorLookup& lookup)
{
    QStringList candidates;
    if (!lookup.terminalVariable.trimmed().isEmpty())
        candidates << lookup.terminalVariable.trimmed();
    candidates << kKnownTerminals;
    for (const QString& candidate : std::as_const(candidates)) {
        // $TERMINAL names a program, whose path may hold blanks, or a
        // command with options of its own.
        ProgramCall terminal{candidate, {}, QString(), false};
        QString found = lookup.findOnPath ? lookup.findOnPath(candidate) : QString();
        if (found.isEmpty()) {
            terminal = commandWithFile(candidate, QString());
            terminal.arguments.removeLast();
            found = lookup.findOnPath ? lookup.findOnPath(terminal.program) : QString();
        }
        if (found.isEmpty())
            continue;
        terminal.program = found;
        const QString name = baseName(found);
        if (name == QStringLiteral("gnome-terminal"))
            terminal.arguments << QStringLiteral("--");
        else if (name == QStringLiteral("xfce4-terminal"))
            terminal.arguments << QStringLiteral("-x"); // its -e takes one command text
        else
            terminal.arguments << QStringLiteral("-e");
        terminal.arguments << editor.program << editor.arguments;
        return terminal;
    }
    return std::nullopt;
}

EditorChoice finish(const ProgramCall& editor, bool needsTerminal, const EditorLookup& lookup)
{
    if (!needsTerminal && !runsInTerminal(editor))
        return {editor, {}};
    if (const std::optional<ProgramCall> wrapped = insideTerminal(editor, lookup))
        return {*wrapped, {}};
    return {{},
            QStringLiteral("The text editor %1 runs in a terminal, and no terminal program was found: set TERMINAL, "
                           "install one (%2), or choose another editor under Setup.")
                .arg(baseName(editor.program), kKnownTerminals.join(QStringLiteral(", ")))};
}
} // namespace

std::optional<DesktopEntryCommand> desktopEntryCommand(const QString& entryText)
{
    std::optional<QString> exec;
    bool terminal = false;
    bool inMainGroup = false;
    for (const QString& rawLine : entryText.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QStringLiteral("Exec") && !exec)
            exec = value;
        else if (key == QStringLiteral("Terminal"))
            terminal = value == QStringLiteral("true");
    }
    if (!exec)
        return std::nullopt;
    // The field codes stand for the files and the entry's own data: the file
    // is added as the last argument instead.
    static const QRegularExpression fieldCode(QStringLiteral("(^|\\s+)%[fFuUickdDnNvm](?=\\s|$)"));
    QString command = *exec;
    command.remove(fieldCode);
    command.replace(QStringLiteral("%%"), QStringLiteral("%"));
    command = command.trimmed();
    if (command.isEmpty())
        return std::nullopt;
    return DesktopEntryCommand{command, terminal};
}

EditorChoice chooseEditorCall(const EditorLookup& lookup, const QString& file, int line, int column)
{
    const ProgramCall set = commandWithFile(lookup.setting, QString());
    if (!set.program.isEmpty() && set.program != kDocumentOpener)
        return {editorCallAt(lookup.setting, file, line, column), {}};

    if (!lookup.defaultEntryId.isEmpty() && !lookup.defaultEntryId.startsWith(kOwnEntryPrefix)) {
        if (const std::optional<DesktopEntryCommand> entry = desktopEntryCommand(lookup.defaultEntryText)) {
            const ProgramCall editor = editorCallAt(entry->command, file, line, column);
            // An entry of ours under another name is skipped as well.
            if (!baseName(editor.program).startsWith(QStringLiteral("cuebench")))
                return finish(editor, entry->terminal, lookup);
        }
    }
    for (const QString& name : kKnownEditors) {
        const QString found = lookup.findOnPath ? lookup.findOnPath(name) : QString();
        if (!found.isEmpty())
            return finish(editorCallAt(name, file, line, column), false, lookup);
    }
    return {{},
            QStringLiteral("No text editor was found to open the file: choose one under Setup (Text Editor).")};
}

namespace {
QString findOnPath(const QString& program)
{
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

// The desktop's default application for plain text, as its entry's name.
QString defaultTextApplication()
{
    const QString xdgMime = findOnPath(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
    if (!query.waitForFinished(2000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    const QString id = QString::fromUtf8(query.readAllStandardOutput().left(4096)).section(QLatin1Char('\n'), 0, 0).trimmed();
    // A name, never a path.
    if (!id.endsWith(QStringLiteral(".desktop")) || id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')))
        return {};
    return id;
}

// The entry's text from the first applications folder that holds it.
QString desktopEntryText(const QString& id)
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    const QStringList folders = QStringList{dataHome} + dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        QFile entry(folder + QStringLiteral("/applications/") + id);
        if (QFileInfo(entry).isFile() && entry.open(QIODevice::ReadOnly))
            return QString::fromUtf8(entry.read(64 * 1024));
    }
    return {};
}
} // namespace

EditorLookup lookUpEditor(const QString& setting)
{
    EditorLookup lookup;
    lookup.setting = setting;
    lookup.terminalVariable = qEnvironmentVariable("TERMINAL");
    lookup.findOnPath = findOnPath;
    const ProgramCall set = commandWithFile(setting, QString());
    if (set.program.isEmpty() || set.program == kDocumentOpener) {
        lookup.defaultEntryId = defaultTextApplication();
        if (!lookup.defaultEntryId.isEmpty())
            lookup.defaultEntryText = desktopEntryText(lookup.defaultEntryId);
    }
    return lookup;
}
