#pragma once
// What the builder's command line asks for beyond --help and --version:
//   gridcraft [FILE.drum [NAME]]   opens a RAW definition of the file (NAME,
//                                  or the one the user picks from its list)
//   gridcraft --restore STATE      takes over what a builder handed over when
//                                  it ended for a new number of columns
// Qt's own options are gone by the time these are read.
#include <QString>
#include <QStringList>

struct GridcraftArguments {
    QString restoreFile;
    QString drumFile;
    QString definitionName;
    // Not empty when the words make no sense; the program then says so on
    // its error output and ends.
    QString error;
};

// `words`: the arguments after the program's name.
GridcraftArguments readGridcraftArguments(const QStringList& words);

// The usage line's arguments and what they do, for --help.
inline const QString kGridcraftArgumentsName = QStringLiteral("[FILE.drum [NAME]]");
inline const QString kGridcraftArgumentsHelp =
    QStringLiteral("open the RAW definition NAME of FILE.drum (without NAME, choose one of its definitions)");
