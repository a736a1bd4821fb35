/*
 * Implements the text helpers declared in TextUtils.h. All are pure functions over Qt strings
 * except LineEndFixer, whose two flags carry a stream's state from one call of feed to the next,
 * so chunks must be fed in the order they arrive.
 */
#include "support/TextUtils.h"

#include "support/base/BooleanWords.h"
#include "support/base/LegacyText.h"

#include <QStringDecoder>

QString gfnQuoteIfSpaced(const QString& text)
{
    if (!text.contains(QLatin1Char(' ')))
        return text;
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString gfnBooleanToText(bool value)
{
    const std::string_view word = booleanWord(value);
    return QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size()));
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
    return isTrueWord(byteView(text.toUtf8()));
}

QString gfnReplaceAll(const QString& text, const QString& search, const QString& replacement)
{
    if (search.isEmpty())
        return text;
    QString result = text;
    qsizetype position = result.indexOf(search, 0, Qt::CaseSensitive);
    while (position >= 0) {
        result.replace(position, search.size(), replacement);
        // The search goes on from just past the inserted text, so replacing "a" with "aa" in "aa"
        // gives "aaaa" and stops instead of looping forever.
        position = result.indexOf(search, position + replacement.size(), Qt::CaseSensitive);
    }
    return result;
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
        // Set after any first character, so only an LF that is the stream's very first character
        // is dropped.
        m_started = true;
        // Kept across calls, so a CR ending one chunk and the LF starting the next stay one pair:
        // feeding "a\r" and then "\nb" gives "a\r" and then "\nb".
        m_lastWasCarriageReturn = c == QLatin1Char('\r');
    }
    return result;
}

QString decodeLegacyText(const QByteArray& bytes)
{
    const std::string text = legacyTextToUtf8(byteView(bytes));
    // Keeps a byte-order mark that is text (the decoder removed the leading one).
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}
