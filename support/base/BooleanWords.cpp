/*
 * Decides whether a text is a yes-word by trimming its spaces and comparing it with a fixed list.
 */
#include "support/base/BooleanWords.h"

#include "support/base/AsciiText.h"

bool isTrueWord(std::string_view text)
{
    text = trimSpaces(text);
    for (const std::string_view yes : {"TRUE", "YES", "OUI", "ON", "1", "-1"}) {
        if (equalsIgnoringAsciiCase(text, yes))
            return true;
    }
    return false;
}
