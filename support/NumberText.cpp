#include "support/NumberText.h"

#include <QString>
#include <cmath>
#include <limits>

namespace {
bool isSkipped(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    // 99 is above every base used, so any other character stops readRadix.
    return 99;
}

// "&H1F" or "&O17": digits of that base after the prefix; an integer.
double readRadix(QStringView text, qsizetype pos, int base)
{
    double value = 0;
    while (pos < text.size()) {
        // Blanks between digits are skipped, so "&H 1 F" reads as 31.
        if (isSkipped(text[pos])) {
            ++pos;
            continue;
        }
        const int digit = digitValue(text[pos]);
        if (digit >= base)
            break;
        // The value builds up in a double, so long digit runs do not overflow an integer: "&H1F"
        // gives 1*16+15 = 31.
        value = value * base + digit;
        ++pos;
    }
    return value;
}
} // namespace

double readNumber(QStringView text)
{
    qsizetype pos = 0;
    const auto skip = [&] {
        while (pos < text.size() && isSkipped(text[pos]))
            ++pos;
    };
    skip();
    // The test needs two characters, so a lone "&" falls through to the decimal path, finds no
    // digits and gives 0.
    if (pos + 1 < text.size() && text[pos] == QLatin1Char('&')) {
        const QChar kind = text[pos + 1].toUpper();
        if (kind == QLatin1Char('H'))
            return readRadix(text, pos + 2, 16);
        if (kind == QLatin1Char('O'))
            return readRadix(text, pos + 2, 8);
        // "&" followed by any other letter, as in "&X12", is no number: 0.
        return 0;
    }

    // Collect sign, digits, point, digits, exponent; blanks inside are skipped.
    QString number;
    if (pos < text.size() && (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-'))) {
        number += text[pos++];
        skip();
    }
    const auto takeDigits = [&] {
        int count = 0;
        while (pos < text.size()) {
            if (isSkipped(text[pos])) {
                ++pos;
                continue;
            }
            if (!text[pos].isDigit() || text[pos].unicode() > '9')
                break;
            number += text[pos++];
            ++count;
        }
        return count;
    };
    int digits = takeDigits();
    if (pos < text.size() && text[pos] == QLatin1Char('.')) {
        number += text[pos++];
        digits += takeDigits();
    }
    // A lone sign or point, such as "-" or ".", has no digits and reads as 0.
    if (digits == 0)
        return 0;
    if (pos < text.size()
        && (text[pos] == QLatin1Char('e') || text[pos] == QLatin1Char('E') || text[pos] == QLatin1Char('d')
            || text[pos] == QLatin1Char('D'))) {
        const qsizetype mark = pos;
        const QString kept = number;
        number += QLatin1Char('e');
        ++pos;
        skip();
        if (pos < text.size() && (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-')))
            number += text[pos++];
        if (takeDigits() == 0) { // "12e" is 12
            pos = mark;
            number = kept;
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0;
}

std::optional<qint16> toInt16HalfEven(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // 2.5 becomes 2, 3.5 becomes 4 and -2.5 becomes -2.
    const double rounded = std::nearbyint(value); // the default mode rounds halves to even
    // 32767.5 rounds to 32768 and gives nothing, while -32768.4 rounds to -32768 and fits.
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(rounded);
}
