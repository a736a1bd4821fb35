/*
 * Builds a tool's usage and version texts from its ToolDescription. readToolCommandLine parses
 * with QCommandLineParser and fills a ToolCommandLine. printHelpOrVersion turns argv into a string
 * list, calls it, and prints the text to standard output. Help wins when both help and version are
 * given. With neither, the request stays Run and the text stays empty.
 */
#include "support/ToolCommandLine.h"

#include <QCommandLineParser>

#include <cstdio>

#ifndef BEATSMITH_VERSION
// Used when the build defines no version; it is joined into the version text by string-literal
// concatenation.
#define BEATSMITH_VERSION "0"
#endif

ToolCommandLine readToolCommandLine(const QStringList& arguments, const ToolDescription& tool)
{
    QCommandLineParser parser;
    // "-help" is --help, but "-h.drum" is a file's name, not -h.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // "cuebench song.drum --help" hands "song.drum --help" on: after the
    // file, everything is the compiler's argument text.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // "?" is a third name for help, so "-?" also asks for the usage.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // An unknown option is not an error here: it belongs to Qt or to the program.
    parser.parse(QStringList(tool.program) + arguments);

    ToolCommandLine result;
    if (parser.isSet(help)) {
        result.request = ToolCommandLine::Request::Help;
        // For the program "cuebench" with the argument "[FILE.drum]", this line reads "Usage:
        // cuebench [options] [FILE.drum]".
        QString usage = QStringLiteral("Usage: ") + tool.program + QStringLiteral(" [options]");
        if (!tool.argumentName.isEmpty())
            usage += QLatin1Char(' ') + tool.argumentName;
        result.text = usage + QLatin1Char('\n') + tool.summary + QStringLiteral("\n\n");
        if (!tool.argumentName.isEmpty())
            result.text += tool.argumentName + QStringLiteral(": ") + tool.argumentHelp + QStringLiteral("\n\n");
        result.text += QStringLiteral("Options:\n"
                                      "  -h, --help     Show this text and end.\n"
                                      "  -v, --version  Show the version and end.\n"
                                      "  --             End of the options.\n"
                                      "Qt's own options (-platform NAME, -style NAME, ...) work as well.\n"
                                      "See also: man ")
                       + tool.program + QLatin1Char('\n');
    } else if (parser.isSet(version)) {
        result.request = ToolCommandLine::Request::Version;
        result.text = tool.name + QStringLiteral(" " BEATSMITH_VERSION "\n");
    }
    return result;
}

bool printHelpOrVersion(int argc, char** argv, const ToolDescription& tool)
{
    QStringList arguments;
    // Starts at 1 to skip the program's own name, which readToolCommandLine puts back from
    // tool.program.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ToolCommandLine commandLine = readToolCommandLine(arguments, tool);
    if (commandLine.request == ToolCommandLine::Request::Run)
        return false;
    // Encoded back to the local 8-bit encoding, the one the arguments were read in.
    std::fputs(commandLine.text.toLocal8Bit().constData(), stdout);
    return true;
}
