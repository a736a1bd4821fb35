#pragma once
// Text from a user's files shown inside the compiler's one-line messages.
// A control character or a Unicode line or paragraph separator copied there
// would break the line where a reader (the results box, a terminal) breaks
// it, and the rest could pass for a message of its own; they are shown as
// visible escapes instead: "\x01" for a control character of ASCII, "\u0085"
// for one of the C1 range, "\u2028" and "\u2029" for the separators. The
// text is read as the compiler reads its input, as UTF-8 bytes.
#include <string>
#include <string_view>

enum class InvalidUtf8 {
    Escape, // a byte that is not part of well-formed UTF-8 is shown as "\xff"
    Keep,   // such bytes stay (a file name that is not UTF-8, which readers match as it is)
};

std::string visibleText(std::string_view text, InvalidUtf8 invalid = InvalidUtf8::Escape);
