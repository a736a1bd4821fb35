#pragma once
// Small text routines: quoting, boolean words, replacing, line ends, legacy
// decoding.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <string_view>

// Wraps the text in double quotes when it contains a blank.
QString gfnQuoteIfSpaced(const QString& text);
// "True" or "False".
QString gfnBooleanToText(bool value);
// isTrueWord (BooleanWords.h) on the text.
bool gfnTextToBoolean(const QString& text);
// The text without leading and trailing spaces; tabs and line ends stay, as
// they may be part of a value (trimSpaces of AsciiText.h for bytes).
QStringView trimSpaces(QStringView text);

// Every occurrence of `search` replaced, left to right; the search goes on
// right behind each inserted replacement, so a replacement that contains the
// search text is never searched again. An empty search text changes nothing.
QString gfnReplaceAll(const QString& text, const QString& search, const QString& replacement);

// A stream's line ends for the results box: bare line feeds become CR LF,
// existing pairs stay, and the stream's very first LF is dropped. A CR and
// its LF may arrive in different chunks.
class LineEndFixer {
public:
    QString feed(QStringView chunk);

private:
    bool m_started = false;
    bool m_lastWasCarriageReturn = false;
};

// Between the plain C++ routines' bytes and Qt's types.
inline std::string_view byteView(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}
inline QString utf8Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// legacyTextToUtf8 (LegacyText.h): UTF-8 when the bytes are well-formed
// UTF-8, else Windows-1252.
QString decodeLegacyText(const QByteArray& bytes);
