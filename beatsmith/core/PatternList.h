#pragma once
// patterns.lst: the intro and transition patterns of the compiler folder.
// A line whose first character is ";" is a comment; every other line is a
// record of fields joined by the broken bar U+00A6:
//   0 name, 1 RAW line, 2 intro flag, 3 transition flag, 4 drums for the
//   voices A to F ("49,36,42,46,50,45"; empty: the file's TRACKVOICES).
#include "SongCompiler.h"

#include <QString>

#include <vector>

struct PatternRecord {
    QString name;
    QString rawLine;
    QString introFlag;
    QString transitionFlag;
    QString voices;
    int line = 0;
};

struct PatternList {
    bool readable = false;
    QString errorText; // why the file could not be read
    std::vector<PatternRecord> records;
};

inline const QString kPatternListFileName = QStringLiteral("patterns.lst");

PatternList loadPatternList(const QString& path);
// The record of that name, without regard to case; nullptr when none.
const PatternRecord* findPattern(const PatternList& list, const QString& name);
// The notes and drums of a record; problems are texts for its line.
ExtraPattern patternFromRecord(const PatternRecord& record, std::vector<std::string>& problems);
