#include "support/NoteToken.h"

#include <string>

TokenRead readNoteToken(QStringView token)
{
    // Tokens are ASCII; any other character maps to one that no rule accepts.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(token.size()));
    for (const QChar c : token)
        bytes += c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x7f';
    return readNoteToken(std::string_view(bytes));
}

QString writeNoteToken(const NoteValue& note)
{
    std::string token;
    appendNoteToken(token, note);
    return QString::fromLatin1(token.data(), static_cast<qsizetype>(token.size()));
}
