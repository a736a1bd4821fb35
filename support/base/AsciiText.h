#pragma once
// Byte-text helpers for the plain-text formats (INI lines, note tokens,
// .drum statements): blanks are space and tab only, and case folds ASCII
// letters only, so other bytes pass through as they are.
#include <string>
#include <string_view>

bool isBlank(char c);
std::string_view trimBlanks(std::string_view text);
// Spaces only, tabs stay: the boolean words and the RAW line are trimmed of
// spaces alone, so " yes\t" is no yes-word (trimBlanks takes both).
std::string_view trimSpaces(std::string_view text);
// The first line of `rest` without its LF or CR LF; `rest` moves past it.
std::string_view takeLine(std::string_view& rest);

char upperAscii(char c);
char lowerAscii(char c);
std::string upperAscii(std::string_view text);
std::string lowerAscii(std::string_view text);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
