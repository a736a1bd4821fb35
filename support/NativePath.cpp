/*
 * Converts raw file-name bytes to QString and back by walking the bytes one UTF-8 sequence at a
 * time. Each byte that starts no valid sequence becomes one escape unit, and encodeNativePath
 * turns that unit back into the same byte.
 */
#include "support/NativePath.h"

#include "support/base/LegacyText.h"

namespace {
constexpr char16_t kEscapeBase = 0xDC00;
} // namespace

QString decodeNativePath(const QByteArray& bytes)
{
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    QString path;
    path.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        const auto length = static_cast<qsizetype>(utf8SequenceLength(view, static_cast<std::size_t>(at)));
        if (length == 0) {
            // A lone byte 0xE9 travels as U+DCE9.
            path += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[at])));
            ++at;
        } else {
            path += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        }
    }
    return path;
}

QByteArray encodeNativePath(const QString& path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype start = 0; // the run of ordinary text not yet converted
    // Ordinary text is converted in runs, one toUtf8 call per run between escapes, rather than
    // character by character.
    const auto flush = [&](qsizetype end) { bytes += QStringView(path).mid(start, end - start).toUtf8(); };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        const bool escaped =
            unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF && !(i > 0 && path[i - 1].isHighSurrogate());
        if (!escaped)
            continue;
        flush(i);
        bytes += char(unit - kEscapeBase);
        start = i + 1;
    }
    flush(path.size());
    return bytes;
}
