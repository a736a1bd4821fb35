#pragma once
// patterns.lst, the intro and transition patterns of the compiler folder:
// the one reader, shared by the compiler and the runner, each of which
// takes the fields it needs.
//
// The file is legacy text (LegacyText.h). A line whose very first
// character is ";" is a comment (a blank before it makes a record), a line
// of blanks is nothing, every other line is a record of fields joined by the
// broken bar U+00A6: 0 name, 1 RAW line, 2 intro flag, 3 transition flag,
// 4 drums for the voices A to F ("49,36,42,46,50,45"; empty: the file's own).
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kPatternListFileName = "patterns.lst";

struct PatternLine {
    int line = 0;                    // in the file, from 1
    std::vector<std::string> fields; // UTF-8, exactly as written (not trimmed)
    // Where each field starts on its line, in bytes of the UTF-8 text from 1
    // (the file's own bytes when it is UTF-8; a byte-order mark is not counted).
    std::vector<int> columns;
};

std::vector<PatternLine> readPatternList(std::string_view bytes);
