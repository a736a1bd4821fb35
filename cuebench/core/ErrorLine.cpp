#include "ErrorLine.h"

#include "CompilerFolder.h"
#include "IniSettings.h"
#include "NativePath.h"
#include "PatternListText.h"

#include <QDir>

#include <QSet>
#include <QVector>

namespace {
const QString kErrorMark = QStringLiteral(": error: ");
const QString kWarningMark = QStringLiteral(": warning: ");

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
    if (colon <= 0 || colon == head.size() - 1)
        return std::nullopt;
    const QStringView digits = head.mid(colon + 1);
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return NumberAtEnd{head.left(colon), number};
}

enum class LineForm { None, Plus, DashL, VsCodeGoto };

// How the editor named by the command's program takes a line number.
LineForm lineFormOf(const QString& program)
{
    static const QSet<QString> plus = {
        QStringLiteral("vi"),      QStringLiteral("vim"),       QStringLiteral("vim.basic"),
        QStringLiteral("vim.tiny"), QStringLiteral("vim.gtk3"), QStringLiteral("vim.nox"),
        QStringLiteral("gvim"),    QStringLiteral("view"),      QStringLiteral("nvim"),
        QStringLiteral("nano"),    QStringLiteral("rnano"),     QStringLiteral("emacs"),
        QStringLiteral("emacsclient"), QStringLiteral("gedit"), QStringLiteral("mousepad"),
        QStringLiteral("pluma"),   QStringLiteral("xed"),       QStringLiteral("joe"),
        QStringLiteral("mcedit"),
    };
    static const QSet<QString> dashL = {QStringLiteral("kate"), QStringLiteral("kwrite"), QStringLiteral("geany")};
    static const QSet<QString> vsCode = {QStringLiteral("code"), QStringLiteral("code-insiders"),
                                         QStringLiteral("codium"), QStringLiteral("vscodium")};
    const QString name = program.section(QLatin1Char('/'), -1);
    if (plus.contains(name))
        return LineForm::Plus;
    if (dashL.contains(name))
        return LineForm::DashL;
    if (vsCode.contains(name))
        return LineForm::VsCodeGoto;
    return LineForm::None;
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
    return readings.first();
}

std::optional<QString> messageFilePath(const QString& named, const QString& compiledFile,
                                       const QString& compilerFolder)
{
    if (named == compiledFile || named == QString::fromUtf8(encodeNativePath(compiledFile)))
        return compiledFile;
    const QString folder = gfnAddBackslash(compilerFolder);
    const QString inFull = QDir::cleanPath(named.startsWith(QLatin1Char('/')) ? named : folder + named);
    for (const std::string_view own : {kPatternListFileName, kIniFileName}) {
        const QString file = folder + QString::fromLatin1(own.data(), qsizetype(own.size()));
        if (inFull == QDir::cleanPath(file))
            return file;
    }
    return std::nullopt;
}

ProgramCall editorCallAt(const QString& editorCommand, const QString& file, int line)
{
    ProgramCall call = commandWithFile(editorCommand, file);
    if (line <= 0)
        return call;
    const QString number = QString::number(line);
    const qsizetype fileAt = call.arguments.size() - 1;
    switch (lineFormOf(call.program)) {
    case LineForm::Plus:
        call.arguments.insert(fileAt, QLatin1Char('+') + number);
        break;
    case LineForm::DashL:
        call.arguments.insert(fileAt, number);
        call.arguments.insert(fileAt, QStringLiteral("-l"));
        break;
    case LineForm::VsCodeGoto:
        call.arguments[fileAt] += QLatin1Char(':') + number;
        call.arguments.insert(fileAt, QStringLiteral("-g"));
        break;
    case LineForm::None:
        break;
    }
    return call;
}
