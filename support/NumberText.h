#pragma once
// The one rule for reading numbers from text, and the 16-bit rounding.
#include <QStringView>
#include <optional>

// Skips blanks, tabs and line feeds, then reads the number the rest begins
// with: sign, digits, point and digits, exponent; "&H" hex and "&O" octal.
// A text that does not begin with a number reads as 0.
double readNumber(QStringView text);

// The nearest integer, halves to the even one; nothing when it does not fit
// a 16-bit signed integer.
std::optional<qint16> toInt16HalfEven(double value);
