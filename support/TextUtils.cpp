#include "TextUtils.h"

#include <QStringDecoder>

QString gfnQuoteIfSpaced(const QString& text)
{
    if (!text.contains(QLatin1Char(' ')))
        return text;
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString gfnBooleanToText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QStringView trimSpaces(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

bool gfnTextToBoolean(const QString& text)
{
    // Only spaces are trimmed, as the stored words were written.
    const QString word = trimSpaces(text).toString().toUpper();
    return word == QLatin1String("TRUE") || word == QLatin1String("YES")
        || word == QLatin1String("OUI") || word == QLatin1String("ON")
        || word == QLatin1String("1") || word == QLatin1String("-1");
}

QString gfnFixLineEnds(QStringView text)
{
    LineEndFixer fixer;
    return fixer.feed(text);
}

QString LineEndFixer::feed(QStringView chunk)
{
    QString result;
    result.reserve(chunk.size() + chunk.size() / 16 + 2);
    for (const QChar c : chunk) {
        if (c == QLatin1Char('\n')) {
            if (!m_started) {
                // a line feed at the very start is dropped
            } else if (m_lastWasCarriageReturn) {
                result += c;
            } else {
                result += QLatin1String("\r\n");
            }
        } else {
            result += c;
        }
        m_started = true;
        m_lastWasCarriageReturn = c == QLatin1Char('\r');
    }
    return result;
}

QString decodeLegacyText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows1252("windows-1252");
    if (windows1252.isValid())
        return windows1252.decode(bytes);
    return QString::fromLatin1(bytes);
}
