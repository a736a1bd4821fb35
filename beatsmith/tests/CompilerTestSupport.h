#pragma once
// Small helpers shared by the compiler's tests.
#include "beatsmith/core/DrumProgram.h"
#include "support/testkit/TestFiles.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

// The builder's default test file, as Gridcraft writes it (CR LF line ends).
inline const QByteArray kBuilderTestFile =
    kDefaultTestHeaderText
    + "\r\n"
      "RAW [new-rud]=48X,45,45,48X,45,45,48,65,65,65,65,48,65,65,65,65,38,73,73,55,55,55\r\n"
      "[new-rud]\r\n";

// A parameter shown in a test's name: letters and digits only, so that test
// discovery can quote it.
inline std::string parameterName(std::string_view text)
{
    std::string name;
    for (const char c : text)
        name += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    return name;
}

// Reads .drum text; the errors come back as "line: text".
inline DrumProgram readText(const std::string& text, std::vector<Diagnostic>& diagnostics)
{
    return readDrumProgram(text, "test.drum", diagnostics);
}
