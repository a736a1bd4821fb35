/*
 * Builds the one-paragraph messages about a program that could not start or ended early, naming
 * its role and its program. earlyEndReport cleans the error output line by line and shows only the
 * last kReportedErrorLines lines that are not blank.
 */
#include "support/ProgramReports.h"

#include <QStringList>

namespace {
// A line of error output longer than this is cut.
constexpr qsizetype kReportedLineChars = 500;

QString named(const QString& role, const ProgramCall& call)
{
    const QString program = call.program.isEmpty() ? QStringLiteral("no program set") : call.program;
    return role + QStringLiteral(" (") + program + QLatin1Char(')');
}
} // namespace

QString startFailureReport(const QString& role, const ProgramCall& call, const StartResult& result)
{
    return named(role, call) + QStringLiteral(" could not be started: ") + result.errorText + QLatin1Char('.');
}

QString earlyEndReport(const QString& role, const ProgramCall& call, const ProgramEnd& end)
{
    QString report = named(role, call)
                     + (end.crashed ? QStringLiteral(" stopped abnormally (signal %1).").arg(end.exitCode)
                                    : QStringLiteral(" ended with exit code %1.").arg(end.exitCode));
    QStringList lines;
    for (QString line : end.errorOutput.split(QLatin1Char('\n'))) {
        // Removing CR keeps CR LF line ends from leaving stray characters in the report.
        line.remove(QLatin1Char('\r'));
        if (line.trimmed().isEmpty())
            continue;
        // A 600-character line becomes its first 500 characters followed by " ...".
        if (line.size() > kReportedLineChars)
            line = line.left(kReportedLineChars) + QStringLiteral(" ...");
        lines << QStringLiteral("    ") + line;
    }
    if (lines.isEmpty())
        return report;
    return report + QStringLiteral(" Its last error output:\n")
           + lines.mid(std::max<qsizetype>(0, lines.size() - kReportedErrorLines)).join(QLatin1Char('\n'));
}
