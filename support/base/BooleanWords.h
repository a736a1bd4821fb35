#pragma once
// The words that stand for yes and no in BEATSMITH.INI and patterns.lst.
#include <string_view>

// How a boolean is written.
constexpr std::string_view booleanWord(bool value)
{
    return value ? "True" : "False";
}

// True for "TRUE", "YES", "OUI", "ON", "1" or "-1" in any ASCII case, with
// or without spaces around; anything else, the empty text included, is
// false. Only spaces are trimmed (trimSpaces: a tab makes a word false) and
// only ASCII letters change case: the words are ASCII, so no other letter
// can spell one of them.
bool isTrueWord(std::string_view text);
