#include "cuebench/core/EditorChoice.h"

#include "support/DocumentOpener.h"
#include "cuebench/core/ErrorLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {
// Our own applications: the default for text must never hand the file back.
const QString kOwnEntryPrefix = QStringLiteral("io.github.stickwerks.");

// Tried in this order when the desktop names no editor: the desktop
// editors first (GNOME, KDE, Xfce, MATE, Cinnamon, then the general
// ones), then the editors that run in a terminal. Emacs opens its own
// window on a desktop, so it counts as a desktop editor here.
// clang-format off
const QStringList kKnownEditors = {
    QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kate"), QStringLiteral("kwrite"),
    QStringLiteral("mousepad"),          QStringLiteral("pluma"), QStringLiteral("xed"),  QStringLiteral("geany"),
    QStringLiteral("code"),              QStringLiteral("nano"),  QStringLiteral("vim"),  QStringLiteral("nvim"),
    QStringLiteral("micro"),             QStringLiteral("emacs"),
};
// clang-format on

// Tried after $TERMINAL, in this order.
const QStringList kKnownTerminals = {
    QStringLiteral("x-terminal-emulator"), QStringLiteral("gnome-terminal"), QStringLiteral("konsole"),
    QStringLiteral("xfce4-terminal"),      QStringLiteral("xterm"),
};

QString baseName(const QString& program)
{
    return program.section(QLatin1Char('/'), -1);
}

// Whether the editor call needs a terminal to show anything.
bool runsInTerminal(const ProgramCall& call)
{
    static const QStringList terminalOnly = {
        QStringLiteral("vi"),      QStringLiteral("vim"),   QStringLiteral("vim.tiny"), QStringLiteral("vim.basic"),
        QStringLiteral("vim.nox"), QStringLiteral("view"),  QStringLiteral("nvim"),     QStringLiteral("nano"),
        QStringLiteral("rnano"),   QStringLiteral("micro"), QStringLiteral("joe"),      QStringLiteral("mcedit"),
        QStringLiteral("ne"),      QStringLiteral("hx"),    QStringLiteral("kak"),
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
    // The terminal gets the editor's full path: the one checked here is the
    // one it runs, and a missing editor is told here, not in a terminal
    // window that closes at once.
    ProgramCall found = editor;
    found.program = lookup.findOnPath ? lookup.findOnPath(editor.program) : QString();
    if (found.program.isEmpty())
        return {{},
                QStringLiteral("The text editor %1 runs in a terminal and was not found: install it, or choose another "
                               "editor under Setup.")
                    .arg(editor.program)};
    if (const std::optional<ProgramCall> wrapped = insideTerminal(found, lookup))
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
    // A setting that names a terminal ("xterm -e vim") runs as written; a
    // bare terminal editor gets one, as the editors found here do.
    if (!set.program.isEmpty() && set.program != kDocumentOpener)
        return finish(editorCallAt(lookup.setting, file, line, column), false, lookup);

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
    return {{}, QStringLiteral("No text editor was found to open the file: choose one under Setup (Text Editor).")};
}

namespace {
// The program's full path in the first of `pathFolders` that holds it; ""
// when none does. Empty and relative PATH entries are left out by the
// caller: they would name the current folder, which may be the pattern folder.
QString findOnPath(const QString& program, const QStringList& pathFolders)
{
    if (program.isEmpty())
        return {};
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isAbsolute() && info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    for (const QString& folder : pathFolders) {
        const QFileInfo info(folder + QLatin1Char('/') + program);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return {};
}

QStringList absoluteFolders(const QString& list)
{
    QStringList folders;
    for (const QString& folder : list.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    }
    return folders;
}

bool isPlainEntryId(const QString& id)
{
    return id.endsWith(QStringLiteral(".desktop")) && id.size() <= 255 && !id.contains(QLatin1Char('/'))
           && !id.startsWith(QLatin1Char('.')) && !id.startsWith(kOwnEntryPrefix);
}

// What a query program prints on its standard output, at most 4 KiB; ""
// when it fails or takes more than two seconds.
QByteArray queryOutput(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess query;
    query.setProcessEnvironment(environment);
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start(program, arguments);
    if (!query.waitForFinished(2000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return query.readAllStandardOutput().left(4096);
}

// Resolves `rest` under `folder`, a dash at a time standing for a
// sub-folder; `probes` bounds the search whatever the folders hold.
QString entryFileUnder(const QString& folder, const QString& rest, int& probes)
{
    if (--probes < 0)
        return {};
    const QFileInfo direct(folder + QLatin1Char('/') + rest);
    if (direct.isFile())
        return direct.absoluteFilePath();
    for (qsizetype dash = rest.indexOf(QLatin1Char('-')); dash >= 0; dash = rest.indexOf(QLatin1Char('-'), dash + 1)) {
        // Only a real sub-folder: never "." or "..", which would leave the
        // applications folder.
        const QString part = rest.left(dash);
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral(".."))
            continue;
        const QString sub = folder + QLatin1Char('/') + part;
        if (!QFileInfo(sub).isDir())
            continue;
        const QString found = entryFileUnder(sub, rest.mid(dash + 1), probes);
        if (!found.isEmpty() || probes < 0)
            return found;
    }
    return {};
}
} // namespace

QString gioDefaultEntryId(const QByteArray& output)
{
    // The default comes first, when there is one; the lines after it list
    // the other applications. The id follows the last ": ".
    const QString first = QString::fromUtf8(output.left(4096)).section(QLatin1Char('\n'), 0, 0).trimmed();
    const qsizetype colon = first.lastIndexOf(QStringLiteral(": "));
    if (colon < 0)
        return {};
    const QString id = first.mid(colon + 2).trimmed();
    return isPlainEntryId(id) ? id : QString();
}

QString desktopEntryFile(const QString& id, const QStringList& dataFolders)
{
    if (!id.endsWith(QStringLiteral(".desktop")) || id.size() > 255 || id.contains(QLatin1Char('/'))
        || id.startsWith(QLatin1Char('.')))
        return {};
    for (const QString& folder : dataFolders) {
        int probes = 256;
        const QString found = entryFileUnder(folder + QStringLiteral("/applications"), id, probes);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

EditorLookup lookUpEditor(const QString& setting, const QProcessEnvironment& environment)
{
    EditorLookup lookup;
    lookup.setting = setting;
    lookup.terminalVariable = environment.value(QStringLiteral("TERMINAL"));
    const QStringList pathFolders = absoluteFolders(environment.value(QStringLiteral("PATH")));
    lookup.findOnPath = [pathFolders](const QString& program) { return findOnPath(program, pathFolders); };
    const ProgramCall set = commandWithFile(setting, QString());
    if (!set.program.isEmpty() && set.program != kDocumentOpener)
        return lookup;

    QString dataHome = environment.value(QStringLiteral("XDG_DATA_HOME"));
    if (!QDir::isAbsolutePath(dataHome)) {
        const QString home = environment.value(QStringLiteral("HOME"));
        dataHome = QDir::isAbsolutePath(home) ? home + QStringLiteral("/.local/share") : QString();
    }
    QStringList dataFolders = absoluteFolders(environment.value(QStringLiteral("XDG_DATA_DIRS")));
    if (dataFolders.isEmpty())
        dataFolders = QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    if (!dataHome.isEmpty())
        dataFolders.prepend(dataHome);

    // Asked as the desktop's own programs ask; the untranslated answer is
    // the one read here.
    QProcessEnvironment queryEnvironment = environment;
    queryEnvironment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    queryEnvironment.remove(QStringLiteral("LANGUAGE"));
    const auto fromGio = [&]() -> QString {
        const QString gio = findOnPath(QStringLiteral("gio"), pathFolders);
        return gio.isEmpty()
                   ? QString()
                   : gioDefaultEntryId(
                       queryOutput(gio, {QStringLiteral("mime"), QStringLiteral("text/plain")}, queryEnvironment));
    };
    const auto fromXdgMime = [&]() -> QString {
        const QString xdgMime = findOnPath(QStringLiteral("xdg-mime"), pathFolders);
        if (xdgMime.isEmpty())
            return {};
        const QString id =
            QString::fromUtf8(
                queryOutput(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")},
                            queryEnvironment))
                .section(QLatin1Char('\n'), 0, 0)
                .trimmed();
        return isPlainEntryId(id) ? id : QString();
    };
    for (const auto& ask : {std::function<QString()>(fromGio), std::function<QString()>(fromXdgMime)}) {
        const QString id = ask();
        const QString file = id.isEmpty() ? QString() : desktopEntryFile(id, dataFolders);
        QFile entry(file);
        if (file.isEmpty() || !entry.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(entry.read(64 * 1024));
        if (!desktopEntryCommand(text))
            continue;
        lookup.defaultEntryId = id;
        lookup.defaultEntryText = text;
        break;
    }
    return lookup;
}
