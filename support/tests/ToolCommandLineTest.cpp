/*
 * These tests check that readToolCommandLine turns an argument list into one request, Help,
 * Version or Run, and builds the help or version text from a ToolDescription. Options are looked
 * for only before the first word that is not one of them, and only as whole words. Other words are
 * left to the tool. The help text names the tool and describes its argument, and leaves the
 * argument out when none is given.
 */
#include "support/ToolCommandLine.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// The fields are used in this order: command name, shown name, summary, argument name and argument
// text. The help text test checks each of them.
const ToolDescription kTool{QStringLiteral("cuebench"), QStringLiteral("Cuebench"), QStringLiteral("Runs things."),
                            QStringLiteral("[FILE.drum]"), QStringLiteral("compiled and played")};

ToolCommandLine::Request requestOf(const QStringList& arguments)
{
    // Keeps only the request; the help text is checked separately.
    return readToolCommandLine(arguments, kTool).request;
}
} // namespace

TEST(ToolCommandLine, HelpAndVersionOnlyAsOptionsBeforeAnyOtherWord)
{
    using Request = ToolCommandLine::Request;
    const struct {
        QStringList arguments;
        Request request;
    } cases[] = {
        {{}, Request::Run},
        {{QStringLiteral("--help")}, Request::Help},
        {{QStringLiteral("-h")}, Request::Help},
        {{QStringLiteral("-help")}, Request::Help},
        {{QStringLiteral("-?")}, Request::Help},
        {{QStringLiteral("--version")}, Request::Version},
        {{QStringLiteral("-v")}, Request::Version},
        {{QStringLiteral("--version"), QStringLiteral("--help")}, Request::Help},
        // Words a launcher or Qt took before stay theirs.
        {{QStringLiteral("song.drum")}, Request::Run},
        {{QStringLiteral("My"), QStringLiteral("Song.drum")}, Request::Run},
        {{QStringLiteral("-x.drum")}, Request::Run},
        {{QStringLiteral("-h.drum")}, Request::Run},
        {{QStringLiteral("-hv")}, Request::Run},
        {{QStringLiteral("--helpful.drum")}, Request::Run},
        {{QStringLiteral("song.drum"), QStringLiteral("--help")}, Request::Run},
        {{QStringLiteral("--"), QStringLiteral("--help")}, Request::Run},
        {{QStringLiteral("-style"), QStringLiteral("fusion")}, Request::Run},
        {{QStringLiteral("--unknown"), QStringLiteral("--version")}, Request::Version},
    };
    // Expected results by case: a file name or "--" ends the search, so a later "--help" is Run.
    // "-hv" and "-h.drum" are not options. An unknown "--unknown" is passed over and "--version"
    // still counts. "--version --help" gives Help.
    for (const auto& c : cases)
        EXPECT_EQ(requestOf(c.arguments), c.request) << c.arguments.join(QLatin1Char(' ')).toStdString();
}

TEST(ToolCommandLine, TextsNameTheToolItsArgumentAndVersion)
{
    const QString help = readToolCommandLine({QStringLiteral("--help")}, kTool).text;
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: cuebench [options] [FILE.drum]\nRuns things.\n")))
        << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("[FILE.drum]: compiled and played\n")));
    EXPECT_TRUE(help.contains(QStringLiteral("--version")));
    EXPECT_TRUE(help.endsWith(QStringLiteral("man cuebench\n")));

    // Clearing argumentName must drop the argument from the usage line and from the rest of the
    // help.
    ToolDescription noArgument = kTool;
    noArgument.argumentName.clear();
    const QString plain = readToolCommandLine({QStringLiteral("-h")}, noArgument).text;
    EXPECT_TRUE(plain.startsWith(QStringLiteral("Usage: cuebench [options]\n"))) << plain.toStdString();
    EXPECT_FALSE(plain.contains(QStringLiteral("FILE.drum")));

    const QString version = readToolCommandLine({QStringLiteral("--version")}, kTool).text;
    // The version text is the shown name and three dot-separated numbers on a single line.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Cuebench \\d+\\.\\d+\\.\\d+\n$")).match(version).hasMatch())
        << version.toStdString();
    // A plain Run produces no text.
    EXPECT_TRUE(readToolCommandLine({QStringLiteral("song.drum")}, kTool).text.isEmpty());
}
