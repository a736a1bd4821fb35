/*
 * Reads compiler message lines to find their kind and the file, line and column they name, checks
 * that a named file is one the compile could name, and builds the editor call that opens a file at
 * a line. nextMark finds each ": error: " or ": warning: " mark, and errorPlace splits the text
 * before each mark with splitNumberAtEnd into candidate readings, from which a caller's existence
 * check picks one. editorCallAt reads the editor's name through editorProgram, which looks past a
 * terminal wrapper, and lineFormOf. It then puts the line and column arguments just before the
 * file, the call's last argument.
 */
#include "cuebench/core/ErrorLine.h"

#include "support/CompilerFolder.h"
#include "support/base/IniSettings.h"
#include "support/NativePath.h"
#include "support/base/PatternListText.h"

#include <QDir>

#include <QHash>
#include <QVector>

namespace {
// The marks include the leading ": " and the trailing blank, so a word like "error" without them
// is not a mark.
const QString kErrorMark = QStringLiteral(": error: ");
const QString kWarningMark = QStringLiteral(": warning: ");

// at is the mark's index in the line; -1 only in a default-made Mark, which nextMark never
// returns.
struct Mark {
    qsizetype at = -1;
    MessageKind kind = MessageKind::Error;
};

// The first mark at or after `from`.
std::optional<Mark> nextMark(QStringView line, qsizetype from)
{
    const qsizetype error = line.indexOf(kErrorMark, from);
    const qsizetype warning = line.indexOf(kWarningMark, from);
    if (error < 0 && warning < 0)
        return std::nullopt;
    // The earlier of the two marks wins; the two texts differ right after ": ", so they never
    // start at the same index.
    if (warning < 0 || (error >= 0 && error < warning))
        return Mark{error, MessageKind::Error};
    return Mark{warning, MessageKind::Warning};
}

struct NumberAtEnd {
    QStringView before;
    int number = 0;
};

// "TEXT:N" read as the text and the number, when it ends in ":" and digits.
std::optional<NumberAtEnd> splitNumberAtEnd(QStringView head)
{
    const qsizetype colon = head.lastIndexOf(QLatin1Char(':'));
    // Rejects a colon at 0 (no text before it) or at the end (no digits): ":12" and "a:" give
    // nothing, while "a.drum:12" gives "a.drum" and 12.
    if (colon <= 0 || colon == head.size() - 1)
        return std::nullopt;
    const QStringView digits = head.mid(colon + 1);
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    // The digits are all ASCII by now, so ok fails only when the number is too large for an int;
    // such a head is read as having no number.
    const int number = digits.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return NumberAtEnd{head.left(colon), number};
}

// How an editor takes a line number, and the column where it takes one.
enum class LineForm {
    None,
    Plus,       // "+L"
    VimCursor,  // "+L"; "+call cursor(L,C)" (a byte column, as the compiler's)
    NanoPlus,   // "+L"; "+L,C"
    EmacsPlus,  // "+L"; "+L:C"
    DashL,      // "-l L"
    KateDashL,  // "-l L"; "-l L -c C"
    VsCodeGoto, // "-g FILE:L"; "-g FILE:L:C"
};

// How the editor named by the command's program takes a line number. vi,
// view and vim.tiny may be builds without Vim's functions: they get the line.
LineForm lineFormOf(const QString& program)
{
    static const QHash<QString, LineForm> forms = {
        {QStringLiteral("vi"), LineForm::Plus},
        {QStringLiteral("vim.tiny"), LineForm::Plus},
        {QStringLiteral("view"), LineForm::Plus},
        {QStringLiteral("vim"), LineForm::VimCursor},
        {QStringLiteral("vim.basic"), LineForm::VimCursor},
        {QStringLiteral("vim.gtk3"), LineForm::VimCursor},
        {QStringLiteral("vim.nox"), LineForm::VimCursor},
        {QStringLiteral("gvim"), LineForm::VimCursor},
        {QStringLiteral("nvim"), LineForm::VimCursor},
        {QStringLiteral("nano"), LineForm::NanoPlus},
        {QStringLiteral("rnano"), LineForm::NanoPlus},
        {QStringLiteral("emacs"), LineForm::EmacsPlus},
        {QStringLiteral("emacsclient"), LineForm::EmacsPlus},
        {QStringLiteral("gedit"), LineForm::EmacsPlus},
        {QStringLiteral("mousepad"), LineForm::Plus},
        {QStringLiteral("pluma"), LineForm::Plus},
        {QStringLiteral("xed"), LineForm::Plus},
        {QStringLiteral("joe"), LineForm::Plus},
        {QStringLiteral("mcedit"), LineForm::Plus},
        {QStringLiteral("kate"), LineForm::KateDashL},
        {QStringLiteral("kwrite"), LineForm::KateDashL},
        {QStringLiteral("geany"), LineForm::DashL},
        {QStringLiteral("code"), LineForm::VsCodeGoto},
        {QStringLiteral("code-insiders"), LineForm::VsCodeGoto},
        {QStringLiteral("codium"), LineForm::VsCodeGoto},
        {QStringLiteral("vscodium"), LineForm::VsCodeGoto},
    };
    // Only the last path part is looked up, so "/usr/bin/nano" and "nano" both give NanoPlus; an
    // unlisted name gives None, and that editor gets the file alone.
    return forms.value(program.section(QLatin1Char('/'), -1), LineForm::None);
}

// The editor a command starts: the program, or in a terminal command
// ("xterm -e vim", "gnome-terminal -- nano") the word after the option
// that names the command to run.
QString editorProgram(const ProgramCall& call)
{
    static const QStringList terminals = {
        QStringLiteral("x-terminal-emulator"),
        QStringLiteral("gnome-terminal"),
        QStringLiteral("konsole"),
        QStringLiteral("xfce4-terminal"),
        QStringLiteral("xterm"),
        QStringLiteral("uxterm"),
        QStringLiteral("kitty"),
        QStringLiteral("alacritty"),
        QStringLiteral("foot"),
        QStringLiteral("terminator"),
        QStringLiteral("tilix"),
        QStringLiteral("urxvt"),
        QStringLiteral("lxterminal"),
        QStringLiteral("mate-terminal"),
        QStringLiteral("st"),
    };
    if (!terminals.contains(call.program.section(QLatin1Char('/'), -1)))
        return call.program;
    // The last argument is the file.
    for (qsizetype i = 0; i + 2 < call.arguments.size(); ++i) {
        const QString& argument = call.arguments[i];
        if (argument == QStringLiteral("-e") || argument == QStringLiteral("-x") || argument == QStringLiteral("--"))
            return call.arguments[i + 1];
    }
    return call.program;
}
} // namespace

std::optional<MessageKind> messageKind(QStringView line)
{
    // A message names a file before its mark.
    const std::optional<Mark> mark = nextMark(line, 1);
    return mark ? std::optional<MessageKind>(mark->kind) : std::nullopt;
}

std::optional<ErrorPlace> errorPlace(QStringView line, const std::function<bool(const QString&)>& fileExists)
{
    QVector<ErrorPlace> readings;
    // Each later mark is tried as well, since a path may hold ": error: " itself; starting at
    // mark->at + 1 moves past the current mark, so the loop ends.
    for (std::optional<Mark> mark = nextMark(line, 1); mark; mark = nextMark(line, mark->at + 1)) {
        // "PATH:LINE:COLUMN", "PATH:LINE" and "PATH", in that order: a
        // path may itself end in ":" and digits.
        const QStringView head = line.left(mark->at);
        if (const std::optional<NumberAtEnd> last = splitNumberAtEnd(head)) {
            if (const std::optional<NumberAtEnd> first = splitNumberAtEnd(last->before))
                readings << ErrorPlace{first->before.toString(), first->number, last->number};
            readings << ErrorPlace{last->before.toString(), last->number};
        }
        readings << ErrorPlace{head.toString(), 0};
    }
    if (readings.isEmpty())
        return std::nullopt;
    if (fileExists) {
        for (const ErrorPlace& reading : std::as_const(readings)) {
            if (fileExists(reading.file))
                return reading;
        }
    }
    // With no checker, or with no reading naming an existing file, the fullest reading of the
    // first mark is used.
    return readings.first();
}

std::optional<QString> messageFilePath(const QString& named, const QString& compiledFile, const QString& compilerFolder)
{
    // The second test matches a name the output decoded from the native bytes, where bytes that
    // are not UTF-8 show as U+FFFD.
    if (named == compiledFile || named == QString::fromUtf8(encodeNativePath(compiledFile)))
        return compiledFile;
    const QString folder = gfnAddBackslash(compilerFolder);
    // A relative name is taken from the compiler folder, where the compiler runs; cleanPath on
    // both sides lets "./patterns.lst" or "x/../patterns.lst" match.
    const QString inFull = QDir::cleanPath(named.startsWith(QLatin1Char('/')) ? named : folder + named);
    for (const std::string_view own : {kPatternListFileName, kIniFileName}) {
        const QString file = folder + QString::fromLatin1(own.data(), qsizetype(own.size()));
        if (inFull == QDir::cleanPath(file))
            return file;
    }
    return std::nullopt;
}

ProgramCall editorCallAt(const QString& editorCommand, const QString& file, int line, int column)
{
    ProgramCall call = commandWithFile(editorCommand, file);
    // A line of 0 or below means the file as a whole, so the call stays as commandWithFile made
    // it.
    if (line <= 0)
        return call;
    const QString number = QString::number(line);
    const bool hasColumn = column > 0;
    const QString columnNumber = QString::number(column);
    // The file is the call's last argument; line arguments go in at this index and so land right
    // before it.
    const qsizetype fileAt = call.arguments.size() - 1;
    const auto before = [&](const QStringList& arguments) {
        // Inserting from last to first at one index keeps the given order: {"-l","3","-c","7"}
        // ends as -l 3 -c 7 FILE.
        for (qsizetype i = arguments.size(); i-- > 0;)
            call.arguments.insert(fileAt, arguments[i]);
    };
    // A terminal command is matched by the editor it runs, so "xterm -e vim" gets vim's form, with
    // the arguments still placed before the file at the end.
    switch (lineFormOf(editorProgram(call))) {
    case LineForm::Plus: before({QLatin1Char('+') + number}); break;
    case LineForm::VimCursor:
        before(
            {hasColumn ? QStringLiteral("+call cursor(%1,%2)").arg(number, columnNumber) : QLatin1Char('+') + number});
        break;
    case LineForm::NanoPlus:
        before({QLatin1Char('+') + number + (hasColumn ? QLatin1Char(',') + columnNumber : QString())});
        break;
    case LineForm::EmacsPlus:
        before({QLatin1Char('+') + number + (hasColumn ? QLatin1Char(':') + columnNumber : QString())});
        break;
    case LineForm::DashL: before({QStringLiteral("-l"), number}); break;
    case LineForm::KateDashL:
        before(hasColumn ? QStringList{QStringLiteral("-l"), number, QStringLiteral("-c"), columnNumber}
                         : QStringList{QStringLiteral("-l"), number});
        break;
    case LineForm::VsCodeGoto:
        call.arguments[fileAt] += QLatin1Char(':') + number + (hasColumn ? QLatin1Char(':') + columnNumber : QString());
        call.arguments.insert(fileAt, QStringLiteral("-g"));
        break;
    case LineForm::None: break;
    }
    return call;
}
