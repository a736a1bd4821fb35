#pragma once
// The RAW line as text: the default line, cutting a definition down to its
// body, splitting it into tokens and replacing one token.
#include <QString>
#include <QStringList>
#include <optional>

inline const QString kDefaultRawLine =
    QStringLiteral("48X,45,45,48X,45,45,48,65,65,65,65,48,65,65,65,65,38,73,73,55,55,55");

// The text after the first "=" (the whole text when there is none), without
// leading and trailing spaces: "RAW [new-rud]= 48X,45 " gives "48X,45".
QString rawLineBody(const QString& rawText);

// The tokens of a line body: none for an empty text; two commas in a row give
// an empty token; tokens are not trimmed.
QStringList splitRawLine(const QString& body);

// The line with token `index` replaced and every other token kept as it
// stands; nothing when the line has no token at that position.
std::optional<QString> replaceRawToken(const QString& line, int index, const QString& token);
