/*
 * Cuts a RAW definition text down to its body, splits it on commas, and rebuilds it with one token
 * replaced.
 */
#include "gridcraft/core/RawLine.h"

#include "support/TextUtils.h"

QString rawLineBody(const QString& rawText)
{
    const qsizetype equals = rawText.indexOf(QLatin1Char('='));
    const QStringView body = equals >= 0 ? QStringView(rawText).mid(equals + 1) : QStringView(rawText);
    return trimSpaces(body).toString();
}

QStringList splitRawLine(const QString& body)
{
    if (body.isEmpty())
        return {};
    // "45,,45" gives three tokens with an empty middle one, and a trailing comma gives an empty
    // last token.
    return body.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

std::optional<QString> replaceRawToken(const QString& line, int index, const QString& token)
{
    QStringList tokens = splitRawLine(line);
    if (index < 0 || index >= tokens.size())
        return std::nullopt;
    tokens[index] = token;
    // Joined with bare commas, so any spaces inside tokens stay: replacing token 1 of "48X,45"
    // with "65" gives "48X,65".
    return tokens.join(QLatin1Char(','));
}
