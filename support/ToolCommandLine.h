#pragma once
// --help and --version of the two tools, read from the raw command line
// before the application object exists, so that they answer without a
// display. Everything else keeps its meaning for the program: only options
// before the first other word count, and an unknown option is left alone.
#include <QString>
#include <QStringList>

struct ToolDescription {
    QString program;      // the command's name: "cuebench"
    QString name;         // "Cuebench"
    QString summary;      // one sentence
    QString argumentName; // "[FILE.drum]"; empty when the tool takes none
    QString argumentHelp; // what the argument does
};

struct ToolCommandLine {
    enum class Request { Run, Help, Version };
    Request request = Request::Run;
    QString text; // what Help and Version print
};

// `arguments`: the program's arguments without its own name.
ToolCommandLine readToolCommandLine(const QStringList& arguments, const ToolDescription& tool);

// For main(), before the application object: prints the usage or the
// version and returns true when the command line asks for one (the program
// then ends with status 0).
bool printHelpOrVersion(int argc, char** argv, const ToolDescription& tool);
