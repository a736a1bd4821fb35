#pragma once
// Text files that may come from the original Windows programs (Windows-1252)
// or from this system (UTF-8): patterns.lst and the values of BEATSMITH.INI.
// The one decoder, so that the compiler and the tools read a file alike.
#include <cstddef>
#include <string>
#include <string_view>

// A code point of the Basic Multilingual Plane (up to U+FFFF) as UTF-8.
void appendUtf8(std::string& out, char32_t code);

// The length of the well-formed UTF-8 sequence at `at` (< bytes.size()), or
// 0 where none starts: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t at);
// Well-formed UTF-8 only, by the same rule.
bool isWellFormedUtf8(std::string_view bytes);

// The bytes as UTF-8: when they are well-formed UTF-8 they are kept, less a
// leading byte-order mark (which Windows editors write); otherwise every
// byte is read as Windows-1252.
std::string legacyTextToUtf8(std::string_view bytes);
