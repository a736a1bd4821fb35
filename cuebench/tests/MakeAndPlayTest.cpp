// The compiler's command, the .mid name, the start-up hint and the heading of a run.
#include "cuebench/core/MakeAndPlay.h"
#include "support/NativePath.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
// A relative name as the compiler gets it: from the caller's folder.
QString fromHere(const QString& name)
{
    // Makes the name expected for a relative file: the current folder, a slash, then the name
    // unchanged, so "a.drum" run from /w is expected as "/w/a.drum".
    return QDir::currentPath() + "/" + name;
}

// One row gives the folder and file passed to the compiler call, whether output is captured, and
// the program and arguments expected back; name labels the instantiated test.
struct CompileCase {
    const char* name;
    QString folder;
    QString file;
    // When true, the expected arguments start with "-nowait" and "-noplay" before the file.
    bool capture;
    QString program;
    QStringList arguments;
};

// gtest prints a parameter with this on failure, so a failing row shows only its name.
void PrintTo(const CompileCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompileCommandLine : public ::testing::TestWithParam<CompileCase> { };
} // namespace

// The working directory must equal the folder exactly as given, trailing separator included.
TEST_P(CompileCommandLine, StartsTheCompilerInItsFolderOnTheWholeFile)
{
    const CompileCase& c = GetParam();
    // The expected program is the folder, a slash and BEATSMITH.EXE, not normalised, so
    // "/opt/Beatsmith/" gives a doubled slash.
    const ProgramCall call = gfnCompileDrumFile(c.folder, c.file, c.capture);
    EXPECT_EQ(call.program, c.program);
    EXPECT_EQ(call.arguments, c.arguments);
    EXPECT_EQ(call.workingDirectory, c.folder);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Runs, CompileCommandLine,
    ::testing::Values(
        CompileCase{"Captured", "/opt/Beatsmith", "/d/Groove.drum", true,
                    "/opt/Beatsmith/BEATSMITH.EXE",
                    {"-nowait", "-noplay", "/d/Groove.drum"}},
        CompileCase{"Plain", "/opt/Beatsmith", "/d/Groove.drum", false,
                    "/opt/Beatsmith/BEATSMITH.EXE", {"/d/Groove.drum"}},
        CompileCase{"FolderWithTrailingSeparator", "/opt/Beatsmith/", "a.drum", true,
                    "/opt/Beatsmith//BEATSMITH.EXE",
                    {"-nowait", "-noplay", fromHere("a.drum")}},
        CompileCase{"QuotesStayInTheFileArgument", "/b", "\"/My Drums/a.drum\"", false,
                    "/b/BEATSMITH.EXE", {fromHere("\"/My Drums/a.drum\"")}},
        CompileCase{"NameThatReadsAsAnOption", "/b", "-c!touch PWNED.drum", true,
                    "/b/BEATSMITH.EXE",
                    {"-nowait", "-noplay", fromHere("-c!touch PWNED.drum")}},
        CompileCase{"ShellCharactersStayInOneArgument", "/b", "/d/$(x); y.drum", true,
                    "/b/BEATSMITH.EXE",
                    {"-nowait", "-noplay", "/d/$(x); y.drum"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(MidFileName, IsTheFileTheCompilerWrites)
{
    EXPECT_EQ(ConvertDrumFileNameToMID("/d/Groove.drum"), "/d/Groove.mid");
    // An upper-case .DRUM extension still becomes a lower-case .mid.
    EXPECT_EQ(ConvertDrumFileNameToMID("/My Drums/Groove.DRUM"), "/My Drums/Groove.mid");
    EXPECT_EQ(ConvertDrumFileNameToMID("a.drum"), "a.mid");
    // Not a .drum name: the compiler adds ".mid", so the player must look there.
    EXPECT_EQ(ConvertDrumFileNameToMID("abc"), "abc.mid");
    // A name that is not UTF-8 keeps its bytes.
    EXPECT_EQ(encodeNativePath(ConvertDrumFileNameToMID(decodeNativePath("/d/caf\xe9.drum"))),
              QByteArray("/d/caf\xe9.mid"));
}

TEST(CompilerStartFailure, NamesErrorNumberProgramAndReason)
{
    // Brace order is program, arguments, working directory.
    ProgramCall call{"/opt/b/BEATSMITH.EXE", {"a.drum"}, "/opt/b"};
    StartResult result;
    result.errorNumber = 2;
    result.errorText = "No such file or directory";
    // The error number comes first, then a blank line, then the program path and the reason.
    EXPECT_EQ(compilerStartFailureText(call, result),
              "CreateProcess failed. Error: 2\n\nCould not start /opt/b/BEATSMITH.EXE: No such file or directory");
}

TEST(StartupHint, CentredOnTheThirteenthLine)
{
    // Twelve line breaks put the hint on the thirteenth line; 26 spaces indent it.
    EXPECT_EQ(startupHintText(), QString(12, '\n') + QString(26, ' ') + "Double-Click on a file above");
}

TEST(RunHeading, NamesTheFileAndTheTime)
{
    // The date uses dots, and each time field is two digits, so 14:05:07.
    EXPECT_EQ(runHeading("/My Drums/Groove.drum", QDateTime(QDate(2024, 5, 1), QTime(14, 5, 7))),
              "--- /My Drums/Groove.drum, 2024.05.01 14:05:07 ---");
}
